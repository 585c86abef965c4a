// Tests that drive real windows with real key and pointer events: an X display
// of the test's own (Xvfb), xdotool to type and click on it, and, for tests
// that drive the server, the server started on that display with private
// per-user folders.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/types.h>

// True when both Xvfb and xdotool are on the PATH.
bool xToolsInstalled();

// The process ends with the test even when the test is killed.
void endWithTheTest(QProcess &process);

// xdotool run with that environment; its output trimmed, or empty when it did
// not finish in time (then *finished, when given, is false).
QString xdotool(const QStringList &arguments, const QProcessEnvironment &environment, int wait,
                bool *finished = nullptr);

// An Xvfb display on a free number, ended with this object or with the test.
// Needs no Qt application, so it can be started before one is made.
class xDisplay {
public:
    xDisplay() = default;
    xDisplay(const xDisplay &) = delete;
    xDisplay &operator=(const xDisplay &) = delete;
    ~xDisplay() { stop(); }

    // Starts Xvfb and waits for it to name its display; false when it cannot.
    bool start();
    void stop();
    // ":N", or empty before a successful start.
    QString name() const { return display; }
    // For a test program's main, before the application object is made: the
    // program's windows go to this display (the xcb platform) when Xvfb and
    // xdotool are installed and it starts, else offscreen. A run that only
    // lists the tests starts none.
    void serveTheTests(int argc, char **argv);

private:
    pid_t child = 0;
    QString display;
};

// One X display with the server and its per-user folders on it. When Xvfb or
// xdotool is missing or no display starts, missing says why and nothing runs.
class desktop {
public:
    desktop();
    ~desktop();

    // The folder that stands for the user's home: data/, config/, cache/, run/.
    QString homePath() const { return home.path(); }

    // Starts the server and waits for its main window.
    bool startServer();
    // Asks the server to end (SIGTERM) and waits until it has.
    bool endServer();
    // What the server printed, and how it ended if it did.
    QString serverSaid();

    // xdotool on this display; its output, trimmed.
    QString xdo(const QStringList &arguments, int wait = 30000);

    // The id of the shown window of that title, waiting for it to appear. A
    // busy machine may take many seconds to start the server or show a window.
    QString window(const QString &title, int wait = 60000);
    // The id of the shown window of that title now, or empty.
    QString shown(const QString &title) { return shownIds(title).value(0); }
    // The ids of every shown window of that title now.
    QStringList shownIds(const QString &title);
    // Waits until no window of that title is shown.
    bool gone(const QString &title, int wait = 30000);
    // Waits until that window is no longer shown.
    bool closed(const QString &id, const QString &title, int wait = 30000);

    // The window that has the keyboard now.
    QString focused() { return xdo({QStringLiteral("getwindowfocus")}); }
    // Waits until the window has the keyboard: keys sent before that reach the
    // window that had it, whose own shortcuts would answer them.
    bool holdsKeys(const QString &id, int wait = 30000);
    // Gives the window the keyboard, as a click on it or a window manager does
    // when the dialog above it closes; true once it has it.
    bool giveKeys(const QString &id);
    // The title of the system's messages and questions: the product's name.
    static inline const QString messageTitle = QStringLiteral("BRENKLINE2");
    // Waits for a shown message (a question) that takes the keyboard; its id,
    // or empty.
    QString question(int wait = 30000);

    void keys(const QStringList &names);
    void type(const QString &text);
    // A real click at a point of a window, in the window's own pixels.
    void click(const QString &id, int x, int y, int times = 1);

    QString missing;

private:
    xDisplay display;
    QProcess server;
    QTemporaryDir home;
    QProcessEnvironment environment;
};
