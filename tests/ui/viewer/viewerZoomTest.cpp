// The view arithmetic of the viewer: zoom table, fit, scroll ranges, the
// page field's number, the names a save writes, the page list's badges.
#include "ui/viewer/pageListDelegate.h"
#include "ui/viewer/pageNumberText.h"
#include "ui/viewer/resultSaveNames.h"
#include "ui/viewer/viewerZoom.h"

#include <QDir>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(viewerZoom, TableRowsReadAsWholePercentages)
{
    const auto &rates = viewerZoom::rates();
    // Has to be fatal: the loop indexes `texts` by the table's size, and a longer table would read
    // past its 18 entries.
    ASSERT_EQ(rates.size(), 18u);
    const char *texts[] = {"300 %", "200 %", "150 %", "120 %", "100 %", "90 %", "80 %", "70 %", "60 %",
                           "50 %",  "40 %",  "30 %",  "20 %",  "10 %",  "8 %",  "6 %",  "4 %",  "2 %"};
    for (size_t i = 0; i < rates.size(); ++i) {
        EXPECT_EQ(viewerZoom::rateText(rates[i]), QString::fromUtf8(texts[i])) << i;
        // rowOf has to invert the table for each of its values, as the viewer's popup is set by
        // row and its rate read back.
        EXPECT_EQ(viewerZoom::rowOf(rates[i]), int(i));
    }
}

TEST(viewerZoom, FitIsTheLargestRateStrictlyInsideTheCanvas)
{
    // The result is the largest table rate whose product is below the canvas on both axes. For
    // 2480 x 3508, 20 % would fit across (496) but not down (701.6 against 515), so 10 % is taken.
    // With no fitting rate the smallest is used, even though 100000 * 0.02 = 2000 exceeds the
    // canvas.
    struct fitCase {
        const char *name;
        double width, height;
        int canvasWidth, canvasHeight;
        double rate;
    } cases[] = {
        {"a small page is shown at 300 %", 100, 50, 805, 515, 3},
        {"a product equal to the canvas does not fit", 805, 100, 805, 515, 0.9},
        {"A4 at 300 dpi fits at 10 % by its height", 2480, 3508, 805, 515, 0.1},
        {"a page too large for 2 % is shown at 2 %", 100000, 100000, 805, 515, 0.02},
        {"the canvas without the list is wider", 400, 200, 905, 515, 2},
    };
    for (const fitCase &c : cases)
        EXPECT_EQ(viewerZoom::justRate(c.width, c.height, c.canvasWidth, c.canvasHeight), c.rate) << c.name;
}

// The worked example: a 2480 x 3508 page on an 805 x 515 canvas, from the fit
// (10 %) to 20 % and then to 100 %, each axis keeping its scroll fraction.
TEST(viewerZoom, RateApplicationKeepsTheScrollFraction)
{
    struct axisCase {
        const char *name;
        double scaled;
        // valueBefore / maximumBefore is the fraction to keep; a maximum of 0 means there was no
        // scrolling and the middle is used.
        int canvas, valueBefore, maximumBefore;
        int64_t low, high;
        // The maximum is high - low and the value is truncated: 93 / 186 of 2991 is 1495.5 and
        // becomes 1495.
        int maximum, value;
        // A scrolling axis has its centre at high - value, such as 1753 - 1495 = 258. An axis that
        // fits keeps the exact half, 402.5, although low and high are both 402. At 806.5 the page
        // no longer fits, so the centre is the whole number 402 even with nothing to scroll.
        double offset;
    } cases[] = {
        {"10 % across fits, centred on the half pixel", 248, 805, 0, 0, 402, 402, 0, 0, 402.5},
        {"10 % down fits", 350.8, 515, 0, 0, 257, 257, 0, 0, 257.5},
        {"20 % down scrolls from the middle", 701.6, 515, 0, 0, 164, 350, 186, 93, 257},
        {"100 % across: -434.5 truncates toward zero", 2480, 805, 0, 0, -434, 1239, 1673, 836, 403},
        {"100 % down keeps 93 / 186", 3508, 515, 93, 186, -1238, 1753, 2991, 1495, 258},
        {"the end of the range stays the end", 3508, 515, 186, 186, -1238, 1753, 2991, 2991, -1238},
        {"less than 2 pixels too large scrolls nothing", 806.5, 805, 0, 0, 402, 402, 0, 0, 402},
    };
    for (const axisCase &c : cases) {
        const viewerZoom::axis a = viewerZoom::applyRate(c.scaled, c.canvas, c.valueBefore, c.maximumBefore);
        EXPECT_EQ(a.low, c.low) << c.name;
        EXPECT_EQ(a.high, c.high) << c.name;
        EXPECT_EQ(a.maximum, c.maximum) << c.name;
        EXPECT_EQ(a.value, c.value) << c.name;
        EXPECT_EQ(a.offset, c.offset) << c.name;
    }
}

