// Whole inspections of small generated pairs under each sample preset, with
// real workers: every stored result picture, every joined result picture, the
// difference counts and the code must stay byte for byte what they were when
// the digests below were taken. A change to how pages are rendered, loaded,
// compared or stored that alters a single pixel shows here.
#include "engineTestSupport.h"
#include "guiApplication.h"
#include "platform/pdf/pdfFixture.h"
#include "shared/coreObject.h"
#include "workerEngine.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QTimeZone>

#include <string>

namespace {

// Drawing that touches what rendering handles apart: a shading, an image,
// overprint, transparency, text and thin strokes.
const std::string artworkResources =
    "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >>"
    " /ExtGState << /OP << /OP true /op true /OPM 1 >> /Half << /ca 0.5 /CA 0.5 >> >>"
    " /Shading << /Sh0 << /ShadingType 2 /ColorSpace /DeviceCMYK /Coords [0 0 300 400]"
    " /Function << /FunctionType 2 /Domain [0 1] /C0 [0.1 0 0.05 0] /C1 [0.6 0.2 0 0.1] /N 1 >> >> >> >>";

std::string artwork(const std::string &extra)
{
    std::string c = "q 0 0 300 200 re W n /Sh0 sh Q "
                    "q 120 0 0 90 20 250 cm BI /W 4 /H 3 /CS /RGB /BPC 8 /F /AHx ID "
                    "ff000000ff000000ff808080 102030f0e0d0409010000000 ffff0000ffffff00ff202020> EI Q "
                    "0 0 0 1 k BT /F1 14 Tf 30 360 Td (Artwork 12345 proof) Tj ET "
                    "q /OP gs 0 1 0 0 k 150 220 80 60 re f 1 0 0 0 k 180 240 80 60 re f Q "
                    "q /Half gs 0 0 1 0 k 40 60 120 90 re f Q "
                    "0 0 0 1 K 0.3 w 10 10 m 290 390 l S 0.5 0 0.5 0 K 1.5 w 20 380 m 280 30 l S ";
    for (int i = 0; i < 12; ++i)
        c += "BT /F1 7 Tf 160 " + std::to_string(190 - i * 12) + " Td (line " + std::to_string(i) + " of body) Tj ET ";
    return c + extra;
}

// Page 1 of equal size with two changes, page 2 re-laid (the new page is
// larger), page 3 only in the new document (the old side renders blank).
void writePdfPair(const QString &oldPath, const QString &newPath)
{
    const std::string box = "/MediaBox [0 0 300 400]";
    ASSERT_TRUE(writeFile(oldPath, pdfWithPages({{box, artwork(""), artworkResources},
                                                 {box, artwork(""), artworkResources}})));
    ASSERT_TRUE(writeFile(
        newPath,
        pdfWithPages({{box, artwork("1 0 0 0 k 200 100 12 12 re f BT /F1 7 Tf 160 130 Td (LINE) Tj ET"),
                       artworkResources},
                      {"/MediaBox [0 0 320 420]",
                       "q 1 0 0 1 10 10 cm " + artwork("0 0 0 1 k 60 300 30 8 re f") + " Q", artworkResources},
                      {box, artwork(""), artworkResources}})));
}

// Three pages of one size, so that each page after the first is drawn while
// the one before it is compared: the first and last changed, the middle equal.
void writeEqualSizePdfPair(const QString &oldPath, const QString &newPath)
{
    const std::string box = "/MediaBox [0 0 300 400]";
    ASSERT_TRUE(writeFile(oldPath, pdfWithPages({{box, artwork(""), artworkResources},
                                                 {box, artwork("0 0 1 0 k 40 300 20 20 re f"), artworkResources},
                                                 {box, artwork(""), artworkResources}})));
    ASSERT_TRUE(writeFile(
        newPath, pdfWithPages({{box, artwork("0 1 0 0 k 100 200 10 10 re f"), artworkResources},
                               {box, artwork("0 0 1 0 k 40 300 20 20 re f"), artworkResources},
                               {box, artwork("BT /F1 9 Tf 40 120 Td (moved) Tj ET"), artworkResources}})));
}

// Pages of text and upright panels only, as a manual or a price list is: the
// new document has a word changed on page 1, a panel moved on page 2, and
// page 3 equal.
std::string textPage(int page, const std::string &extra)
{
    std::string c = "0.1 0 0 0 k 20 330 260 50 re f 0 0.2 0.4 0 k 30 340 m 120 340 l 120 370 l 30 370 l h f "
                    "q 20 20 260 60 re W n 0 0 0 0.3 k 0 0 300 120 re f 0 0 0 1 k BT /F1 30 Tf 10 30 Td (Clipped) Tj ET Q "
                    "0 0 0 1 k BT /F1 24 Tf 30 300 Td (Manual page " + std::to_string(page) + ") Tj ET ";
    for (int i = 0; i < 18; ++i)
        c += "BT /F1 " + std::to_string(6 + i % 4) + " Tf 24 " + std::to_string(280 - i * 11) +
             " Td (Step " + std::to_string(i) + ": turn the dial, press START and wait for the lamp) Tj ET ";
    return c + extra;
}

void writeTextPdfPair(const QString &oldPath, const QString &newPath)
{
    const std::string box = "/MediaBox [0 0 300 400]";
    const std::string font = "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>";
    ASSERT_TRUE(writeFile(oldPath, pdfWithPages({{box, textPage(1, "BT /F1 9 Tf 40 90 Td (dial) Tj ET"), font},
                                                 {box, textPage(2, "0 1 0 0 k 200 100 40 20 re f"), font},
                                                 {box, textPage(3, ""), font}})));
    ASSERT_TRUE(writeFile(newPath, pdfWithPages({{box, textPage(1, "BT /F1 9 Tf 40 90 Td (knob) Tj ET"), font},
                                                 {box, textPage(2, "0 1 0 0 k 206 100 40 20 re f"), font},
                                                 {box, textPage(3, ""), font}})));
}

// Blocks of a few inks with a moved and a changed block; `samples` 4 is
// CMYK, 1 grey. The new raster is larger by (grow, grow), so it is placed.
tiffFixture blockRaster(uint16_t samples, uint32_t grow, bool changed)
{
    tiffFixture tiff;
    tiff.width = 240 + grow;
    tiff.height = 180 + grow;
    tiff.samples = samples;
    tiff.photometric = samples == 4 ? 5 : 1;
    tiff.xResolution = 150;
    tiff.rowsPerStrip = 16;
    tiff.data.assign(size_t(tiff.width) * tiff.height * samples, samples == 4 ? 0 : 255);
    const auto block = [&](uint32_t x0, uint32_t y0, uint32_t w, uint32_t h, uint8_t value, size_t channel) {
        for (uint32_t y = y0; y < y0 + h; ++y)
            for (uint32_t x = x0; x < x0 + w; ++x)
                tiff.data[(size_t(y) * tiff.width + x) * samples + (samples == 4 ? channel : 0)] = value;
    };
    for (uint32_t i = 0; i < 6; ++i)
        block(10 + i * 36, 20 + (i % 3) * 40, 24, 18, uint8_t(60 + i * 30), i % 4);
    block(changed ? 150 : 140, 140, 30, 20, 200, 3);
    if (changed)
        block(30, 150, 6, 6, 255, 1);
    return tiff;
}

void writeTiffPair(const QString &oldPath, const QString &newPath, uint16_t samples)
{
    ASSERT_TRUE(blockRaster(samples, 0, false).write(oldPath));
    ASSERT_TRUE(blockRaster(samples, 6, true).write(newPath));
}

// The modification dates appear in the header band; they are fixed so the
// joined pictures do not depend on when the test runs.
void fixDates(const QStringList &files)
{
    const QDateTime when(QDate(2026, 4, 1), QTime(9, 30), QTimeZone::utc());
    for (const QString &path : files) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << path.toStdString();
        ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime)) << path.toStdString();
    }
}

