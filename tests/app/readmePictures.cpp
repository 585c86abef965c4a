// Makes the README's pictures from the real windows on a real inspection, into
// the folder given (default "."): the main window while it watches a job that
// has just inspected a pair (main_watching.png), the job editor on that job
// (job_editor.png, job_saves.png), the viewer on the marked page
// (viewer.png) and the saved result page (result.png). scripts/make-pictures.sh
// runs it under Xvfb and writes the pictures into docs/.
#include "app/App.h"
#include "app/appVersion.h"
#include "app/japaneseLocale.h"
#include "appFixture.h"
#include "engine/brenkObject.h"
#include "engine/headerBand.h"
#include "shared/coreObject.h"
#include "shared/fileTypeSets.h"
#include "platform/font/houseFont.h"
#include "support/samplePairs.h"
#include "ui/controls/BevelButtonUnity.h"
#include "ui/controls/ListUnity.h"
#include "ui/controls/PopupUnity.h"
#include "ui/jobs/windowJob.h"
#include "ui/viewer/viewerZoom.h"
#include "ui/viewer/windowDisplay.h"
#include "ui/watch/windowWatch.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <cstdio>

namespace {

bool saveSmall(const QImage &picture, const QDir &out, const char *name)
{
    return picture.convertToFormat(QImage::Format_RGB32).save(out.filePath(QLatin1String(name)), "PNG", 9);
}

bool save(QWidget *window, const QDir &out, const char *name)
{
    QTest::qWait(300);
    const bool saved = saveSmall(window->grab().toImage(), out, name);
    std::printf("%s %s\n", name, saved ? "saved" : "NOT saved");
    return saved;
}

bool logSays(windowWatch &main, const QString &message)
{
    ListUnity *log = main.listLog();
    for (int row = 0; row < log->topLevelItemCount(); ++row)
        if (log->topLevelItem(row)->text(2) == message)
            return true;
    return false;
}

jobRef flyerJob(const QString &watch, const QString &results, const QString &stock)
{
    jobRef job = core()->samplePresets.at(0)->clone();
    job->sample = false;
    job->presetIndex = 0;
    job->name = QStringLiteral("週刊チラシ");
    job->enabled = true;
    job->watchPath = QDir::toNativeSeparators(watch);
    job->updateBefore = true;
    job->stockEnabled = true;
    job->stockPath = QDir::toNativeSeparators(stock);
    auto setting = std::make_shared<saveObject>();
    setting->size = core()->sizes.back();
    setting->saveEnabled = true;
    setting->savePath = QDir::toNativeSeparators(results);
    setting->saveType = 1;   // JPEG
    setting->jpegQuarity = 3;
    job->saves = {setting};
    return job;
}

} // namespace

int main(int argc, char **argv)
{
    readJapaneseTimeLocale();
    QApplication app(argc, argv);
    useJapanese(app);
    applyVersionData(app);
    openFileTypesBuild();
    exportFileTypesBuild();
    registerHouseFont();
    headerBand::prepareHeaderText();
    brenkObject::prepareDisplayTransform();
    installWatchServices();
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    QDir().mkpath(out.path());
    appDataFixture data;
    const QDir root(data.location());
    for (const char *folder : {"pair", "W/旧版", "W/新版", "results", "stock"})
        root.mkpath(QString::fromUtf8(folder));
    const QString name = QStringLiteral("チラシ_表面.pdf");
    const QString oldFile = root.filePath(QStringLiteral("pair/旧版_") + name);
    const QString newFile = root.filePath(QStringLiteral("pair/新版_") + name);
    if (!writeArtworkPdf(oldFile, false) || !writeArtworkPdf(newFile, true))
        return 1;
    QFile::copy(oldFile, root.filePath(QStringLiteral("W/旧版/") + name));
    QFile::copy(newFile, root.filePath(QStringLiteral("W/新版/") + name));
    const jobRef job = flyerJob(root.filePath(QStringLiteral("W")), root.filePath(QStringLiteral("results")),
                                root.filePath(QStringLiteral("stock")));
    core()->jobs = {job};

    // The main window watching, once the pair is inspected, saved and filed.
    bool saved = true;
    auto *main = new windowWatch;
    main->resize(960, 600);
    main->show();
    main->btnRun()->click();
    const QString done = QStringLiteral("[チラシ_表面] 検版完了");
    if (!QTest::qWaitFor([&] { return logSays(*main, done); }, 120000)) {
        std::fprintf(stderr, "the watched pair was not inspected; the log says:\n");
        for (int row = 0; row < main->listLog()->topLevelItemCount(); ++row)
            std::fprintf(stderr, "  %s %s\n", qPrintable(main->listLog()->topLevelItem(row)->text(1)),
                         qPrintable(main->listLog()->topLevelItem(row)->text(2)));
        return 2;
    }
    saved = save(main, out, "main_watching.png") && saved;
    main->btnStop()->click();
    QTest::qWait(500);

    // The job editor on that job: its first tab and its save settings.
    {
        // Shown with the folders a prepress department would give, not the temporary ones.
        const jobRef shown = job->clone();
        shown->watchPath = QStringLiteral("/srv/prepress/週刊チラシ");
        shown->stockPath = QStringLiteral("/srv/prepress/ストック");
        shown->saves.front()->savePath = QStringLiteral("/srv/prepress/検版結果");
        windowJob editor;
        editor.constructor({shown}, 0);
        editor.show();
        saved = save(&editor, out, "job_editor.png") && saved;
        if (auto *tabs = editor.findChild<QTabWidget *>(QStringLiteral("panel")))
            tabs->setCurrentIndex(2);
        saved = save(&editor, out, "job_saves.png") && saved;
        editor.close();
    }

    // The saved result page, reduced.
    const QImage result(root.filePath(QStringLiteral("results/チラシ_表面.jpg")));
    saved = !result.isNull() && saveSmall(result.scaledToWidth(480, Qt::SmoothTransformation), out, "result.png") && saved;
    std::printf("result.png %s\n", result.isNull() ? "NOT saved" : "saved");

    // The viewer on the marked page of the same pair, at 50 % over the changes.
    auto engine = std::make_shared<brenkObject>(job->clone(), QStringList{oldFile, newFile}, QStringList{oldFile, newFile});
    if (engine->standby(false))
        for (int64_t page = 0; page < engine->pageCount && engine->error == 0; ++page)
            engine->run(page);
    if (engine->error != 0) {
        std::fprintf(stderr, "inspection failed: %s\n", qPrintable(engine->errorMessage()));
        return 3;
    }
    {
        windowDisplay viewer(engine);
        viewer.show();
        QTest::qWait(300);
        viewer.popRate->setCurrentIndex(viewerZoom::rowOf(0.5));
        QTest::qWait(100);
        viewer.scrollWidth->setValue(viewer.scrollWidth->maximum());
        viewer.scrollHeight->setValue(viewer.scrollHeight->maximum() * 2 / 5);
        saved = save(&viewer, out, "viewer.png") && saved;
        viewer.close();
    }
    main->close();
    delete main;
    return saved ? 0 : 4;
}