TEST(viewerZoom, SteppingThroughTheRatesDriftsByTruncation)
{
    viewerZoom::axis across, down;
    // Each call starts from the truncated value of the one before, so the losses add up. Going
    // straight to 100 % gives 836 and 1495 in the table above, the steps only 833 and 1488.
    for (double rate : {0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0}) {
        across = viewerZoom::applyRate(2480 * rate, 805, across.value, across.maximum);
        down = viewerZoom::applyRate(3508 * rate, 515, down.value, down.maximum);
    }
    EXPECT_EQ(across.value, 833);
    EXPECT_EQ(down.value, 1488);
}

TEST(pageNumberText, ReadsTheLeadingNumberWithSaturation)
{
    constexpr int64_t top = std::numeric_limits<int64_t>::max();
    struct numberCase {
        const char *text;
        // The longest numeric start of the text is read as a floating-point number and cut toward
        // zero, so "2.9" gives 2 and "1e2" gives 100, while "0x10" stops at the x. Text without a
        // number, "inf" included, gives 0. Values beyond 64 bits end at the nearest limit, and
        // negative ones keep their sign.
        int64_t page;
    } cases[] = {
        {"12", 12},     {"", 0},          {"abc", 0},   {"12abc", 12}, {" 7", 7},
        {"0.5", 0},     {"-3", -3},       {"2.9", 2},   {"1e2", 100},  {"0x10", 0},
        {"inf", 0},     {"1e400", top},   {"99999999999999999999", top},
        {"-1e400", std::numeric_limits<int64_t>::min()},
    };
    for (const numberCase &c : cases)
        EXPECT_EQ(pageNumberText::saturatedPage(pageNumberText::leadingNumber(QString::fromUtf8(c.text))), c.page)
            << c.text;
    // Only the full-width digits are converted; the letter between them stays.
    EXPECT_EQ(pageNumberText::halfWidthDigits(QStringLiteral("１２a０９")), QStringLiteral("12a09"));
}

TEST(resultSaveNames, PlansTheFilesTheEngineWrites)
{
    const QString dir = QDir::tempPath();
    struct planCase {
        const char *name;
        const char *chosen;
        int64_t filterType, pageCount, page;   // filterType: the chosen filter's save type
        // 0 is TIFF, 1 JPEG and 2 PDF. A .tif, .jpg or .pdf in the name wins over the chosen type:
        // "a.tif" with PDF chosen is saved as TIFF. The spellings .tiff and .jpeg are only
        // removed, leaving the type to the filter.
        int64_t saveType;
        const char *baseName;
        // The page number is added only for an image format and more than one page, since a PDF
        // takes them all in one file.
        const char *file;
    } cases[] = {
        {"a page of several is numbered", "result.jpg", 2, 5, 3, 1, "result", "result(3).jpg"},
        {"a single page is not", "a.tif", 2, 1, 1, 0, "a", "a.tif"},
        {"PDF holds every page, unnumbered", "all.pdf", 0, 5, 3, 2, "all", "all.pdf"},
        {"the extension counts in any case", "report.PDF", 1, 5, 2, 2, "report", "report.pdf"},
        {"only the last extension goes", "plan.pdf.pdf", 0, 2, 1, 2, "plan.pdf", "plan.pdf.pdf"},
        {"an extension alone names it after the inspection", ".pdf", 0, 2, 1, 2, "", "new.pdf"},
        {".jpeg takes the chosen type's suffix", "photo.jpeg", 1, 2, 2, 1, "photo", "photo(2).jpg"},
        {".tiff takes the chosen type's suffix", "scan.TIFF", 0, 1, 1, 0, "scan", "scan.tif"},
        {"no extension takes the chosen type's suffix", "result", 0, 3, 1, 0, "result", "result(1).tif"},
        {"another extension is part of the name", "v1.2", 2, 3, 1, 2, "v1.2", "v1.2.pdf"},
    };
    for (const planCase &c : cases) {
        // The last argument names the file when nothing is left before the extension, as with
        // ".pdf".
        const resultSavePlan plan = resultSaveNames::plan(QDir(dir).filePath(QString::fromUtf8(c.chosen)),
                                                          c.filterType, c.pageCount, c.page, QStringLiteral("new"));
        EXPECT_EQ(plan.saveType, c.saveType) << c.name;
        EXPECT_EQ(plan.baseName, QString::fromUtf8(c.baseName)) << c.name;
        EXPECT_EQ(plan.files, QStringList{QDir(dir).filePath(QString::fromUtf8(c.file))}) << c.name;
        // The folder uses the platform's separators, while the file paths keep Qt's forward
        // slashes.
        EXPECT_EQ(plan.folder, QDir::toNativeSeparators(dir)) << c.name;
    }
    // The filter's position in the dialog isn't the save type: PDF comes first there but has type
    // 2.
    EXPECT_EQ(resultSaveNames::saveTypeOfFilter(0), 2);
    EXPECT_EQ(resultSaveNames::saveTypeOfFilter(1), 0);
    EXPECT_EQ(resultSaveNames::saveTypeOfFilter(2), 1);
}

