/*
 * Builds the header text, paints it black on white and stacks the result with a page picture. The
 * lines are built once to measure the band and again to paint it at the vertical steps the
 * measuring gave, so the job and the other fields must stay unchanged in between. Measuring and
 * painting use one font on surfaces of one resolution, or the text would not fit its band. Joining
 * is a separate step on finished pictures. `job` must be set before a text, size or picture is
 * asked for.
 */
#include "engine/headerBand.h"

#include "platform/font/houseFont.h"
#include "shared/dateText.h"
#include "shared/parallelRows.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const QString ideographicSpace = QStringLiteral("　");

// Header pictures are drawn on surfaces of 72 dots per inch, where a point of
// the text size is one pixel of the page picture.
constexpr int pointPerPixelDotsPerMeter = 2835;  // 72 dpi

QImage whitePicture(int width, int height, QImage::Format format = QImage::Format_RGB888)
{
    // A QImage with a zero side is null and cannot be painted on, so both sides are at least one
    // pixel.
    QImage picture(std::max(width, 1), std::max(height, 1), format);
    picture.fill(Qt::white);
    picture.setDotsPerMeterX(pointPerPixelDotsPerMeter);
    picture.setDotsPerMeterY(pointPerPixelDotsPerMeter);
    return picture;
}

QString colorSpaceName(int64_t colorSpace)
{
    switch (colorSpace) {
    case 4: return QStringLiteral("CMYK");
    case 3: return QStringLiteral("RGB");
    case 2: return QStringLiteral("GRAY");
    case 1: return QStringLiteral("1BIT");
    default: return {};
    }
}

QString referencePositionText(const jobObject &job)
{
    // Automatic alignment wins over a stored point. An index outside the list gives an empty text
    // instead of reading past its end.
    if (job.alignmentAuto)
        return jobObject::alignmentAutoText();
    const QStringList &texts = jobObject::alignmentPointTexts();
    return job.alignmentPoint >= 0 && job.alignmentPoint < texts.size() ? texts.at(job.alignmentPoint) : QString();
}

bool detailedForm(int64_t state)
{
    return state == 0 || state == 1;
}

bool headerAbove(int64_t state)
{
    return state == 0 || state == 2;
}

} // namespace

int64_t headerBand::headerStateOf(const jobObject &job)
{
    // Keeps the form and place tests within 0 to 3: a stored 7 would otherwise read as short and
    // below, but becomes 0, detailed and above.
    return job.headerState >= 0 && job.headerState <= 3 ? job.headerState : 0;
}

// The size is set in points, so it equals pixels only on a 72 dpi surface such as whitePicture
// makes. The house font is registered first so that its family name can be found.
QFont headerBand::headerFont(double pixelSize)
{
    registerHouseFont();
    QFont font(houseFontFamily);
    font.setPointSizeF(pixelSize);
    font.setBold(false);
    return font;
}

void headerBand::prepareHeaderText()
{
    headerBand band;
    band.job = std::make_shared<jobObject>();
    band.job->headerVisible = true;
    band.job->name = QStringLiteral("検版ジョブ");
    band.oldFile = QStringLiteral("old.pdf");
    band.newFile = QStringLiteral("new.pdf");
    band.colorSpace = 4;
    band.dpi = 150;   // the presets' resolution
    // States 0 and 2 cover the detailed and the short form. Place above or below plays no part in
    // drawing the band, so 1 and 3 would only repeat the work.
    for (const int64_t state : {0, 2}) {
        band.job->headerState = state;
        band.getHeaderPicture();
    }
}

