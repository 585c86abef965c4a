// Shows the offset editor over two generated PDF pages of different sizes and
// saves offset.png into the folder given (default "."). Run it under a display:
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/bin/offset_gallery /tmp/shots
#include "platform/pdf/pdfFixture.h"
#include "platform/font/houseFont.h"
#include "ui/offset/windowOffset.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    registerHouseFont();
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);

    QTemporaryDir dir;
    const QString oldFile = dir.filePath(QStringLiteral("old.pdf"));
    const QString newFile = dir.filePath(QStringLiteral("new.pdf"));
    writeFile(oldFile, pdfWithPages({{"/MediaBox [0 0 595 842]",
                                      "0 0 0 rg 60 700 300 60 re f 0.8 0 0 rg 60 100 200 400 re f"},
                                     {"/MediaBox [0 0 595 842]", "0 0 1 rg 100 100 100 100 re f"}}));
    writeFile(newFile, pdfWithPages({{"/MediaBox [0 0 500 700]",
                                      "0 0 0 rg 40 560 300 60 re f 0 0.6 0 rg 40 40 200 400 re f"}}));

    auto job = std::make_shared<jobObject>();
    job->base = 0;
    job->alignmentPoint = 1;
    job->alignmentOffset = std::make_shared<pointObject>(5, -3.5);

    windowOffset window;
    window.constructor(job, {oldFile, newFile});
    window.setWindowState(Qt::WindowNoState);
    window.resize(1100, 760);
    window.show();
    QTimer::singleShot(400, [&] {
        window.grab().save(folder + QStringLiteral("/offset.png"));
        app.quit();
    });
    return app.exec();
}
