#pragma once

#include <QApplication>

// The server's application object. programMain runs the start: the file-type
// sets, the version data and the default menu bar, then the opening (the
// single-instance lock and the application state), the start-up window and
// the event loop, and at the end the closing.
class App : public QApplication {
    Q_OBJECT
public:
    App(int &argc, char **argv);

    // The whole run; the program's exit code.
    int programMain();

    // Gives the application object its version data, Japanese as its language
    // and its default menu bar.
    void startApplication();
    // Takes the single-instance lock, then makes the application state. False
    // when another server holds the lock: nothing has been made or touched,
    // and the caller ends at once without a message.
    bool Event_Open();
    // Gives the lock back if it is still held.
    void Event_Close();
};

// Gives the watch window the shell's About and preferences windows, pictures,
// version and single-instance lock, and the parameter panels their offset editor.
void installWatchServices();

// The application object, typed; null before it exists.
App *theApp();