QStringList headerBand::getHeaderString() const
{
    const QString oldName = QFileInfo(oldFile).fileName();
    const QString newName = QFileInfo(newFile).fileName();
    const QString count = QString::number(differences);
    if (!detailedForm(headerStateOf(*job))) {
        return {QStringLiteral("旧版ファイル / ") + oldName + ideographicSpace + QStringLiteral("新版ファイル / ") +
                newName + ideographicSpace + QStringLiteral("検版ジョブ / ") + job->name + ideographicSpace +
                QStringLiteral("差分箇所 / ") + count + ideographicSpace};
    }
    const QString dateLabel = QStringLiteral("   修正日 / ");
    QString third = QStringLiteral("色空間 / ") + colorSpaceName(colorSpace);
    third += QStringLiteral("　解像度 / ") + QString::number(dpi) + QStringLiteral("dpi");
    third += QStringLiteral("　反応濃度 / ") + QString::number(job->responseDepth) + QStringLiteral("%");
    third += QStringLiteral("　反応サイズ / ") + QString::number(job->responseSize) + QStringLiteral("px");
    third += referencePositionText(*job);
    third += QStringLiteral("　検版ジョブ / ") + (job->name.isEmpty() ? QStringLiteral("-") : job->name);
    third += QStringLiteral("　差分箇所 / ") + count + ideographicSpace;
    return {QStringLiteral("旧版ファイル / ") + oldName + dateLabel + modificationDateString(oldFile),
            QStringLiteral("新版ファイル / ") + newName + dateLabel + modificationDateString(newFile), third};
}

double headerBand::getHeaderStringSize() const
{
    // Grows with the resolution so that the text keeps its size on the page: 18 pixels at 150 dpi,
    // 72 at 600 dpi.
    return double(dpi) * 0.12;
}

rectRef headerBand::getHeaderRect(std::vector<int64_t> *steps) const
{
    auto rect = std::make_shared<rectObject>();
    const double size = getHeaderStringSize();
    // Without a resolution there is no text size: the band stays empty.
    if (!job->headerVisible || size <= 0)
        return rect;
    const QStringList lines = getHeaderString();
    const QImage surface = whitePicture(1, 1);
    const QFontMetricsF metrics(headerFont(size), &surface);
    // One full-width character stands for the height of a line; the fraction is cut off so that
    // lines start on whole pixels.
    const int64_t lineHeight = int64_t(metrics.boundingRect(QRectF(0, 0, 10000, 0), Qt::AlignLeft | Qt::AlignTop,
                                                             QStringLiteral("あ")).height());
    // A fifth of the line height is added as spacing and cut to whole pixels: a height of 18 gives
    // a step of 21, and three lines a band of 2 x 21 + 18 = 60.
    const int64_t step = int64_t(double(lineHeight) * 1.2);
    for (const QString &line : lines) {
        // The widest line sets the band's width. Steps are appended without clearing the vector,
        // so a caller that indexes them by line passes an empty one.
        rect->width = std::max(rect->width, metrics.horizontalAdvance(line));
        if (steps)
            steps->push_back(step);
    }
    // Lines lie one step apart, so the band reaches to the bottom of the last one.
    if (!lines.isEmpty())
        rect->height = double((lines.size() - 1) * step + lineHeight);
    return rect;
}

QImage headerBand::getHeaderPicture() const
{
    std::vector<int64_t> steps;
    const rectRef rect = getHeaderRect(&steps);
    // A width or height below 1 would become 0 when cut to an integer. Past this test `steps`
    // holds one entry for each line, which the painting loop relies on.
    if (!job->headerVisible || rect->width < 1 || rect->height < 1)
        return whitePicture(1, 1);
    // Painted in Qt's own 32-bit format, handed on as 24-bit RGB.
    QImage picture = whitePicture(int(rect->width), int(rect->height), QImage::Format_RGB32);
    const QFont font = headerFont(getHeaderStringSize());
    {
        QPainter painter(&picture);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // drawText places the baseline, not the top, at the given point, so the ascent is added to
        // bring the top of each line to `top`.
        const qreal ascent = QFontMetricsF(font, &picture).ascent();
        double top = 0;
        const QStringList lines = getHeaderString();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            painter.drawText(QPointF(0, top + ascent), lines.at(i));
            top += double(steps.at(size_t(i)));
        }
    }
    return picture.convertToFormat(QImage::Format_RGB888);
}