TEST(pageListDelegate, BadgeShowsTheCountUpTo99)
{
    struct badgeCase {
        // Red marks a count above zero; zero and negative counts are grey. The text is shortened
        // from 100 on, so 99 is the last count written out.
        int64_t count;
        const char *text;
        QColor colour;
    } cases[] = {
        {0, "0", QColor(170, 170, 170)},   {1, "1", QColor(255, 40, 40)},    {99, "99", QColor(255, 40, 40)},
        {100, "+99", QColor(255, 40, 40)}, {5000, "+99", QColor(255, 40, 40)}, {-1, "-1", QColor(170, 170, 170)},
    };
    for (const badgeCase &c : cases) {
        EXPECT_EQ(pageListDelegate::badgeText(c.count), QString::fromUtf8(c.text)) << c.count;
        EXPECT_EQ(pageListDelegate::badgeColor(c.count), c.colour) << c.count;
    }
}

// A row of the list as painted: the bottom line, the badge in its colour, and
// the row's text ending before the badge even for three-digit page numbers.
TEST(pageListDelegate, RowTextStaysClearOfTheBadge)
{
    QStandardItemModel model(400, 1);
    // One count for each kind of badge: grey, red with one digit, and the widest text "+99", which
    // falls on row 399 together with the longest page number.
    const int64_t counts[] = {0, 7, 100};
    for (int row : {0, 9, 399})
        model.setData(model.index(row, 0), QVariant::fromValue<qlonglong>(counts[row == 0 ? 0 : row == 9 ? 1 : 2]),
                      Qt::UserRole);
    pageListDelegate delegate;
    for (int row : {0, 9, 399}) {
        const int64_t count = model.data(model.index(row, 0), Qt::UserRole).toLongLong();
        QImage cell(85, pageListDelegate::rowHeight, QImage::Format_RGB32);
        cell.fill(Qt::white);
        {
            // The inner block destroys the painter, which finishes the painting before any pixel
            // is read.
            QPainter painter(&cell);
            QStyleOptionViewItem option;
            option.rect = cell.rect();
            // Focus without selection describes the current row; the white pixel checked at the
            // end shows that it gets no background of its own.
            option.state = QStyle::State_Enabled | QStyle::State_HasFocus;
            delegate.paint(&painter, option, model.index(row, 0));
        }
        EXPECT_EQ(QColor(cell.pixel(40, cell.height() - 1)), QColor(200, 200, 200)) << row;
        // The badge's colour above its text, which reaches its sides at "+99".
        EXPECT_EQ(QColor(cell.pixel(65, 7)), pageListDelegate::badgeColor(count)) << row;
        // Grey ink of the row's text inside the badge means the two overlap.
        int inkInBadge = 0;
        for (int y = 9; y < 21; ++y)
            for (int x = 59; x < 72; ++x) {
                const QColor c(cell.pixel(x, y));
                // Counts dark grey only. The red badge has 255 against 40, far more than 30 apart,
                // and the grey badge's 170 is above the limit of 160, so neither background is
                // taken for text.
                inkInBadge += std::abs(c.red() - c.green()) < 30 && c.red() < 160 ? 1 : 0;
            }
        EXPECT_EQ(inkInBadge, 0) << row;
        // Some of the text stands left of the badge; the current row is not marked.
        int ink = 0;
        // The area ends at column 53, short of the badge area tested above. Without this check a
        // row that painted no text at all would pass the overlap test.
        for (int y = 5; y < 25; ++y)
            for (int x = 0; x < 54; ++x)
                ink += QColor(cell.pixel(x, y)).red() < 200 ? 1 : 0;
        EXPECT_GT(ink, 10) << row;
        EXPECT_EQ(QColor(cell.pixel(2, 2)), QColor(Qt::white)) << row;
    }
}

} // namespace
