/*
 * Checks the header band of a result page: its text lines, its size and font, its drawn picture
 * and how it is joined to the page. The fixture fills a headerBand with known values, and each
 * test changes only the fields it is about. The header state ties the parts together, since it
 * decides both the form of the text, detailed or short, and the side of the page the band goes on.
 * Expected pictures are worked out pixel by pixel or painted separately, then compared with the
 * joined one.
 */
#include "engine/headerBand.h"

#include "guiApplication.h"

#include <QDateTime>
#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class headerBandTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, as measuring and drawing text needs the
    // application object.
    static void SetUpTestSuite() { ensureGuiApplication(); }

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The header state is left at the job's default; the band size test relies on that giving
        // the detailed form with three lines.
        band.job = std::make_shared<jobObject>();
        band.job->name = QStringLiteral("job");
        band.job->responseDepth = 5;
        band.job->responseSize = 7;
        band.job->headerVisible = true;
        band.oldFile = writeFile(QStringLiteral("a.pdf"), QDateTime(QDate(2024, 5, 1), QTime(9, 8, 7)));
        band.newFile = writeFile(QStringLiteral("b v2.pdf"), QDateTime(QDate(2025, 12, 31), QTime(23, 59, 0)));
        band.colorSpace = 4;
        band.dpi = 150;
        band.differences = 3;
    }

    QString writeFile(const QString &name, const QDateTime &modified)
    {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.flush();  // a later flush would stamp the time again
        // Qt can set the time only while the file is open, so this comes before the file is closed
        // on return.
        EXPECT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
        return file.fileName();
    }

    QTemporaryDir folder;
    headerBand band;
};

QImage solid(int width, int height, QColor colour)
{
    QImage picture(width, height, QImage::Format_RGB888);
    picture.fill(colour);
    return picture;
}

// The rows of `picture` between `top` and `bottom` (excluded) that hold a dark pixel.
bool inkBetween(const QImage &picture, int top, int bottom)
{
    // Limits outside the picture are cut off, so a range with no rows in it gives false.
    for (int y = std::max(top, 0); y < std::min(bottom, picture.height()); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qGray(picture.pixel(x, y)) < 128)
                return true;
    return false;
}

TEST_F(headerBandTest, DetailedFormGivesBothFilesWithDatesAndTheSettingsLine)
{
    band.job->headerState = 1;
    const QStringList lines = band.getHeaderString();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("旧版ファイル / a.pdf   修正日 / 2024/05/01 09:08:07"));
    EXPECT_EQ(lines[1], QStringLiteral("新版ファイル / b v2.pdf   修正日 / 2025/12/31 23:59:00"));
    // Entries are parted by full-width spaces, and one also follows the last entry.
    EXPECT_EQ(lines[2], QStringLiteral("色空間 / CMYK　解像度 / 150dpi　反応濃度 / 5%　反応サイズ / 7px"
                                       "　基準位置 / 中心　検版ジョブ / job　差分箇所 / 3　"));
}

