#pragma once

#include "ui/preset/dropFileSource.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class CanvasUnity;
class LabelUnity;
class PushButtonUnity;
class QFileDialog;
class QStackedWidget;

// The frame of a file slot that takes the drops: a grey box whose border is
// 2 pixels wide while an accepted drag lies over it.
class dropContainer_rectDrop : public QWidget {
    Q_OBJECT
public:
    explicit dropContainer_rectDrop(QWidget *parent = nullptr);

    int borderWidth() const { return border; }
    void setBorderWidth(int width);

signals:
    void DragEnter(QDragEnterEvent *event);
    void DragExit();
    void DropObject(QDropEvent *event);

protected:
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    int border = 1;
};

// One input file of a manual inspection: the user drops a PDF or TIFF file on
// it, picks one with "参照", or the window registers one from the stock
// picker. Empty it shows a hint; registered it shows the file's icon, name,
// modification time and path. It checks nothing about the file but the type
// of a drop; the window reads file() when it starts a run.
class dropContainer : public QWidget, public dropFileSource {
    Q_OBJECT
public:
    explicit dropContainer(QWidget *parent = nullptr);

    QString title() const { return ptitle; }
    void setTitle(const QString &text);
    // The registered file's native path; empty until one is registered.
    QString file() const override { return pfile; }
    void setFile(const QString &path);

    // The window that holds the slot, named as the dialog owner while the
    // browse dialog is open.
    QPointer<QWidget> selfWindow;

    // Runs the browse dialog over the slot's window and gives the chosen path
    // (empty when cancelled). By default the house's own file dialog; tests
    // may answer in place of the user.
    std::function<QString(QFileDialog &dialog)> runBrowseDialog;

    LabelUnity *texTitle = nullptr;
    dropContainer_rectDrop *rectDrop = nullptr;
    QStackedWidget *panel = nullptr;
    LabelUnity *texOther = nullptr;
    LabelUnity *texHeader[2] = {};
    LabelUnity *texPath = nullptr;
    CanvasUnity *canIcon = nullptr;
    LabelUnity *texName = nullptr;
    LabelUnity *texDate = nullptr;
    PushButtonUnity *btnPath = nullptr;

    void btnPath_Action();
    // The file-type name of a dropped path that the slot takes: the PDF or
    // the TIFF type by extension in any letter case; empty for anything else.
    static QString droppedFileType(const QString &path);

    static constexpr int designWidth = 750;
    static constexpr int designHeight = 80;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void rectDrop_DragEnter(QDragEnterEvent *event);
    void rectDrop_DragExit();
    void rectDrop_DropObject(QDropEvent *event);
    void placeControls();

    QString pfile;
    QString ptitle;
};
