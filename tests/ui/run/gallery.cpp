// Runs one real inspection in the run monitor and saves a screenshot of it
// while the workers compare (monitor.png), then shows the stock picker on a
// generated stock folder (stock.png), into the folder given (default ".").
// Run it under a display, e.g.
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/bin/run_gallery /tmp/shots
#include "engine/pagePairFixture.h"
#include "shared/coreObject.h"
#include "platform/font/houseFont.h"
#include "ui/controls/LabelUnity.h"
#include "ui/controls/ListUnity.h"
#include "ui/controls/PopupUnity.h"
#include "ui/run/stockContainer.h"
#include "ui/run/windowStock.h"
#include "ui/run/windowWorker.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

// Works in two stages, each blocking in exec() while a timer takes the picture from inside that
// event loop. The exit code is 1 if standby fails or no monitor picture was saved.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    registerHouseFont();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);
    QTemporaryDir root;
    // Set before the core object is created, so the application data lies in the temporary folder,
    // which is deleted when main returns.
    coreObject::setApplicationDataLocation(root.path());
    core() = std::make_shared<coreObject>();

    const QString oldPath = root.filePath(QStringLiteral("チラシ_旧.tif"));
    const QString newPath = root.filePath(QStringLiteral("チラシ_新.tif"));
    writePagePair(oldPath, newPath, pairSpace::cmyk, 2400, 1700, {QRect(300, 300, 400, 200), QRect(1500, 900, 200, 300)},
                  150);
    // Cloned so that renaming the job leaves the shared sample preset as it is.
    jobRef job = core()->samplePresets.at(0)->clone();
    job->name = QStringLiteral("週刊チラシ");
    auto engine = std::make_shared<brenkObject>(job, QStringList{oldPath, newPath}, QStringList{oldPath, newPath});
    if (!engine->standby(false)) {
        std::fprintf(stderr, "standby failed: %lld\n", static_cast<long long>(engine->error));
        return 1;
    }
    windowWorker monitor(engine);
    bool saved = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        // Polls the info text until it ends with the message for comparing. saved stays false if
        // writing the picture fails, so a later tick tries again, and once it is true further
        // ticks do nothing.
        if (saved || !monitor.texInfo()->text().endsWith(QStringLiteral("の差分を検出中...")))
            return;
        saved = monitor.grab().save(QDir(out).filePath(QStringLiteral("monitor.png")));
    });
    // Must start before exec(), which does not return until the monitor closes.
    watcher.start(30);
    monitor.exec();
    std::printf("commited %d, error %lld, shot %d\n", monitor.commited, static_cast<long long>(engine->error), saved);

    const QDir stock(root.filePath(QStringLiteral("stock")));
    // The files are empty and serve just to fill the list. チラシ gets four of them, two dates with
    // an old and a new version each.
    for (const char *name : {"チラシ/2023-04-05(1)旧版.pdf", "チラシ/2023-04-05(1)新版.pdf", "チラシ/2023-04-06(2)旧版.pdf",
                             "チラシ/2023-04-06(2)新版.pdf", "ポスター/2023-05-01(1)旧版.tif", "表紙.pdf"}) {
        const QString path = stock.filePath(QString::fromUtf8(name));
        // Opening a file for writing does not create its folder, so that is made first.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
    }
    for (const char *name : {"週刊チラシ", "ポスター（保存なし）", "月刊カタログ"}) {
        auto stockJob = std::make_shared<jobObject>();
        stockJob->name = QString::fromUtf8(name);
        stockJob->stockEnabled = true;
        stockJob->stockPath = stock.path();
        core()->jobs.push_back(stockJob);
    }
    windowStock picker;
    picker.constructor();
    picker.show();
    picker.beforeContainer()->popJob()->setCurrentIndex(0);
    for (stockContainer *panel : {picker.beforeContainer(), picker.afterContainer()}) {
        QTreeWidgetItem *folder = panel->listFile()->topLevelItem(0);
        folder->setExpanded(true);
        // Takes child 2 on the before side and child 3 on the after side, so the first folder
        // needs at least four entries.
        panel->listFile()->setCurrentItem(folder->child(panel == picker.beforeContainer() ? 2 : 3));
    }
    // Queued ahead of the blocking exec() below; the delay gives the window time to lay out and
    // paint. Closing the picker then ends exec().
    QTimer::singleShot(300, &picker, [&] {
        picker.grab().save(QDir(out).filePath(QStringLiteral("stock.png")));
        picker.close();
    });
    picker.exec();
    // Reflects the monitor picture alone; the result of saving stock.png is not included.
    return saved ? 0 : 1;
}