TEST_F(headerBandTest, SettingsLineNamesColourSpaceAndReferencePosition)
{
    struct row {
        const char *what;
        int64_t colorSpace, point;
        bool automatic;
        const char *job;
        int64_t count;
        const char16_t *expected;
    };
    // An unknown colour space keeps its label with nothing after it, while an unknown reference
    // point drops its whole entry. The automatic fit replaces the name of the point, whatever the
    // point is.
    const row rows[] = {
        {"RGB, bottom right", 3, 8, false, "job", 3,
         u"色空間 / RGB　解像度 / 150dpi　反応濃度 / 5%　反応サイズ / 7px　基準位置 / 右下　検版ジョブ / job　差分箇所 / 3　"},
        {"GRAY, top", 2, 2, false, "job", 3,
         u"色空間 / GRAY　解像度 / 150dpi　反応濃度 / 5%　反応サイズ / 7px　基準位置 / 上　検版ジョブ / job　差分箇所 / 3　"},
        {"automatic fit wins over the point", 1, 5, true, "job", 3,
         u"色空間 / 1BIT　解像度 / 150dpi　反応濃度 / 5%　反応サイズ / 7px　基準位置 / フィット　検版ジョブ / job　差分箇所 / 3　"},
        {"unknown point and colour space give nothing", 0, 9, false, "job", 3,
         u"色空間 / 　解像度 / 150dpi　反応濃度 / 5%　反応サイズ / 7px　検版ジョブ / job　差分箇所 / 3　"},
        {"empty job name shows a dash, no differences 0", 4, 1, false, "", 0,
         u"色空間 / CMYK　解像度 / 150dpi　反応濃度 / 5%　反応サイズ / 7px　基準位置 / 左上　検版ジョブ / -　差分箇所 / 0　"},
    };
    for (const row &r : rows) {
        band.colorSpace = r.colorSpace;
        band.job->alignmentPoint = r.point;
        band.job->alignmentAuto = r.automatic;
        band.job->name = QString::fromUtf8(r.job);
        band.differences = r.count;
        const QStringList lines = band.getHeaderString();
        ASSERT_EQ(lines.size(), 3) << r.what;
        EXPECT_EQ(lines[2], QString::fromUtf16(r.expected)) << r.what;
    }
}

TEST_F(headerBandTest, ShortFormIsOneLineWithoutDatesOrSettings)
{
    // States 2 and 3 give the same text; they differ only in where the band is joined.
    for (const int64_t state : {2, 3}) {
        band.job->headerState = state;
        EXPECT_EQ(band.getHeaderString(),
                  QStringList{QStringLiteral("旧版ファイル / a.pdf　新版ファイル / b v2.pdf　検版ジョブ / job　差分箇所 / 3　")});
    }
    band.job->headerState = 2;
    band.job->name.clear();
    // Unlike the detailed form, which shows a dash, the short form leaves an empty job name blank.
    // value(0) gives an empty string if the list has no lines, so the test would fail without
    // stopping the program.
    EXPECT_EQ(band.getHeaderString().value(0),
              QStringLiteral("旧版ファイル / a.pdf　新版ファイル / b v2.pdf　検版ジョブ / 　差分箇所 / 3　"));
}

TEST_F(headerBandTest, UnknownStateIsTakenAsDetailedAbove)
{
    band.job->headerState = 7;
    EXPECT_EQ(band.getHeaderString().size(), 3);
    const QImage header = solid(4, 2, Qt::red);
    const QImage joined = headerBand::combinePictures(*band.job, header, solid(4, 3, Qt::blue));
    EXPECT_EQ(joined.pixelColor(0, 0), QColor(Qt::red));
    // The band is two rows high, so row 2 is the first row of the page.
    EXPECT_EQ(joined.pixelColor(0, 2), QColor(Qt::blue));
}

TEST_F(headerBandTest, BandGrowsWithResolutionAndHoldsEveryLine)
{
    // The text size follows the resolution: 18 at 150 dpi and 36 at 300 dpi are both 0.12 of it.
    EXPECT_DOUBLE_EQ(band.getHeaderStringSize(), 18.0);
    std::vector<int64_t> steps150;
    const rectRef at150 = band.getHeaderRect(&steps150);
    band.dpi = 300;
    EXPECT_DOUBLE_EQ(band.getHeaderStringSize(), 36.0);
    std::vector<int64_t> steps300;
    const rectRef at300 = band.getHeaderRect(&steps300);
    ASSERT_EQ(steps150.size(), 3u);
    ASSERT_GT(at150->width, 0);
    // Font metrics do not scale exactly, so twice the size is checked with some room.
    EXPECT_NEAR(at300->width / at150->width, 2.0, 0.15);
    EXPECT_NEAR(at300->height / at150->height, 2.0, 0.15);
    EXPECT_EQ(at300->x, 0);
    EXPECT_EQ(at300->y, 0);

    // The third line starts two steps down and the band reaches past it by about a line.
    const QImage picture = band.getHeaderPicture();
    EXPECT_EQ(picture.width(), int(at300->width));
    EXPECT_EQ(picture.height(), int(at300->height));
    // Each step is the distance from one line to the next, so the first two add up to the top of
    // the third.
    const int thirdTop = int(steps300[0] + steps300[1]);
    // At least 0.8 of the text size must remain below that point, or the last line would be cut
    // off.
    EXPECT_GT(picture.height() - thirdTop, int(0.8 * 36));
    EXPECT_TRUE(inkBetween(picture, 0, int(steps300[0])));
    EXPECT_TRUE(inkBetween(picture, thirdTop, picture.height()));

    band.job->headerState = 2;
    const rectRef shortBand = band.getHeaderRect();
    // One line in place of three has to take less than half the height.
    EXPECT_LT(shortBand->height, at300->height / 2);
}

