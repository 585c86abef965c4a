// Saves the marked result of one A4 page at 600 dpi (4961 x 7016 pixels, with
// its header band) through the real result output, as the watch loop does,
// once as TIFF, JPEG and PDF in turn, and prints one JSON line: for each type
// the median seconds of the whole save and of its reading and joining part,
// and the file size. Each save reads the stored result, joins the header band,
// codes the file under its temporary name and moves it over the last one.
#include "engine/brenkObject.h"
#include "engine/temporaryResults.h"
#include "shared/coreObject.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double secondsOf(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// A finished one-page inspection whose marked results lie in its temporary folder.
class storedPage : public brenkObject {
public:
    storedPage(const jobRef &job, const QString &temporary, int64_t resolution)
        : brenkObject(job, {QStringLiteral("/in/page.pdf"), QStringLiteral("/in/page.pdf")},
                      {QStringLiteral("/in/page.pdf"), QStringLiteral("/in/page.pdf")})
    {
        folderTemporary = temporary;
        dpi = resolution;
    }
    bool store(const QImage &marked)
    {
        const std::vector<QImage> pictures{marked, marked};
        if (!writeTemporaryResults(folderTemporary, key(), 0, dpi, pictures, pictures))
            return false;
        differentList.push_back(40);
        pageCount = 1;
        return true;
    }
};

// A marked result as the comparison leaves one: the page under its tone
// layer (lines of grey glyph-like marks, a few pale colour panels) with red
// frames round clustered changes.
QImage markedPage(int width, int height)
{
    QImage page(width, height, QImage::Format_RGB888);
    page.fill(Qt::white);
    QRandomGenerator random(7);
    QPainter painter(&page);
    painter.setPen(Qt::NoPen);
    for (int panel = 0; panel < 6; ++panel) {
        painter.setBrush(QColor::fromHsv(int(random.bounded(360)), 60, 235));
        painter.drawRect(int(random.bounded(width - 1200)), int(random.bounded(height - 900)), 1200, 900);
    }
    painter.setBrush(QColor(150, 150, 150));
    for (int y = 300; y + 40 < height - 300; y += 70) {
        for (int x = 300; x < width - 300;) {
            const int glyph = 30 + int(random.bounded(25));
            painter.drawRect(x, y, glyph, 28 + int(random.bounded(12)));
            x += glyph + 8 + (random.bounded(9) == 0 ? 40 : 0);
        }
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(230, 0, 18), 6));
    for (int change = 0; change < 40; ++change)
        painter.drawRect(int(random.bounded(width - 400)), int(random.bounded(height - 300)),
                         80 + int(random.bounded(300)), 60 + int(random.bounded(200)));
    return page;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int runs = 7;
    int dpi = 600;
    const QStringList arguments = app.arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        bool number = i + 1 < arguments.size();
        if (arguments.at(i) == QLatin1String("--runs") && number)
            runs = arguments.at(++i).toInt(&number);
        else if (arguments.at(i) == QLatin1String("--dpi") && number)
            dpi = arguments.at(++i).toInt(&number);
        else
            number = false;
        if (!number || runs < 1 || dpi < 1) {
            std::fprintf(stderr, "usage: brenk_save_bench [--runs N] [--dpi N]\n");
            return 64;
        }
    }

    QTemporaryDir root;
    if (!root.isValid())
        return 1;
    const QDir base(root.path());
    for (const char *folder : {"data", "temporary", "save"})
        base.mkpath(QString::fromLatin1(folder));
    coreObject::setApplicationDataLocation(base.filePath(QStringLiteral("data")));
    core() = std::make_shared<coreObject>();
    const jobRef job = core()->samplePresets.front()->clone();
    job->headerVisible = true;

    // A4 at the result resolution.
    const int width = int(210.0 / 25.4 * dpi + 0.5);
    const int height = int(297.0 / 25.4 * dpi + 0.5);
    storedPage engine(job, base.filePath(QStringLiteral("temporary")), dpi);
    if (!engine.store(markedPage(width, height)))
        return 1;

    QJsonObject types;
    for (const auto &[type, name] : {std::pair<int64_t, const char *>{0, "tiff"}, {1, "jpeg"}, {2, "pdf"}}) {
        auto setting = std::make_shared<saveObject>();
        setting->saveEnabled = true;
        setting->savePath = base.filePath(QStringLiteral("save"));
        setting->saveType = type;
        setting->jpegQuarity = 1;
        std::vector<double> saves;
        std::vector<double> reads;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            const QImage joined = engine.combinePictures(engine.getHeaderPicture(0), engine.temporaryPictures(0, 1, 1));
            reads.push_back(secondsOf(timer));
            if (joined.isNull())
                return 1;
            timer.restart();
            if (!engine.save(setting, {0}, QStringLiteral("page"), 1)) {
                std::fprintf(stderr, "saving failed: %s\n", engine.errorMessage().toUtf8().constData());
                return 2;
            }
            saves.push_back(secondsOf(timer));
        }
        const QString file = base.filePath(QStringLiteral("save/page") + saveObject::saveTypeExtension(type));
        types.insert(QString::fromLatin1(name),
                     QJsonObject{{QStringLiteral("save_s"), median(saves)},
                                 {QStringLiteral("save_min_s"), *std::min_element(saves.begin(), saves.end())},
                                 {QStringLiteral("read_join_s"), median(reads)},
                                 {QStringLiteral("bytes"), qint64(QFileInfo(file).size())}});
    }
    const QJsonObject line{{QStringLiteral("width"), width},
                           {QStringLiteral("height"), height},
                           {QStringLiteral("dpi"), dpi},
                           {QStringLiteral("runs"), runs},
                           {QStringLiteral("processors"), QThread::idealThreadCount()},
                           {QStringLiteral("types"), types}};
    std::printf("%s\n", QJsonDocument(line).toJson(QJsonDocument::Compact).constData());
    return 0;
}
