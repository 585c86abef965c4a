// Shows the parameter panel with a job loaded and saves preset.png into the
// folder given (default "."). Run it under a display, e.g.
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/bin/preset_gallery /tmp/shots
#include "platform/font/houseFont.h"
#include "ui/preset/presetContainer.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    registerHouseFont();
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);

    QWidget window;
    window.resize(760, 440);
    auto *panel = new presetContainer(&window);
    panel->move(10, 10);
    openHouseControls(&window);
    auto job = std::make_shared<jobObject>();
    job->responseDepth = 12;
    job->responseSize = 34;
    job->stepDepth = 56;
    job->borderSize = 7;
    job->borderWeight = 3;
    job->pdfResolution = 150;
    job->base = 0;
    job->pointColorEnabled = true;
    job->pointColor = 6;
    job->borderColorEnabled = false;
    job->borderColor = 2;
    job->headerVisible = true;
    job->headerState = 1;
    job->alignmentPoint = 3;
    panel->setJob(job);
    window.show();
    QTimer::singleShot(300, [&] {
        window.grab().save(folder + QStringLiteral("/preset.png"));
        app.quit();
    });
    return app.exec();
}