TEST_F(headerBandTest, HeaderFontIsTheJapaneseStandInAndSafeToAskAgain)
{
    const QFont first = headerBand::headerFont(18);
    const QFont second = headerBand::headerFont(36);
    // QFontInfo tells which font was really matched, while QFont would only repeat the name asked
    // for.
    EXPECT_TRUE(QFontInfo(first).family().contains(QStringLiteral("IPA"))) << QFontInfo(first).family().toStdString();
    EXPECT_EQ(QFontInfo(first).family(), QFontInfo(second).family());
    EXPECT_FALSE(first.bold());
    // The proportional cut: in the fixed-pitch one Latin letters are all as
    // wide as each other and "old.pdf" reads "old,pdf".
    const QFontMetricsF metrics(second);
    // Both strings have three characters, so in a fixed-pitch font their widths would be equal.
    EXPECT_LT(metrics.horizontalAdvance(QStringLiteral("i.i")), metrics.horizontalAdvance(QStringLiteral("MMM")))
        << QFontInfo(first).family().toStdString();
}

TEST_F(headerBandTest, HeaderOffStillJoinsOneWhiteRow)
{
    band.job->headerVisible = false;
    // A marker value: with the band off, the list handed in must come back untouched.
    std::vector<int64_t> steps{42};
    const rectRef rect = band.getHeaderRect(&steps);
    EXPECT_EQ(rect->width, 0);
    EXPECT_EQ(rect->height, 0);
    EXPECT_EQ(steps, std::vector<int64_t>{42});
    const QImage header = band.getHeaderPicture();
    ASSERT_EQ(header.size(), QSize(1, 1));
    const QImage page = solid(10, 5, Qt::blue);
    for (const int64_t state : {0, 1, 2, 3}) {
        band.job->headerState = state;
        const QImage joined = headerBand::combinePictures(*band.job, header, page);
        ASSERT_EQ(joined.size(), QSize(10, 6)) << state;
        // States 0 and 2 put the band above, so the page starts in row 1; with 1 and 3 the white
        // row is the last, row 5.
        const int pageTop = (state == 0 || state == 2) ? 1 : 0;
        const int whiteRow = pageTop == 1 ? 0 : 5;
        EXPECT_EQ(joined.pixelColor(3, pageTop), QColor(Qt::blue)) << state;
        // The band's single pixel is centred in column 4, so column 3 shows that the rest of its
        // row is filled with white.
        EXPECT_EQ(joined.pixelColor(3, whiteRow), QColor(Qt::white)) << state;
    }
}