namespace {

// The join of two 24-bit pictures, one above the other at their own columns
// on white: row by row on all processors, byte for byte what painting the
// two opaque pictures onto a white picture gives.
QImage joinRgbPictures(int width, const QImage &top, int topLeft, const QImage &bottom, int bottomLeft)
{
    QImage joined(std::max(width, 1), std::max(top.height() + bottom.height(), 1), QImage::Format_RGB888);
    if (joined.isNull())
        return joined;
    // Taken once before the threads start, because bits() may detach the picture's data. Each
    // chunk then writes rows of its own.
    uint8_t *const target = joined.bits();
    const int64_t stride = joined.bytesPerLine();
    const int64_t rows = joined.height();
    forEachChunk(rows, 64, [&](int64_t first, int64_t end) {
        for (int64_t y = first; y < end; ++y) {
            uint8_t *row = target + y * stride;
            // The whole row is whitened first, so whatever the source row does not cover stays
            // white.
            std::memset(row, 0xFF, size_t(stride));
            const bool inTop = y < top.height();
            const QImage &source = inTop ? top : bottom;
            const int64_t sourceRow = inTop ? y : y - top.height();
            if (source.isNull() || sourceRow < 0 || sourceRow >= source.height())
                continue;
            const int64_t left = inTop ? topLeft : bottomLeft;
            // Clips the source to the joined width. With `left` at -5 the copy starts at source
            // column 5 and lands at column 0; with 30 it starts at column 0 and lands at 30.
            const int64_t firstColumn = std::max<int64_t>(0, -left);
            const int64_t lastColumn = std::min<int64_t>(source.width(), joined.width() - left);
            if (lastColumn > firstColumn)
                std::memcpy(row + (left + firstColumn) * 3, source.constScanLine(int(sourceRow)) + firstColumn * 3,
                            size_t((lastColumn - firstColumn) * 3));
        }
    });
    return joined;
}

bool rgbOrNull(const QImage &picture)
{
    // A null picture has no RGB888 format but still suits the row join, which skips it and leaves
    // only the other picture's rows.
    return picture.isNull() || picture.format() == QImage::Format_RGB888;
}

} // namespace

QImage headerBand::combinePictures(const jobObject &job, const QImage &header, const QImage &page)
{
    const int width = std::max(header.width(), page.width());
    const int height = header.height() + page.height();
    // An odd width difference puts the narrower picture half a pixel to the left.
    const int headerLeft = (width - header.width()) / 2;
    // For widths 1240 and 401 the narrower picture starts at 839 / 2 = 419, leaving 420 white
    // columns on its right.
    const int pageLeft = (width - page.width()) / 2;
    const bool above = headerAbove(headerStateOf(job));
    QImage joined;
    if (rgbOrNull(header) && rgbOrNull(page)) {
        joined = above ? joinRgbPictures(width, header, headerLeft, page, pageLeft)
                       : joinRgbPictures(width, page, pageLeft, header, headerLeft);
    } else {
        // Pictures in other formats cannot be copied byte for byte, so the painter converts them
        // while drawing at the same positions.
        joined = QImage(std::max(width, 1), std::max(height, 1), QImage::Format_RGB888);
        joined.fill(Qt::white);
        QPainter painter(&joined);
        if (above) {
            painter.drawImage(QPoint(headerLeft, 0), header);
            painter.drawImage(QPoint(pageLeft, header.height()), page);
        } else {
            painter.drawImage(QPoint(pageLeft, 0), page);
            painter.drawImage(QPoint(headerLeft, page.height()), header);
        }
    }
    if (!page.isNull()) {
        // A new QImage starts with a default resolution, so the page's own is carried over; the
        // header's 72 dpi serves only its text layout.
        joined.setDotsPerMeterX(page.dotsPerMeterX());
        joined.setDotsPerMeterY(page.dotsPerMeterY());
    }
    return joined;
}
