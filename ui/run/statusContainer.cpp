#include "ui/run/statusContainer.h"

#include "shared/dateText.h"
#include "ui/controls/CanvasUnity.h"
#include "ui/controls/LabelUnity.h"
#include "ui/run/progressWheel.h"
#include "ui/run/sizedLabel.h"

#include <QFileInfo>
#include <QFrame>
#include <QPainter>

#include <algorithm>
#include <memory>

namespace {

constexpr int designWidth = 600;
constexpr int panelHeight = 135;

} // namespace

statusContainer::statusContainer(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(false);
    CreateControls();
    resize(designWidth, panelHeight);
    placeControls();
}

void statusContainer::CreateControls()
{
    image = new CanvasUnity(this);
    image->setObjectName(QStringLiteral("canImage"));

    wheelControl = new progressWheel(image);
    wheelControl->setObjectName(QStringLiteral("wheel"));

    titleLabel = sizedLabel(this, "texTitle", Qt::black, 0);
    titleLabel->setText(QStringLiteral("旧版"));
    nameLabel = sizedLabel(this, "texName", Qt::black, 0);
    dateLabel = sizedLabel(this, "texDate", Qt::black, 2);
    pathLabel = sizedLabel(this, "texPath", QColor(0x4C, 0x4C, 0x4C), 2);
    pathLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    pathLabel->setWordWrap(true);

    separator = new QFrame(this);
    separator->setObjectName(QStringLiteral("Separator6"));
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);

    otherLabels[0] = sizedLabel(this, "texOther", QColor(0x33, 0x33, 0x33), 2);
    otherLabels[0]->setText(QStringLiteral("ファイル名称："));
    otherLabels[1] = sizedLabel(this, "texOther", QColor(0x33, 0x33, 0x33), 2);
    otherLabels[1]->setText(QStringLiteral("ファイル修正日："));
    // Opened, the captions have their final font and with it their width.
    for (LabelUnity *caption : otherLabels)
        connect(caption, &LabelUnity::Open, this, &statusContainer::placeControls);
}

QRect statusContainer::thumbnailFrame() const
{
    return QRect(width() - designWidth + 460, 4, 127, 127);
}

void statusContainer::placeControls()
{
    // Controls locked to the right edge move, and those locked to both sides
    // grow, by what the panel is wider than its design.
    const int grow = width() - designWidth;
    const QRect frame = thumbnailFrame();
    image->setGeometry(frame.x() + 1, frame.y() + 1, 125, 125);
    // The wheel sits near the thumbnail's centre, 2 pixels off its laid-out place.
    wheelControl->setGeometry(513 - 461 + 2, 59 - 5 + 2, 20, 20);
    titleLabel->setGeometry(8, 7, 37, 20);
    separator->setGeometry(-5, 25, 50, 5);
    // The captions end where the values begin. The substitute font is wider
    // than the design's, so the value column moves right as far as the
    // captions need rather than cutting them off.
    const int captionRight = std::max({94, 9 + otherLabels[0]->sizeHint().width(), 9 + otherLabels[1]->sizeHint().width()});
    const int valueLeft = captionRight + 1;
    const int valueWidth = 95 + 360 + grow - valueLeft;
    otherLabels[0]->setGeometry(captionRight - std::max(75, otherLabels[0]->sizeHint().width()), 38,
                                std::max(75, otherLabels[0]->sizeHint().width()), 20);
    nameLabel->setGeometry(valueLeft, 38, valueWidth, 20);
    otherLabels[1]->setGeometry(captionRight - std::max(85, otherLabels[1]->sizeHint().width()), 62,
                                std::max(85, otherLabels[1]->sizeHint().width()), 20);
    dateLabel->setGeometry(valueLeft, 62, valueWidth, 20);
    pathLabel->setGeometry(10, 88, 445 + grow, 34);
}

void statusContainer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeControls();
}

void statusContainer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor fill(0xE8, 0xE8, 0xE8);
    // The band runs 5 pixels past both sides, so only its top and bottom lines show.
    painter.fillRect(rect(), fill);
    painter.setPen(QColor(0x99, 0x99, 0x99));
    painter.drawLine(0, 0, width() - 1, 0);
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
    const QRect frame = thumbnailFrame();
    painter.setPen(QColor(0xCC, 0xCC, 0xCC));
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
}

void statusContainer::setTitle(const QString &text)
{
    ptitle = text;
    titleLabel->setText(text);
}

void statusContainer::setFile(const QString &path)
{
    pfile = path;
    // A file that has gone since the run began shows an empty date; the run
    // itself decides what its absence means.
    nameLabel->setText(path.isEmpty() ? QString() : QFileInfo(path).fileName());
    dateLabel->setText(path.isEmpty() ? QString() : modificationDateString(path));
}

void statusContainer::setPath(const QString &text)
{
    pathLabel->setText(text);
    pathLabel->repaint();
}

void statusContainer::setPicture(const QImage &picture)
{
    if (picture.isNull()) {
        image->draw(nullptr, false);
        wheelControl->setVisible(true);
        wheelControl->update();
        return;
    }
    image->draw(std::make_shared<QImage>(picture), true);
    wheelControl->setVisible(false);
}
