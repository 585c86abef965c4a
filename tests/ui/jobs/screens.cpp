// Pictures of the job editor's five tabs and of the job list, for a look by eye:
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/bin/jobs_screens <folder>
#include "jobsTestSupport.h"

#include "platform/font/houseFont.h"
#include "ui/jobs/windowJob.h"
#include "ui/jobs/windowJoblist.h"
#include "ui/controls/CheckBoxUnity.h"
#include "ui/controls/PushButtonUnity.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTranslator>

int main(int argc, char **argv)
{
    // The framework's dialogs as the server shows them: Japanese texts and dates.
    qunsetenv("LC_ALL");
    qputenv("LC_TIME", "ja_JP.UTF-8");
    QApplication app(argc, argv);
    QTranslator translator;
    if (translator.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qt"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&translator);
    registerHouseFont();
    core() = std::make_shared<coreObject>();
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);

    std::vector<jobRef> jobs;
    const char *names[] = {"週刊誌 本文", "チラシ A4 表面", "パッケージ 外箱", "カタログ 2027 春", "名刺"};
    for (int i = 0; i < 5; ++i) {
        jobRef job = sampleJob(QString::fromUtf8(names[i]), QStringLiteral("/srv/watch/job%1").arg(i + 1), 4 + i);
        job->enabled = i % 2 == 0;
        jobs.push_back(job);
    }
    jobRef &shown = jobs[1];
    shown->matchType = jobObject::matchSymbol;
    shown->matchSymbolValue = QStringLiteral("_");
    shown->stockEnabled = true;
    shown->stockPath = QStringLiteral("/srv/stock");
    shown->stockIndexEnabled = true;
    shown->stockIndex = 2;
    shown->leaveBefore = true;
    auto any = std::make_shared<saveObject>();
    any->size = core()->sizes[11];
    any->savePath = QStringLiteral("/srv/results/all");
    any->saveEnabled = true;
    any->printEnabled = true;
    shown->saves.push_back(any);

    windowJob editor;
    editor.constructor(jobs, 1);
    editor.show();
    for (int p = 0; p < editor.panel()->count(); ++p) {
        editor.panel()->setCurrentIndex(p);
        QTest::qWait(100);
        editor.grab().save(QDir(folder).filePath(QStringLiteral("windowJob-tab%1.png").arg(p + 1)));
    }
    // Without a stock folder its controls are disabled; their captions stay black.
    editor.panel()->setCurrentIndex(1);
    editor.checkStock()->setChecked(false);
    QTest::qWait(100);
    editor.grab().save(QDir(folder).filePath(QStringLiteral("windowJob-tab2-off.png")));
    // The folder chooser of the watch folder's "参照", over the editor, in detail view.
    QTimer::singleShot(800, [&] {
        QApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath(QStringLiteral("folderChooser.png")));
        if (QWidget *dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    QDir().mkpath(QDir(folder).filePath(QStringLiteral("監視フォルダ")));
    QDir::setCurrent(folder);
    editor.btnWatchPath()->click();
    editor.hide();

    windowJoblist list;
    list.constructor(jobs);
    list.show();
    QTest::qWait(100);
    list.grab().save(QDir(folder).filePath(QStringLiteral("windowJoblist.png")));
    // A new job is the selected last row.
    list.editJob = [](QWidget *, const std::vector<jobRef> &, int64_t) {
        auto job = std::make_shared<jobObject>();
        job->name = QStringLiteral("新しいジョブ");
        job->watchPath = QStringLiteral("/srv/watch/job6");
        return job;
    };
    list.btnInsert()->click();
    QTest::qWait(100);
    list.grab().save(QDir(folder).filePath(QStringLiteral("windowJoblist-selected.png")));
    return 0;
}
