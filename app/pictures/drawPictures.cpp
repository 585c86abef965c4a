// Draws the server's pictures at scale 1, 2 and 3 into the folder given as the
// first argument, its window icon, and its icon for the desktop's icon theme.
// Run at build time; every picture is drawn in its logical coordinates, so the
// three scales show the same artwork.
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

namespace {

const QColor ink(0x1c, 0x3f, 0x6e);       // the dark blue of the product name
const QColor accent(0xe0, 0x6c, 0x25);    // orange: the new version, the differences
// The title's background fades to this tone; pages are filled with plain white.
const QColor paper(0xf7, 0xf9, 0xfb);
const QColor soft(0x5f, 0x86, 0xb8);      // light blue: the old version

using drawing = std::function<void(QPainter &)>;

QFont latinFont(int pixels, bool bold)
{
    // Sizes are in pixels, not points, so text keeps to the logical coordinates and grows only
    // with the painter's scale.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QFont japaneseFont(int pixels)
{
    QFont font(QStringLiteral("IPAGothic"));
    font.setPixelSize(pixels);
    return font;
}

// The mark: an old page behind a new one, a framed difference on the new page.
void drawMark(QPainter &p, const QRectF &box)
{
    // The mark is laid out on a grid of 100 units taken from the width alone, so the box has to be
    // square. In a box 256 wide, u is 2.56 and a pen of 4 units is 10.24 wide.
    const qreal u = box.width() / 100.0;
    auto at = [&](qreal x, qreal y, qreal w, qreal h) { return QRectF(box.x() + x * u, box.y() + y * u, w * u, h * u); };
    p.setPen(Qt::NoPen);
    p.setBrush(soft);
    // The old page goes first, because the new one covers it where they overlap, from 34 to 64
    // across and 22 to 76 down.
    p.drawRoundedRect(at(8, 4, 56, 72), 5 * u, 5 * u);
    p.setBrush(Qt::white);
    p.setPen(QPen(ink, 4 * u));
    p.drawRoundedRect(at(34, 22, 58, 74), 5 * u, 5 * u);
    p.setPen(QPen(ink.lighter(160), 3 * u, Qt::SolidLine, Qt::RoundCap));
    // Four text lines, at heights 38, 49, 60 and 71.
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(box.x() + 44 * u, box.y() + (38 + i * 11) * u), QPointF(box.x() + 80 * u, box.y() + (38 + i * 11) * u));
    p.setPen(QPen(accent, 4 * u));
    // The brush is still white from the page; without this the frame would paint over the ends of
    // the last two text lines.
    p.setBrush(Qt::NoBrush);
    p.drawRect(at(58, 54, 26, 20));
}

void drawTitle(QPainter &p)
{
    QLinearGradient sky(0, 0, 0, 280);
    sky.setColorAt(0, Qt::white);
    sky.setColorAt(1, paper);
    p.fillRect(QRectF(0, 0, 600, 280), sky);
    p.fillRect(QRectF(0, 0, 600, 6), ink);
    p.fillRect(QRectF(0, 268, 600, 12), ink);
    p.fillRect(QRectF(0, 264, 600, 4), accent);
    drawMark(p, QRectF(56, 80, 100, 100));
    p.setPen(ink);
    p.setFont(latinFont(38, true));
    // This text, the rule below it and the Japanese line all end at x = 482 (164 + 318, 176 + 306,
    // 190 + 292). Moving one edge means moving all three.
    p.drawText(QRectF(164, 104, 318, 56), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("BRENK LINE2"));
    p.fillRect(QRectF(176, 166, 306, 2), accent);
    p.setPen(QColor(90, 90, 90));
    p.setFont(japaneseFont(17));
    p.drawText(QRectF(190, 214, 292, 26), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("デジタル検版ソフトウェア"));
}

void drawBanner(QPainter &p, const QString &role)
{
    QLinearGradient band(0, 0, 600, 0);
    band.setColorAt(0, ink);
    band.setColorAt(1, soft);
    p.fillRect(QRectF(0, 0, 600, 30), band);
    p.fillRect(QRectF(0, 27, 600, 3), accent);
    p.setPen(Qt::white);
    p.setFont(latinFont(16, true));
    // Both texts are centred in the 27 units above the accent strip. The role ends at 586, which
    // leaves the same margin of 14 on the right as the product name has on the left.
    p.drawText(QRectF(14, 0, 300, 27), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("BRENK LINE2"));
    p.setFont(latinFont(12, false));
    p.drawText(QRectF(300, 0, 286, 27), Qt::AlignRight | Qt::AlignVCenter, role);
}

void drawFolder(QPainter &p, const QColor &body)
{
    // The body starts at y = 9 and hides the lower half of the tab, so only the strip from 6 to 9
    // shows, without its lower round corners.
    QPainterPath tab;
    tab.addRoundedRect(QRectF(3, 6, 11, 6), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(body.darker(125));
    p.drawPath(tab);
    p.setBrush(body);
    p.drawRoundedRect(QRectF(3, 9, 24, 16), 2, 2);
}

void drawFolderOn(QPainter &p)
{
    drawFolder(p, QColor(0x3f, 0x9b, 0x5a));
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(10, 17), QPointF(14, 21), QPointF(21, 13)}));
}

