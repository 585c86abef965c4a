// Opens the main window on a day's log of many entries, appends entries as
// the watch loop does (each also to the end of the log file, on the disk of
// TMPDIR) and scrolls the list, timing each step up to the end of the list's
// paint, and prints one JSON line of the figures.
#include "settings/settingsIO.h"
#include "shared/coreObject.h"
#include "shared/dateText.h"
#include "platform/font/houseFont.h"
#include "ui/controls/ListUnity.h"
#include "ui/watch/windowWatch.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct figures {
    double median, p95, slowest;
};

figures summary(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    if (ms.empty())
        return {0, 0, 0};
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 95 / 100)], ms.back()};
}

int option(const QStringList &arguments, const QString &name, int fallback)
{
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1].toInt() : fallback;
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerHouseFont();
    const QStringList arguments = app.arguments();
    const int entries = option(arguments, QStringLiteral("--entries"), 100000);
    const int appends = option(arguments, QStringLiteral("--appends"), 1000);
    const int scrolls = option(arguments, QStringLiteral("--scrolls"), 500);

    QTemporaryDir data;
    coreObject::setApplicationDataLocation(data.path());
    core() = std::make_shared<coreObject>();
    core()->config->logDate = 1;
    const QString today = dateString(QDateTime::currentDateTime());
    for (int i = 0; i < entries; ++i) {
        auto entry = std::make_shared<logObject>();
        entry->date = today;
        entry->job = QStringLiteral("週刊誌");
        entry->message = QStringLiteral("[P%1_v2] 検版完了").arg(i, 5, 10, QLatin1Char('0'));
        entry->error = i % 7 == 0;
        entry->output = true;
        core()->logs.push_back(entry);
    }
    // The day's log is in its file too, as the start-up found it, so each append
    // goes to the end of a file of that many lines.
    settingsIO().logOutput(core()->logs, core()->config, QString());
    const qint64 fileBytes = QFileInfo(QDir(core()->applicationDateFolder()).filePath(
                                           QString::fromLatin1(settingsIO::logFileName)))
                                 .size();

    QElapsedTimer clock;
    // The log file's own share of an append: one line to the end of the file and
    // onto the disk, through the store as the window calls it.
    std::vector<double> fileMs;
    {
        settingsIO store;
        auto entry = std::make_shared<logObject>();
        entry->job = QStringLiteral("週刊誌");
        entry->message = QStringLiteral("[file] 検版完了");
        for (int i = 0; i < appends; ++i) {
            clock.restart();
            store.logAppend(entry, QString());
            fileMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        settingsIO().logOutput(core()->logs, core()->config, QString());
    }

    clock.restart();
    auto *window = new windowWatch;
    window->resize(1280, 900);
    window->show();
    QCoreApplication::processEvents();
    ListUnity *list = window->listLog();
    list->viewport()->repaint();
    const double openMs = double(clock.nsecsElapsed()) / 1e6;

    std::vector<double> appendMs;
    for (int i = 0; i < appends; ++i) {
        clock.restart();
        window->appendLog(QStringLiteral("週刊誌"), QStringLiteral("[new%1] 検版完了").arg(i), i % 5 == 0, true);
        list->viewport()->repaint();
        appendMs.push_back(double(clock.nsecsElapsed()) / 1e6);
    }

    std::vector<double> scrollMs;
    QScrollBar *bar = list->verticalScrollBar();
    QRandomGenerator random(7);
    for (int i = 0; i < scrolls; ++i) {
        // Alternately a line step and a jump anywhere in the list.
        const int target = i % 2 == 0 ? std::max(bar->minimum(), bar->value() - 1)
                                      : int(random.bounded(bar->maximum() + 1));
        clock.restart();
        bar->setValue(target);
        list->viewport()->repaint();
        scrollMs.push_back(double(clock.nsecsElapsed()) / 1e6);
    }

    const figures a = summary(appendMs), f = summary(fileMs), s = summary(scrollMs);
    std::printf("{\"entries\": %d, \"log_file_bytes\": %lld, \"rows\": %d, \"open_ms\": %.1f, "
                "\"append_ms\": {\"median\": %.2f, \"p95\": %.2f, \"slowest\": %.2f}, "
                "\"file_append_ms\": {\"median\": %.2f, \"p95\": %.2f, \"slowest\": %.2f}, "
                "\"scroll_ms\": {\"median\": %.2f, \"p95\": %.2f, \"slowest\": %.2f}}\n",
                entries, static_cast<long long>(fileBytes), list->topLevelItemCount(), openMs,
                a.median, a.p95, a.slowest, f.median, f.p95, f.slowest, s.median, s.p95, s.slowest);
    delete window;
    return 0;
}