TEST_F(headerBandTest, JoiningCentresTheNarrowerPictureAboveOrBelow)
{
    struct row {
        const char *what;
        int64_t state;
        QSize header, page;
        QPoint headerAt, pageAt;
    };
    // The narrower picture starts at half the difference in width: (10 - 6) / 2 = 2, and (10 - 7)
    // / 2 is cut to 1.
    const row rows[] = {
        {"band above a wider page", 0, {6, 2}, {10, 4}, {2, 0}, {0, 2}},
        {"short band above", 2, {6, 2}, {10, 4}, {2, 0}, {0, 2}},
        {"band below a wider page", 1, {6, 2}, {10, 4}, {2, 4}, {0, 0}},
        {"short band below", 3, {6, 2}, {10, 4}, {2, 4}, {0, 0}},
        {"page narrower than the band", 0, {10, 2}, {6, 4}, {0, 0}, {2, 2}},
        {"odd difference rounds to the left", 1, {10, 2}, {7, 4}, {0, 4}, {1, 0}},
    };
    for (const row &r : rows) {
        band.job->headerState = r.state;
        const QImage header = solid(r.header.width(), r.header.height(), Qt::red);
        const QImage page = solid(r.page.width(), r.page.height(), Qt::blue);
        const QImage joined = headerBand::combinePictures(*band.job, header, page);
        ASSERT_EQ(joined.size(), QSize(std::max(r.header.width(), r.page.width()), r.header.height() + r.page.height()))
            << r.what;
        // Every pixel is checked, so a stray row, a gap or unfilled white beside the narrower
        // picture is caught with its position.
        for (int y = 0; y < joined.height(); ++y) {
            for (int x = 0; x < joined.width(); ++x) {
                QColor expected = Qt::white;
                if (QRect(r.headerAt, r.header).contains(x, y))
                    expected = Qt::red;
                if (QRect(r.pageAt, r.page).contains(x, y))
                    expected = Qt::blue;
                ASSERT_EQ(joined.pixelColor(x, y), expected) << r.what << " at " << x << "," << y;
            }
        }
        EXPECT_EQ(header.pixelColor(0, 0), QColor(Qt::red)) << "inputs stay as they were";
    }
}

// A tall page of varied pixels, joined on all processors, equals the two
// pictures painted onto white; pictures of another format join the same way.
TEST_F(headerBandTest, JoiningEqualsPaintingOntoWhite)
{
    // 37 pixels of three bytes make 111, which QImage pads to 112 per row, so code that took rows
    // as packed would go wrong here.
    QImage page(37, 900, QImage::Format_RGB888);
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            page.setPixel(x, y, qRgb((x * 7 + y) & 0xFF, (y * 3) & 0xFF, (x * y) & 0xFF));
    page.setDotsPerMeterX(11811);
    page.setDotsPerMeterY(11811);
    QImage header = solid(50, 9, Qt::red);
    // One odd pixel in the plain red shows whether the band's rows and columns keep their places.
    header.setPixel(3, 4, qRgb(1, 2, 3));
    for (const int64_t state : {0, 1}) {
        band.job->headerState = state;
        QImage expected(50, 909, QImage::Format_RGB888);
        expected.fill(Qt::white);
        {
            // The painter lives in its own block so that painting has ended before the picture is
            // compared.
            QPainter painter(&expected);
            painter.drawImage(QPoint(0, state == 0 ? 0 : 900), header);
            // The page is 37 wide in 50, so it starts at 13 / 2 = 6.
            painter.drawImage(QPoint(6, state == 0 ? 9 : 0), page);
        }
        const QImage joined = headerBand::combinePictures(*band.job, header, page);
        EXPECT_EQ(joined, expected) << state;
        EXPECT_EQ(joined.format(), QImage::Format_RGB888);
        // Checked apart because comparing QImages ignores the resolution; the band was never given
        // one, so this value comes from the page.
        EXPECT_EQ(joined.dotsPerMeterX(), 11811);
        const QImage other = headerBand::combinePictures(*band.job, header.convertToFormat(QImage::Format_RGB32),
                                                         page.convertToFormat(QImage::Format_RGB32));
        // QImages of different formats are never equal, so this also shows that RGB32 input comes
        // out as RGB888.
        EXPECT_EQ(other, expected) << state;
    }
}

} // namespace
