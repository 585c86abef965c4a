// Scrolls a real inspection result in the result viewer and prints one JSON
// line of frame times: for each of a few rates, the first frame after the rate
// was chosen, then every frame of scrolling down and across the page by the
// scroll bars, of a Space-drag and of switching between the versions, each
// measured from the step to the end of its paint. Without files it makes its own A4 pair of artwork and inspects
// it, at 600 dpi unless told otherwise; --grab saves the window at the fit and
// at 100 % as PNG pictures. An axis on which the page fits has no scroll
// frames; "paints" counts the canvas's paints at a rate, one per frame.
#include "engine/brenkObject.h"
#include "shared/coreObject.h"
#include "ui/controls/PopupUnity.h"
#include "ui/viewer/displayCanvas.h"
#include "ui/viewer/viewerZoom.h"
#include "ui/viewer/windowDisplay.h"
#include "support/samplePairs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct options {
    // Both paths are empty or both are absolute, since parse accepts no files or exactly two. So
    // main need test only the first before it makes its own pair.
    QString oldFile;
    QString newFile;
    int dpi = 600;
    int width = 1600;    // the window's content area
    int height = 1000;
    // Also the number of drag moves and of version switches. Scrolling goes there and back, so 120
    // gives 240 times for each axis that scrolls.
    int frames = 120;    // per scroll direction and rate
    QString grab;
};

// Fills `into` while it reads, so after a false return it may be half changed. A value option that
// stands last fails its own test for want of a value, falls through to the "--" branch and is
// refused like an unknown one.
bool parse(const QStringList &arguments, options &into)
{
    QStringList files;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const bool hasValue = i + 1 < arguments.size();
        bool number = true;
        if (argument == QLatin1String("--dpi") && hasValue) {
            into.dpi = arguments.at(++i).toInt(&number);
        } else if (argument == QLatin1String("--frames") && hasValue) {
            into.frames = arguments.at(++i).toInt(&number);
        } else if (argument == QLatin1String("--size") && hasValue) {
            const QStringList parts = arguments.at(++i).split(QLatin1Char('x'));
            bool tall = false;
            // Two flags, because toInt overwrites its flag on each call. "1600x900" passes; "1600"
            // leaves the second part empty, which does not convert; "1600x900x2" converts but has
            // three parts.
            into.width = parts.value(0).toInt(&number);
            into.height = parts.value(1).toInt(&tall);
            number = number && tall && parts.size() == 2;
        } else if (argument == QLatin1String("--grab") && hasValue) {
            into.grab = arguments.at(++i);
        } else if (argument.startsWith(QLatin1String("--"))) {
            return false;
        } else {
            files << argument;
        }
        if (!number)
            return false;
    }
    if ((files.size() != 0 && files.size() != 2) || into.dpi < 1 || into.frames < 1 || into.width < 920
        || into.height < 600)
        return false;
    if (files.size() == 2) {
        into.oldFile = QFileInfo(files[0]).absoluteFilePath();
        into.newFile = QFileInfo(files[1]).absoluteFilePath();
    }
    return true;
}

struct frameFigures {
    std::vector<double> times;
};

