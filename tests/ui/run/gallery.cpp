// Runs one real inspection in the run monitor and saves a screenshot of it
// while the workers compare (monitor.png) into the folder given (default ".").
// Run it under a display, e.g.
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/bin/run_gallery /tmp/shots
#include "engine/pagePairFixture.h"
#include "shared/coreObject.h"
#include "shared/houseFont.h"
#include "ui/controls/LabelUnity.h"
#include "ui/run/windowWorker.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    registerHouseFont();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);
    QTemporaryDir root;
    coreObject::setApplicationDataLocation(root.path());
    core() = std::make_shared<coreObject>();

    const QString oldPath = root.filePath(QStringLiteral("チラシ_旧.tif"));
    const QString newPath = root.filePath(QStringLiteral("チラシ_新.tif"));
    writePagePair(oldPath, newPath, pairSpace::cmyk, 2400, 1700, {QRect(300, 300, 400, 200), QRect(1500, 900, 200, 300)},
                  150);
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
        if (saved || !monitor.texInfo()->text().endsWith(QStringLiteral("の差分を検出中...")))
            return;
        saved = monitor.grab().save(QDir(out).filePath(QStringLiteral("monitor.png")));
    });
    watcher.start(30);
    monitor.exec();
    std::printf("commited %d, error %lld, shot %d\n", monitor.commited, static_cast<long long>(engine->error), saved);
    return saved ? 0 : 1;
}
