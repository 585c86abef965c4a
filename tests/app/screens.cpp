// Shows the start-up, About and preferences windows and saves what they look
// like into the folder given (default "."): splash.png, about.png, config.png,
// config_failed.png, main.png, main_countdown.png, main_watching.png,
// pictures.png and file_dialog.png. Run it under a display:
//   xvfb-run -a -s "-screen 0 1600x1200x24" build/bin/app_screens /tmp/shots
#include "app/appVersion.h"
#include "app/pictureItem.h"
#include "app/splashLoader.h"
#include "app/winConfig.h"
#include "app/windowInfo.h"
#include "app/windowSplash.h"
#include "app/App.h"
#include "app/japaneseLocale.h"
#include "ui/watch/windowWatch.h"
#include "appFixture.h"
#include "shared/coreObject.h"
#include "ui/controls/LabelUnity.h"
#include "ui/controls/MessageDialogUnity.h"
#include "ui/controls/BevelButtonUnity.h"
#include "ui/controls/PushButtonUnity.h"
#include "platform/font/houseFont.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {

// Turns the event loop for 150 ms first, so that a window just shown is laid out and painted. The
// widget is then rendered by itself, so other windows lying over it don't matter.
void save(QWidget *window, const QDir &out, const char *name)
{
    QTest::qWait(150);
    window->grab().save(out.filePath(QLatin1String(name)));
}

// Every picture at scale 1 over a checked backdrop, and the icons at scale 3.
void savePictures(const QDir &out)
{
    // The sheet is just large enough for the layout below. Heights of 280, 30 and 30 with gaps of
    // 10 take y from 10 to 380, and the enlarged icons end at 380 + 40 + 90 = 510 of 520. Five
    // icons, 110 apart, start at x 20 to 460 and end at 550 of 640.
    QImage sheet(640, 520, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(200, 200, 200));
    QPainter p(&sheet);
    int y = 10;
    for (auto get : {title_server_600, banner_server_600, banner_client_600}) {
        p.drawPixmap(20, y, get()->pixmap(1));
        y += get()->logicalSize().height() + 10;
    }
    int x = 20;
    for (auto get : {icon_folder_on_30, icon_folder_err_30, icon_folder_off_30, icon_job_30, icon_stock_30}) {
        p.drawPixmap(x, y, get()->pixmap(1));
        // Drawn as an image into a 90 x 90 rectangle, so each pixel of the scale 3 icon shows one
        // to one. Drawn as a pixmap at a point, its pixel ratio would bring it back to 30 x 30.
        p.drawImage(QRect(x, y + 40, 90, 90), get()->pixmap(3).toImage());
        x += 110;
    }
    p.end();
    sheet.save(out.filePath(QStringLiteral("pictures.png")));
}

} // namespace