void drawFolderErr(QPainter &p)
{
    drawFolder(p, QColor(0xc8, 0x3a, 0x32));
    p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(15, 12.5), QPointF(15, 18.5));
    // The round cap turns the point into a dot 2.4 wide. It starts at 20.8, just clear of the
    // stroke above, whose cap ends at 19.7.
    p.drawPoint(QPointF(15, 22));
}

void drawFolderOff(QPainter &p)
{
    drawFolder(p, QColor(0xa4, 0xa8, 0xad));
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 17), QPointF(20, 17));
}

void drawJob(QPainter &p)
{
    p.setPen(QPen(ink, 1.6));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(6, 3, 18, 24), 2, 2);
    p.setPen(QPen(soft, 1.6, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(10, 9 + i * 5), QPointF(20, 9 + i * 5));
    p.setPen(QPen(accent, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Drawn last, over the text lines; its tip at x = 26 reaches past the page's right edge at 24.
    // A polyline is not filled, so the white brush does not matter here.
    p.drawPolyline(QPolygonF({QPointF(16, 22), QPointF(19, 25), QPointF(26, 16)}));
}

void drawStock(QPainter &p)
{
    p.setPen(QPen(ink, 1.4));
    // From back to front, so that each sheet covers the one behind it: corners at (9, 4), (7, 8)
    // and (5, 12). The rearmost is the palest blue (150), the middle one a little darker (140),
    // the front one white.
    for (int i = 2; i >= 0; --i) {
        p.setBrush(i == 0 ? QColor(Qt::white) : soft.lighter(130 + i * 10));
        p.drawRoundedRect(QRectF(5 + i * 2, 12 - i * 4, 20, 14), 2, 2);
    }
    p.setPen(QPen(accent, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(11, 19), QPointF(19, 19));
}

bool render(const QDir &out, const QString &name, QSize logical, const drawing &draw)
{
    for (int scale = 1; scale <= 3; ++scale) {
        // A banner of 600x30 at scale 3 becomes an image of 1800x90; the painter's scale lets the
        // drawing code go on in 600x30.
        QImage image(logical * scale, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it is cleared before anything is drawn on it.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(scale, scale);
        draw(painter);
        painter.end();
        // These suffixes have to match the file names that pictureItem::load puts together.
        const QString suffix = scale == 1 ? QStringLiteral(".png") : QStringLiteral("@%1x.png").arg(scale);
        if (!image.save(out.filePath(name + suffix), "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(name + suffix));
            return false;
        }
    }
    return true;
}

// Qt's icon writer takes one image per file, so the icon holds the largest size
// and the loader scales it down for title bars and task lists.
bool writeIcon(const QString &file)
{
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawMark(painter, QRectF(0, 0, 256, 256));
    painter.end();
    return QImageWriter(file, "ico").write(image);
}

// The mark at the sizes of the program's icon group, as a desktop's icon
// theme takes them: <folder>/<n>x<n>/apps/brenkline2-server.png.
bool writeThemeIcons(const QDir &folder)
{
    for (const int side : {16, 32, 48, 256}) {
        // One arg call fills both places, so 16 gives "16x16".
        const QString size = QStringLiteral("%1x%1").arg(side);
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The mark is drawn anew for each size rather than scaled down from one image, so edges
        // are smoothed for the pixels they land on.
        drawMark(painter, QRectF(0, 0, side, side));
        painter.end();
        const QString file = folder.filePath(size + QStringLiteral("/apps/brenkline2-server.png"));
        // Saving an image does not create folders, so the size's own folder is made first.
        if (!QDir().mkpath(QFileInfo(file).absolutePath()) || !image.save(file, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before the application object, which chooses its platform plugin while it is
    // built; with this one the tool runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checked after the application object is made, because Qt takes its own options out of argc
    // and argv.
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <picture folder> <icon file> <theme icon folder>\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path()))
        return 1;
    // The chain stops at the first failure, leaving the files already written in place. The exit
    // code is then 1; missing arguments give 2.
    const bool ok = render(out, "title_server_600", {600, 280}, drawTitle)
        && render(out, "banner_server_600", {600, 30}, [](QPainter &p) { drawBanner(p, QStringLiteral("SERVER")); })
        && render(out, "banner_client_600", {600, 30}, [](QPainter &p) { drawBanner(p, QStringLiteral("MANUAL INSPECTION")); })
        && render(out, "icon_folder_on_30", {30, 30}, drawFolderOn)
        && render(out, "icon_folder_err_30", {30, 30}, drawFolderErr)
        && render(out, "icon_folder_off_30", {30, 30}, drawFolderOff)
        && render(out, "icon_job_30", {30, 30}, drawJob)
        && render(out, "icon_stock_30", {30, 30}, drawStock)
        && writeIcon(QString::fromLocal8Bit(argv[2]))
        && writeThemeIcons(QDir(QString::fromLocal8Bit(argv[3])));
    return ok ? 0 : 1;
}
