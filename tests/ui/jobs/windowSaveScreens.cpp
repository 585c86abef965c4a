// Pictures of the save-setting window, for a look by eye:
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/bin/save_window_screens <folder>
#include "ui/jobs/windowSave.h"
#include "shared/coreObject.h"
#include "platform/font/houseFont.h"

#include <QApplication>
#include <QDir>
#include <QTest>

int main(int argc, char **argv)
{
    // The application object comes first, because Qt needs one before it can handle fonts or build
    // widgets.
    QApplication app(argc, argv);
    registerHouseFont();
    // The core object is set before the settings below, which take their paper size from its list.
    core() = std::make_shared<coreObject>();
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);

    auto fresh = std::make_shared<saveObject>();
    fresh->size = core()->sizes[4];
    fresh->saveEnabled = true;

    auto filled = std::make_shared<saveObject>();
    filled->size = core()->sizes[6];
    filled->saveEnabled = true;
    filled->savePath = QStringLiteral("/srv/results/週刊誌");
    filled->saveType = 1;
    filled->jpegQuarity = 2;
    filled->printEnabled = true;
    filled->printRotate = true;
    filled->printFit = 1;
    filled->printerName = QStringLiteral("brenk_test_pdf");
    filled->paperName = QStringLiteral("A3");
    filled->printString = QByteArray(R"({"version":1,"printer":"brenk_test_pdf","paper":"A3"})");

    // Printing on, saving off: the save types are disabled, their captions stay black.
    auto printOnly = std::make_shared<saveObject>();
    printOnly->size = core()->sizes[4];
    printOnly->printEnabled = true;

    const struct {
        const char *file;
        saveRef save;
        bool control;
    } shots[] = {{"windowSave-new.png", fresh, false},
                 {"windowSave-filled.png", filled, true},
                 {"windowSave-printOnly.png", printOnly, false}};
    for (const auto &shot : shots) {
        // The query is replaced before the window is built, since a window opened with Control
        // held shows an extra option row. The lambda refers to the shot of the current pass, so
        // each pass has to set its own.
        windowSave::setModifierQuery([&] { return shot.control ? Qt::ControlModifier : Qt::NoModifier; });
        windowSave window;
        window.constructor(shot.save);
        window.show();
        // The wait runs the event loop, so the window is laid out and painted before it is
        // grabbed.
        QTest::qWait(100);
        window.grab().save(QDir(folder).filePath(QString::fromLatin1(shot.file)));
    }
    return 0;
}