// Counts the canvas's paints, so every measured frame is known to be one.
class paintCounter : public QObject {
public:
    int paints = 0;
    // Returning false lets the paint go on to the canvas; returning true would swallow it and the
    // frame would never be drawn.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Taken from nanoseconds, because elapsed() counts whole milliseconds only: 1,500,000 ns gives
// 1.5.
double millisecondsOf(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Runs `step`, then the window's pending repaint; the time of both.
template <typename F>
double frame(F step)
{
    // A changed widget as a rule only posts a request to be repainted. Sending the posted events
    // here makes that paint run before the clock is read, without entering the event loop, where
    // timers and other input would be timed too.
    QElapsedTimer timer;
    timer.start();
    step();
    QCoreApplication::sendPostedEvents();
    return millisecondsOf(timer);
}

// Sorts a copy, so the caller's times stay in the order they were taken. With no times each figure
// is 0.
QJsonObject summary(const frameFigures &figures)
{
    std::vector<double> sorted = figures.times;
    std::sort(sorted.begin(), sorted.end());
    const auto at = [&](double fraction) {
        // The index is cut to a whole number and held to the last element. With 240 times the
        // median is element 120 and the 95th percentile element 228, counted from 0.
        return sorted.empty() ? 0.0 : sorted[std::min(sorted.size() - 1, size_t(fraction * double(sorted.size())))];
    };
    return QJsonObject{{QStringLiteral("frames"), qint64(sorted.size())},
                       {QStringLiteral("median_ms"), at(0.5)},
                       {QStringLiteral("p95_ms"), at(0.95)},
                       {QStringLiteral("max_ms"), sorted.empty() ? 0.0 : sorted.back()}};
}

// Scrolls one bar from its start by steps that cross the whole range in
// `frames` frames, then back.
void scrollAlong(QScrollBar *bar, int frames, frameFigures &figures)
{
    // The repaint from going back to the start is delivered here, outside the clock; otherwise the
    // first timed step would pay for it.
    bar->setValue(0);
    QCoreApplication::sendPostedEvents();
    // A maximum of 3000 over 120 frames gives steps of 25. When the range is shorter than the
    // frame count the division gives 0, and the lower bound of 1 keeps the bar moving.
    const int step = std::max(1, bar->maximum() / frames);
    for (int i = 0; i < frames && bar->maximum() > 0; ++i)
        figures.times.push_back(frame([&] { bar->setValue(bar->value() + step); }));
    for (int i = 0; i < frames && bar->maximum() > 0; ++i)
        figures.times.push_back(frame([&] { bar->setValue(bar->value() - step); }));
}

// A Space-drag across the canvas: one frame per mouse move of 8 pixels.
void dragAcross(windowDisplay &window, int frames, frameFigures &figures)
{
    QWidget *canvas = window.display;
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(canvas, &space);
    // Ten pixels inside the bottom right corner, since the moves go up and to the left and this
    // leaves them the longest way.
    const QPoint start(canvas->width() - 10, canvas->height() - 10);
    QMouseEvent press(QEvent::MouseButtonPress, start, canvas->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &press);
    QPoint at = start;
    for (int i = 0; i < frames; ++i) {
        // Past the top or left edge the pointer starts again from the corner. From y = 990, 123
        // moves reach 6, and the next would give -2, so that move jumps back to 990 and is timed
        // like the others.
        at -= QPoint(8, 8);
        if (at.x() < 0 || at.y() < 0)
            at = start;
        figures.times.push_back(frame([&] {
            QMouseEvent move(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(canvas, &move);
        }));
    }
    // The button goes up before the Space key does, so the drag ends while the key that began it
    // is still held.
    QMouseEvent release(QEvent::MouseButtonRelease, at, canvas->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &release);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(canvas, &up);
}

// The highest value since the process began, so it covers the inspection as well as the viewer.
// Linux gives ru_maxrss in KiB.
long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before the QApplication, which picks its platform plugin as it is constructed. A
    // platform already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    options given;
    // The exit codes differ: 64 for the command line, 1 for files and folders that could not be
    // made, 2 for an inspection that ended in an error.
    if (!parse(app.arguments(), given)) {
        std::fprintf(stderr, "usage: brenk_viewer_bench [OLD NEW] [--dpi N] [--size WxH] [--frames N] [--grab DIR]\n");
        return 64;
    }
    QTemporaryDir data;
    if (!data.isValid())
        return 1;
    // The location is set first, so it is in place when the core object is constructed. The folder
    // and a generated pair in it are deleted when `data` goes out of scope.
    coreObject::setApplicationDataLocation(data.path());
    core() = std::make_shared<coreObject>();
    if (given.oldFile.isEmpty()) {
        given.oldFile = QDir(data.path()).filePath(QStringLiteral("artwork_old.pdf"));
        given.newFile = QDir(data.path()).filePath(QStringLiteral("artwork_new.pdf"));
        if (!writeArtworkPdf(given.oldFile, false) || !writeArtworkPdf(given.newFile, true))
            return 1;
    }
    if (!given.grab.isEmpty() && !QDir().mkpath(given.grab))
        return 1;

    // A clone, so the header setting and the resolution do not change the preset itself.
    const jobRef job = core()->samplePresets.at(0)->clone();
    job->headerVisible = true;
    auto engine = std::make_shared<brenkObject>(job, QStringList{given.oldFile, given.newFile},
                                                QStringList{given.oldFile, given.newFile});
    // Set after construction: the job's own range stops at 300 dpi.
    engine->job->pdfResolution = given.dpi;
    QElapsedTimer inspection;
    inspection.start();
    // The time includes standby as well as the pages, and the first page that leaves an error ends
    // the loop.
    if (engine->standby(false))
        for (int64_t page = 0; page < engine->pageCount && engine->error == 0; ++page)
            engine->run(page);
    const double inspectSeconds = millisecondsOf(inspection) / 1000;
    if (engine->error != 0) {
        std::fprintf(stderr, "inspection failed: %s\n", qPrintable(engine->errorMessage()));
        return 2;
    }
    QJsonArray differences;
    // The cast picks the qint64 constructor of the JSON value; a plain int64_t is a different type
    // on 64-bit Linux and would be ambiguous.
    for (const int64_t count : engine->differentList)
        differences.append(qint64(count));

    QElapsedTimer opening;
    opening.start();
    windowDisplay window(engine);
    // Read right after the constructor, so showing, resizing and the first paint are not part of
    // it.
    const double openMs = millisecondsOf(opening);
    window.setWindowState(Qt::WindowNoState);
    window.show();
    // The menu bar's height is added so that the content area gets the size asked for: 1000 with a
    // bar of 25 makes a window 1025 high.
    window.resize(given.width, given.height + window.menuBar()->height());
    QCoreApplication::processEvents();
    paintCounter counter;
    // Installed after the opening events have run, so their paints are not counted.
    window.display->installEventFilter(&counter);

    const QSize page = window.pageLayers().empty() ? QSize() : window.pageLayers()[0].size();
    const double fit = window.getJustRate();
    std::vector<double> rates = {fit};
    // A fixed rate equal to the fit is left out. It would be measured twice, and its second result
    // would replace the first under the same key.
    for (double rate : {0.2, 0.5, 1.0, 3.0})
        if (rate != fit)
            rates.push_back(rate);
    QJsonObject byRate;
    for (double rate : rates) {
        frameFigures along, across, drag, swaps;
        // The count runs on through all rates, so each rate takes a difference. With 120 frames
        // and both axes scrolling, 1 + 240 + 240 + 120 + 120 = 721 frames are timed at a rate.
        const int before = counter.paints;
        const double first = frame([&] { window.popRate->setCurrentIndex(viewerZoom::rowOf(rate)); });
        scrollAlong(window.scrollHeight, given.frames, along);
        scrollAlong(window.scrollWidth, given.frames, across);
        dragAcross(window, given.frames, drag);
        // The alternation's switch between the versions, one frame a switch.
        for (int i = 0; i < given.frames; ++i)
            swaps.times.push_back(frame([&] { window._menuItem_change_Action(); }));
        const int paints = counter.paints - before;
        // Comes after the paints are counted, because the move to the middle of the page and the
        // grab itself can paint again. If the fit is exactly 1.0, only the fit picture is written.
        if (!given.grab.isEmpty() && (rate == fit || rate == 1.0)) {
            window.scrollHeight->setValue(window.scrollHeight->maximum() / 2);
            window.scrollWidth->setValue(window.scrollWidth->maximum() / 2);
            QCoreApplication::sendPostedEvents();
            window.grab().save(QDir(given.grab).filePath(rate == fit ? QStringLiteral("viewer_fit.png")
                                                                      : QStringLiteral("viewer_100.png")));
        }
        byRate.insert(viewerZoom::rateText(rate),
                      QJsonObject{{QStringLiteral("first_ms"), first},
                                  {QStringLiteral("paints"), paints},
                                  {QStringLiteral("scroll_down"), summary(along)},
                                  {QStringLiteral("scroll_across"), summary(across)},
                                  {QStringLiteral("drag"), summary(drag)},
                                  {QStringLiteral("switch"), summary(swaps)}});
    }
    window.close();

    const QJsonObject line{{QStringLiteral("dpi"), given.dpi},
                           {QStringLiteral("page_px"), QStringLiteral("%1x%2").arg(page.width()).arg(page.height())},
                           {QStringLiteral("canvas_px"), QStringLiteral("%1x%2")
                                                             .arg(window.display->width())
                                                             .arg(window.display->height())},
                           {QStringLiteral("differences"), differences},
                           {QStringLiteral("inspect_s"), inspectSeconds},
                           {QStringLiteral("open_ms"), openMs},
                           {QStringLiteral("fit"), viewerZoom::rateText(fit)},
                           {QStringLiteral("rates"), byRate},
                           {QStringLiteral("peak_rss_kb"), qint64(peakKilobytes())}};
    // Compact form has no line breaks, which keeps the result to one line.
    std::printf("%s\n", QJsonDocument(line).toJson(QJsonDocument::Compact).constData());
    return 0;
}
