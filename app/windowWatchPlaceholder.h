#pragma once

#include <QMainWindow>

class CanvasUnity;
class LabelUnity;
class QPlainTextEdit;

// The main window until the watch window takes its place: the banner, the
// version, the processing log read at start-up, and the About and preferences
// items of the main window's menu bar. Closing it writes the log file,
// releases the single-instance lock and ends the program, as the watch window's
// close does.
class windowWatchPlaceholder : public QMainWindow {
    Q_OBJECT
public:
    explicit windowWatchPlaceholder(QWidget *parent = nullptr);

    LabelUnity *texVersion() const { return version; }
    QPlainTextEdit *listLog() const { return log; }
    // The outcome of the last log write at close: 0, or the settings store's code.
    int64_t logWriteError() const { return writeError; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void menuItem_info_Action();
    void menuItem_config_Action();
    void showLog();

    CanvasUnity *banner = nullptr;
    LabelUnity *version = nullptr;
    QPlainTextEdit *log = nullptr;
    int64_t writeError = 0;
};