void addPicture(QCryptographicHash &hash, const QImage &picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    const int size[2] = {rgb.width(), rgb.height()};
    hash.addData(QByteArrayView(reinterpret_cast<const char *>(size), sizeof size));
    for (int y = 0; y < rgb.height(); ++y)
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(rgb.constScanLine(y)), rgb.width() * 3));
}

QString hex(const QByteArray &digest)
{
    return QString::fromLatin1(digest.toHex().left(16));
}

// One digest of the whole inspection, and a line per page naming the
// digest of each picture, so that a mismatch says where it lies.
struct inspectionDigest {
    QString whole;
    QStringList pages;
};

inspectionDigest inspect(const QStringList &files, int64_t preset, int64_t resolution)
{
    const jobRef job = core()->samplePresets.at(size_t(preset))->clone();
    job->headerVisible = true;
    if (resolution > 0)
        job->pdfResolution = resolution;
    workerEngine engine(job, files, files);
    QCryptographicHash whole(QCryptographicHash::Sha256);
    inspectionDigest digest;
    if (engine.standby(false)) {
        for (int64_t page = 0; page < engine.pageCount && engine.error == 0; ++page)
            engine.run(page);
    }
    const QString outcome = QStringLiteral("pages %1 error %2 counts").arg(engine.pageCount).arg(engine.error);
    whole.addData(outcome.toUtf8());
    QString counts;
    for (const int64_t count : engine.differentList)
        counts += QStringLiteral(" %1").arg(count);
    whole.addData(counts.toUtf8());
    digest.pages << outcome + counts;
    for (int64_t page = 0; engine.error == 0 && page < engine.pageCount; ++page) {
        QString line = QStringLiteral("page %1:").arg(page);
        for (int64_t kind = 0; kind < 2; ++kind)
            for (int64_t version = 0; version < 2; ++version) {
                QCryptographicHash one(QCryptographicHash::Sha256);
                addPicture(one, engine.temporaryPictures(page, kind, version));
                addPicture(whole, engine.temporaryPictures(page, kind, version));
                line += QStringLiteral(" k%1v%2 %3").arg(kind).arg(version).arg(hex(one.result()));
            }
        const QImage joined =
            engine.combinePictures(engine.getHeaderPicture(page), engine.temporaryPictures(page, 1, engine.job->base));
        QCryptographicHash one(QCryptographicHash::Sha256);
        addPicture(one, joined);
        addPicture(whole, joined);
        digest.pages << line + QStringLiteral(" joined %1").arg(hex(one.result()));
    }
    digest.whole = hex(whole.result());
    return digest;
}

