// The inspection benchmark, run on small generated pairs: it must finish the
// inspection and report every figure; the figures themselves are not judged.
#include "platform/pdf/pdfFixture.h"
#include "tiffFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A PDF of 200 x 200 pt pages, each a black square at the given left edge.
bool writeSquaresPdf(const QString &path, const std::vector<int> &lefts)
{
    pdfText pdf;
    // The object number is reserved before the pages exist because each page names its parent,
    // while the parent's /Kids list is known only after the last page; set() fills it in below.
    const int pagesObject = pdf.reserve();
    std::string kids;
    for (const int left : lefts) {
        // PDF coordinates start at the bottom left: left 20 paints x 20 to 70 and y 20 to 70, left
        // 60 paints x 60 to 110.
        const int content = pdf.addStream("", "0 0 0 rg " + std::to_string(left) + " 20 50 50 re f");
        kids += pdfText::ref(pdf.add("<< /Type /Page /Parent " + pdfText::ref(pagesObject) +
                                     " /MediaBox [0 0 200 200] /Contents " + pdfText::ref(content) + " >>")) +
                " ";
    }
    pdf.set(pagesObject, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(lefts.size()) + " >>");
    const int root = pdf.add("<< /Type /Catalog /Pages " + pdfText::ref(pagesObject) + " >>");
    const std::string text = pdf.build(root);
    QFile file(path);
    // A short write counts as failure, so the calling test stops before it starts the benchmark on
    // a cut file.
    return file.open(QIODevice::WriteOnly) && file.write(text.data(), qint64(text.size())) == qint64(text.size());
}

// An 8-bit RGB raster, white with a black square at the given left edge.
bool writeSquareTiff(const QString &path, uint32_t left)
{
    tiffFixture tiff;
    tiff.width = 60;
    tiff.height = 40;
    tiff.xResolution = 72;
    tiff.data.assign(size_t(tiff.width) * tiff.height * 3, 255);
    // The square takes rows 10 to 19 and ten columns from left. left must not exceed 50, or the
    // index runs on into the next row. The first black sample for left 10 is (10 * 60 + 10) * 3 =
    // 1830.
    for (uint32_t y = 10; y < 20; ++y)
        for (uint32_t x = left; x < left + 10; ++x)
            for (size_t c = 0; c < 3; ++c)
                tiff.data[(size_t(y) * tiff.width + x) * 3 + c] = 0;
    return tiff.write(path);
}

struct benchRun {
    // Stays -1 when the program did not start or did not end in time, which no test expects as a
    // code.
    int exitCode = -1;
    QJsonObject line;
};

benchRun runBench(const QStringList &arguments)
{
    QProcess bench;
    // The benchmark lies beside the test program.
    QString folder = qEnvironmentVariable("BRENK_BIN_DIR");
    // The link to the running executable is resolved to its real folder, so the working directory
    // of the test does not matter.
    if (folder.isEmpty())
        folder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    bench.start(QDir(folder).filePath(QStringLiteral("brenk_inspect_bench")), arguments);
    benchRun result;
    // False after two minutes or when the start failed. Destroying the QProcess on return kills a
    // program that still runs, so a hang ends as a failed check.
    if (!bench.waitForFinished(120000))
        return result;
    result.exitCode = bench.exitCode();
    // The whole standard output has to be one JSON object. Anything else gives an empty object,
    // whose missing keys then read as the defaults passed by the tests.
    result.line = QJsonDocument::fromJson(bench.readAllStandardOutput().trimmed()).object();
    return result;
}

class inspectBenchTest : public ::testing::Test {
protected:
    // Each test gets its own folder, removed with the fixture; without a valid one no path below
    // would mean anything.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    QString path(const QString &name) const { return folder.filePath(name); }
    QTemporaryDir folder;
};

