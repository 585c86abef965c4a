#include "engine/headerBand.h"

#include "shared/dateText.h"
#include "shared/houseFont.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const QString ideographicSpace = QStringLiteral("　");

// Header pictures are drawn on surfaces of 72 dots per inch, where a point of
// the text size is one pixel of the page picture.
constexpr int pointPerPixelDotsPerMeter = 2835;  // 72 dpi

QImage whitePicture(int width, int height)
{
    QImage picture(std::max(width, 1), std::max(height, 1), QImage::Format_RGB888);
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
    return job.headerState >= 0 && job.headerState <= 3 ? job.headerState : 0;
}

QFont headerBand::headerFont(double pixelSize)
{
    registerHouseFont();
    QFont font(houseFontFamily);
    font.setPointSizeF(pixelSize);
    font.setBold(false);
    return font;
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
    const int64_t lineHeight = int64_t(metrics.boundingRect(QRectF(0, 0, 10000, 0), Qt::AlignLeft | Qt::AlignTop,
                                                             QStringLiteral("あ")).height());
    const int64_t step = int64_t(double(lineHeight) * 1.2);
    for (const QString &line : lines) {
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
    if (!job->headerVisible || rect->width < 1 || rect->height < 1)
        return whitePicture(1, 1);
    QImage picture = whitePicture(int(rect->width), int(rect->height));
    const QFont font = headerFont(getHeaderStringSize());
    QPainter painter(&picture);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const qreal ascent = QFontMetricsF(font, &picture).ascent();
    double top = 0;
    const QStringList lines = getHeaderString();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        painter.drawText(QPointF(0, top + ascent), lines.at(i));
        top += double(steps.at(size_t(i)));
    }
    return picture;
}

QImage headerBand::combinePictures(const jobObject &job, const QImage &header, const QImage &page)
{
    const int width = std::max(header.width(), page.width());
    const int height = header.height() + page.height();
    QImage joined(std::max(width, 1), std::max(height, 1), QImage::Format_RGB888);
    joined.fill(Qt::white);
    if (!page.isNull()) {
        joined.setDotsPerMeterX(page.dotsPerMeterX());
        joined.setDotsPerMeterY(page.dotsPerMeterY());
    }
    // An odd width difference puts the narrower picture half a pixel to the left.
    const int headerLeft = (width - header.width()) / 2;
    const int pageLeft = (width - page.width()) / 2;
    QPainter painter(&joined);
    if (headerAbove(headerStateOf(job))) {
        painter.drawImage(QPoint(headerLeft, 0), header);
        painter.drawImage(QPoint(pageLeft, header.height()), page);
    } else {
        painter.drawImage(QPoint(pageLeft, 0), page);
        painter.drawImage(QPoint(headerLeft, page.height()), header);
    }
    return joined;
}