int main(int argc, char **argv)
{
    readJapaneseTimeLocale();
    QApplication app(argc, argv);
    applyVersionData(app);
    useJapanese(app);
    registerHouseFont();
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    QDir().mkpath(out.path());
    // Made before the windows below, so it is destroyed after them. The watch folders, the
    // preferences and the file dialog's folder all lie in it.
    appDataFixture data;

    // Pixmaps need the application object, so this can't move above it.
    savePictures(out);

    // The splash gets a maker that yields no main window, as the main windows are made by hand
    // further down.
    windowSplash::setMainWindowMaker([] { return nullptr; });
    windowSplash *splash = windowSplash::windowSplashImplicit();
    splash->infoChange(splashLoader::statusLines().at(2));
    save(splash, out, "splash.png");
    // Stopped before the event loop turns again, so that the start-up steps don't run on behind
    // the later pictures. The deferred delete then takes effect in a later wait.
    splash->initalize()->stop();
    splash->deleteLater();

    auto entry = std::make_shared<logObject>();
    entry->job = QStringLiteral("週刊誌");
    entry->message = QStringLiteral("ジョブ設定ファイルを読み込めませんでした");
    entry->error = true;
    core()->logs.push_back(entry);
    installWatchServices();
    // Three jobs: one on a folder that is there, one on a folder that is gone,
    // one switched off.
    const QString watchRoot = QDir(data.location()).filePath(QStringLiteral("watch"));
    // The first and third jobs share this folder, so the third differs from the first only by
    // being switched off.
    QDir().mkpath(watchRoot + QStringLiteral("/週刊誌"));
    const struct {
        const char *name, *folder;
        bool enabled;
    } jobs[] = {{"週刊誌", "週刊誌", true}, {"チラシ（春）", "gone", true}, {"カタログ 2027", "週刊誌", false}};
    for (const auto &j : jobs) {
        auto job = std::make_shared<jobObject>();
        job->name = QString::fromUtf8(j.name);
        job->watchPath = QDir(watchRoot).filePath(QString::fromUtf8(j.folder));
        job->enabled = j.enabled;
        core()->jobs.push_back(job);
    }
    const struct {
        const char *job, *message;
        bool error;
    } entries[] = {{"", "監視処理を開始", false},
                   {"週刊誌", "[表紙_v2] 検版完了", false},
                   {"チラシ（春）", "監視フォルダが見つかりません", true},
                   {"週刊誌", "[P012_v3] ２つのファイル形式が一致しません", true},
                   {"", "監視処理を停止", false}};
    for (const auto &e : entries) {
        auto row = std::make_shared<logObject>();
        row->date = QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
        row->job = QString::fromUtf8(e.job);
        row->message = QString::fromUtf8(e.message);
        row->error = e.error;
        core()->logs.push_back(row);
    }
    // Made only after the jobs and log entries are in core(), so that they are there when the
    // window opens.
    auto *main = new windowWatch;
    main->resize(960, 600);
    main->show();
    save(main, out, "main.png");
    main->btnRun()->click();
    // Gives the watching time to begin before the picture; it is stopped again before the window
    // is deleted.
    QTest::qWait(700);
    save(main, out, "main_watching.png");
    main->btnStop()->click();
    main->hide();
    delete main;

    // Opened with automatic start: the countdown a few seconds in.
    core()->config->autoStart = true;
    // A new window, made after autoStart is set. The picture is taken about 2.45 s after it is
    // shown: 2300 ms here and 150 ms in save().
    main = new windowWatch;
    main->resize(960, 600);
    main->show();
    QTest::qWait(2300);
    save(main, out, "main_countdown.png");
    main->hide();
    delete main;

    windowInfo about;
    about.show();
    save(&about, out, "about.png");
    about.close();

    QDir().mkpath(data.dataFolder());
    winConfig config;
    auto record = std::make_shared<configObject>();
    record->logDate = 10;
    config.constructor(record);
    config.show();
    save(&config, out, "config.png");

    // The failure message over the window.
    QDir().mkpath(QDir(data.dataFolder()).filePath(QString::fromLatin1("brenkline2_pref.plist")));
    // A folder now stands where the preferences file belongs, so the commit below can't write it
    // and brings up a modal message. That click doesn't return while the message is open, so the
    // timer has to be set beforehand; it fires inside the message's own event loop.
    QTimer::singleShot(300, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        // Grabs the whole screen, since grabbing the dialog alone would leave out the window
        // beneath it.
        QPixmap shot = QApplication::primaryScreen()->grabWindow(0);
        shot.save(out.filePath(QStringLiteral("config_failed.png")));
        // Pressing the button ends the modal loop and lets the commit click return; otherwise the
        // program would wait here for a user.
        if (auto *box = qobject_cast<MessageDialogUnity *>(dialog))
            box->actionPushButton()->click();
    });
    config.btnCommit()->click();
    config.close();

    // The framework's file dialog, as the file slots open it, in Japanese.
    QFileDialog files;
    // Set before the other properties, so that the framework draws the dialog itself; a native
    // dialog couldn't be grabbed as a widget. It is opened with show() and not exec(), so the
    // program goes on to save the picture.
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setFileMode(QFileDialog::ExistingFile);
    files.setDirectory(data.dataFolder());
    files.show();
    save(&files, out, "file_dialog.png");
    return 0;
}