TEST_F(inspectBenchTest, PdfPairReportsEveryFigureAndWritesTheResults)
{
    // The first pages are equal; on the second the square moves from 20 to 60, so exactly one page
    // has something to find.
    ASSERT_TRUE(writeSquaresPdf(path(QStringLiteral("old.pdf")), {20, 20}));
    ASSERT_TRUE(writeSquaresPdf(path(QStringLiteral("new.pdf")), {20, 60}));
    const benchRun run = runBench({path(QStringLiteral("old.pdf")), path(QStringLiteral("new.pdf")),
                                   QStringLiteral("--preset"), QStringLiteral("1"), QStringLiteral("--dpi"),
                                   QStringLiteral("72"), QStringLiteral("--out"), path(QStringLiteral("out"))});
    ASSERT_EQ(run.exitCode, 0) << QJsonDocument(run.line).toJson().toStdString();
    // The default -1 matters: a missing key would otherwise read as 0 and pass for success.
    EXPECT_EQ(run.line.value(QStringLiteral("error")).toInt(-1), 0);
    EXPECT_EQ(run.line.value(QStringLiteral("pages")).toInt(), 2);
    const QJsonArray differences = run.line.value(QStringLiteral("differences")).toArray();
    ASSERT_EQ(differences.size(), 2);
    EXPECT_EQ(differences.at(0).toInt(-1), 0) << "identical first pages";
    EXPECT_GT(differences.at(1).toInt(), 0) << "the moved square";
    const QJsonObject stages = run.line.value(QStringLiteral("stages")).toObject();
    // Only the presence of a number is checked, since a stage of so small a job may well take a
    // time that rounds to zero.
    for (const char *stage : {"rasterise", "load", "workers", "compose", "count", "write"})
        EXPECT_TRUE(stages.value(QLatin1String(stage)).isDouble()) << stage;
    for (const char *key :
         {"wall_s", "mutool_render_s", "peak_rss_server_kb", "peak_rss_worker_kb", "peak_rss_together_kb"})
        EXPECT_TRUE(run.line.value(QLatin1String(key)).isDouble()) << key;
    EXPECT_GT(run.line.value(QStringLiteral("peak_rss_server_kb")).toDouble(), 0);
    // Together is never below the server alone.
    EXPECT_GE(run.line.value(QStringLiteral("peak_rss_together_kb")).toDouble(),
              run.line.value(QStringLiteral("peak_rss_server_kb")).toDouble());
    // The test does not create the out folder, so these files also show that the run made it. Page
    // names count from 1.
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("out/page1.png"))));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("out/page2.png"))));
}

TEST_F(inspectBenchTest, TiffPairHasNoRenderTimeAndBadArgumentsAreRefused)
{
    // Columns 10 to 19 against 30 to 39: the squares do not overlap, so both places differ.
    ASSERT_TRUE(writeSquareTiff(path(QStringLiteral("old.tif")), 10));
    ASSERT_TRUE(writeSquareTiff(path(QStringLiteral("new.tif")), 30));
    const benchRun run = runBench({path(QStringLiteral("old.tif")), path(QStringLiteral("new.tif"))});
    ASSERT_EQ(run.exitCode, 0) << QJsonDocument(run.line).toJson().toStdString();
    EXPECT_EQ(run.line.value(QStringLiteral("pages")).toInt(), 1);
    // The figure must be there and be zero; a missing key would give -1.
    EXPECT_EQ(run.line.value(QStringLiteral("mutool_render_s")).toDouble(-1), 0.0);
    EXPECT_GT(run.line.value(QStringLiteral("differences")).toArray().at(0).toInt(), 0);

    EXPECT_EQ(runBench({path(QStringLiteral("old.tif"))}).exitCode, 64);
    // Both files are the ones that just passed, which leaves the preset value as the reason for
    // the refusal.
    EXPECT_EQ(runBench({path(QStringLiteral("old.tif")), path(QStringLiteral("new.tif")), QStringLiteral("--preset"),
                        QStringLiteral("5")})
                  .exitCode,
              64);
}

// A FIFO given as a document: the engine refuses it, and the benchmark then
// reports and ends instead of waiting for a writer with the bare render.
TEST_F(inspectBenchTest, AFifoInputEndsTheRunWithTheEnginesCodeAndNoRenderTime)
{
    ASSERT_TRUE(writeSquaresPdf(path(QStringLiteral("new.pdf")), {20}));
    // Kept in a variable because the same bytes are needed again to open the FIFO after the run.
    const QByteArray fifo = QFile::encodeName(path(QStringLiteral("old.pdf")));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    const benchRun run = runBench({path(QStringLiteral("old.pdf")), path(QStringLiteral("new.pdf"))});
    // Lets go of anything still waiting to read it, so that no reader outlives the test.
    const int writer = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
    // A non-blocking open for writing fails when nobody reads the FIFO, which is the normal case
    // here. If a reader was waiting, opening wakes it and closing gives it the end of file.
    if (writer >= 0)
        ::close(writer);
    // The process ends with 2 while the engine's own code, 18, travels in the JSON line, so both
    // are checked.
    ASSERT_EQ(run.exitCode, 2) << "the benchmark did not end";
    EXPECT_EQ(run.line.value(QStringLiteral("error")).toInt(), 18);
    EXPECT_EQ(run.line.value(QStringLiteral("mutool_render_s")).toDouble(-1), 0.0);
}

} // namespace