struct identityCase {
    const char *name;
    int pair; // 0 PDF, 1 CMYK TIFF, 2 grey TIFF, 3 PDF of equal page sizes, 4 PDF of text and panels
    int64_t preset;
    const char *digest;
};

void PrintTo(const identityCase &c, std::ostream *out)
{
    *out << c.name;
}

class ResultIdentityTest : public engineTest, public ::testing::WithParamInterface<identityCase> {
protected:
    void SetUp() override
    {
        ensureGuiApplication();
        engineTest::SetUp();
    }
};

TEST_P(ResultIdentityTest, EveryResultIsWhatItWas)
{
    const identityCase &c = GetParam();
    const bool pdf = c.pair == 0 || c.pair == 3 || c.pair == 4;
    const QStringList files = {inputPath(pdf ? QStringLiteral("old.pdf") : QStringLiteral("old.tif")),
                               inputPath(pdf ? QStringLiteral("new.pdf") : QStringLiteral("new.tif"))};
    if (c.pair == 3)
        writeEqualSizePdfPair(files[0], files[1]);
    else if (c.pair == 4)
        writeTextPdfPair(files[0], files[1]);
    else if (pdf)
        writePdfPair(files[0], files[1]);
    else
        writeTiffPair(files[0], files[1], c.pair == 1 ? 4 : 1);
    fixDates(files);
    // The text pair at 600 dpi: pages that large are drawn in bands on several threads.
    const inspectionDigest digest = inspect(files, c.preset, c.pair == 4 ? 600 : 0);
    EXPECT_EQ(digest.whole.toStdString(), c.digest) << digest.pages.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Presets, ResultIdentityTest,
    ::testing::Values(identityCase{"PdfStandard", 0, 0, "a3d03824402ac752"},
                      identityCase{"PdfStrict", 0, 1, "4583ba0d8a9b0f87"},
                      identityCase{"PdfLoose", 0, 2, "85a2dc86777b9a67"},
                      identityCase{"CmykTiffStandard", 1, 0, "ea77802d42f5f554"},
                      identityCase{"CmykTiffStrict", 1, 1, "e20dac558dee50eb"},
                      identityCase{"CmykTiffLoose", 1, 2, "8977700934b6f6e4"},
                      identityCase{"GreyTiffStandard", 2, 0, "accc4f928d95acfc"},
                      identityCase{"GreyTiffStrict", 2, 1, "80eb00c6a9c0f20d"},
                      identityCase{"GreyTiffLoose", 2, 2, "0d71589a3911091b"},
                      identityCase{"EqualSizePdfStandard", 3, 0, "d22c1fec664365cc"},
                      identityCase{"EqualSizePdfStrict", 3, 1, "7151b97287f437d3"},
                      identityCase{"EqualSizePdfLoose", 3, 2, "91e1e5ee3ae54a11"},
                      identityCase{"TextPdfStandard", 4, 0, "93ab5b73427c5c56"},
                      identityCase{"TextPdfStrict", 4, 1, "9dd1a463d48c3625"},
                      identityCase{"TextPdfLoose", 4, 2, "8f649ec2d51e54c3"}),
    [](const ::testing::TestParamInfo<identityCase> &info) { return std::string(info.param.name); });

} // namespace
