// A PDF pair inspected end to end: PDF path, real worker processes, marks,
// counts and result files.
#include "engineTestSupport.h"
#include "platform/pdf/pdfFixture.h"
#include "workerEngine.h"

namespace {

jobRef inspectionJob()
{
    jobRef job = markingJob();
    job->pdfResolution = 144;
    job->alignmentPoint = 0;
    return job;
}

class PdfInspectionTest : public engineTest {};

// Page 1 differs only in its page size: the new page is the old one with a
// margin of 20 points all round, so laid centred on the common page the old
// page matches it pixel for pixel. Page 2 gains one cyan square.
TEST_F(PdfInspectionTest, OneChangeFoundOnItsPageAndNowhereElse)
{
    const std::string artwork = "0.1 0.5 0.9 0 k 10 10 180 80 re f 0 0 0 1 k 20 20 30 30 re f "
                                "0 0 0 1 K 2 w 60 70 m 180 20 l S";
    const std::string oldPdf = pdfWithPages({{"/MediaBox [0 0 200 100]", artwork},
                                             {"/MediaBox [0 0 200 100]", artwork}});
    const std::string newPdf =
        pdfWithPages({{"/MediaBox [0 0 240 140]", "q 1 0 0 1 20 20 cm " + artwork + " Q"},
                      {"/MediaBox [0 0 200 100]", artwork + " 1 0 0 0 k 150 40 20 20 re f"}});
    const QStringList files = {inputPath(QStringLiteral("old.pdf")), inputPath(QStringLiteral("new.pdf"))};
    ASSERT_TRUE(writeFile(files[0], oldPdf));
    ASSERT_TRUE(writeFile(files[1], newPdf));

    workerEngine engine(inspectionJob(), files, files);
    ASSERT_TRUE(engine.standby(false)) << engine.error;
    ASSERT_EQ(engine.pageCount, 2);
    std::vector<std::vector<QImage>> marked;
    for (int64_t page = 0; page < engine.pageCount; ++page) {
        engine.run(page);
        ASSERT_EQ(engine.error, 0) << "page " << page << ": " << engine.errorMessage().toStdString();
        marked.push_back(engine.marked);
    }
    EXPECT_EQ(engine.differentList, (std::vector<int64_t>{0, 1}));
    EXPECT_TRUE(engine.different());

    // Page 1 was compared on the common page of 240 x 140 points.
    ASSERT_EQ(marked[0].size(), 2u);
    EXPECT_EQ(marked[0][0].size(), QSize(480, 280));
    EXPECT_EQ(marked[0][1].size(), QSize(480, 280));

    // On page 2 the changed pixels are red on both versions, in the square
    // (150..170 x 40..60 points, y up, two pixels a point) and nowhere else.
    ASSERT_EQ(marked[1].size(), 2u);
    for (size_t version = 0; version < 2; ++version) {
        const QImage &result = marked[1][version];
        ASSERT_EQ(result.size(), QSize(400, 200));
        int redOutside = 0;
        for (int y = 0; y < result.height(); ++y)
            for (int x = 0; x < result.width(); ++x) {
                const bool inside = x >= 300 && x < 340 && y >= 80 && y < 120;
                if (result.pixel(x, y) == qRgb(255, 0, 0) && !inside)
                    ++redOutside;
            }
        EXPECT_EQ(result.pixel(320, 100), qRgb(255, 0, 0)) << "version " << version;
        EXPECT_EQ(redOutside, 0) << "version " << version;
    }
    // The stored result pictures of both pages are there to be shown and saved.
    for (int64_t page = 0; page < 2; ++page)
        EXPECT_FALSE(engine.temporaryPictures(page, 1, 1).isNull()) << page;
}

} // namespace
