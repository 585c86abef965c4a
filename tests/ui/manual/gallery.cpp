// Shows the manual window with two registered files and saves screenshots of
// it closed (manual.png) and with the parameter frame open (manual_open.png),
// into the folder given (default "."). Run it under a display, e.g.
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/bin/manual_gallery /tmp/shots
#include "shared/coreObject.h"
#include "platform/font/houseFont.h"
#include "ui/manual/dropContainer.h"
#include "ui/manual/windowSelf.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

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
    jobRef job = core()->samplePresets.at(0)->clone();
    job->name = QStringLiteral("週刊チラシ");
    job->sample = false;
    core()->jobs = {job};

    const QString oldPath = root.filePath(QStringLiteral("2024-03-05 チラシ A4 表面_旧版.pdf"));
    const QString newPath = root.filePath(QStringLiteral("2024-03-06 チラシ A4 表面_新版.tif"));
    for (const QString &path : {oldPath, newPath}) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write("x");
    }

    windowSelf window;
    window.dropBefore->setFile(oldPath);
    window.dropAfter->setFile(newPath);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 2;
    QTest::qWait(200);
    bool saved = window.grab().save(QDir(out).filePath(QStringLiteral("manual.png")));
    window.traiangle->click();
    QTest::qWait(200);
    saved = window.grab().save(QDir(out).filePath(QStringLiteral("manual_open.png"))) && saved;
    std::printf("saved %d\n", saved ? 1 : 0);
    return saved ? 0 : 3;
}
