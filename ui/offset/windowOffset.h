#pragma once

#include "shared/jobObject.h"
#include "ui/controls/LabelUnity.h"
#include "ui/controls/TextFieldUnity.h"
#include "ui/offset/pagePreviews.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <functional>
#include <map>

class CheckBoxUnity;
class GroupBoxUnity;
class PushButtonUnity;
class QLabel;
class QProgressBar;
class UpDownArrowsUnity;
class referencePoints;

class windowOffset_texOffset : public TextFieldUnity {
    Q_OBJECT
public:
    using TextFieldUnity::TextFieldUnity;
};

class windowOffset_texAfter : public TextFieldUnity {
    Q_OBJECT
public:
    using TextFieldUnity::TextFieldUnity;
};

class windowOffset_texOther : public LabelUnity {
    Q_OBJECT
public:
    using LabelUnity::LabelUnity;
};

// The preview canvas: the window paints it and takes its presses and drags.
class windowOffset_display : public QWidget {
    Q_OBJECT
public:
    explicit windowOffset_display(QWidget *parent = nullptr);

signals:
    void Paint(QPainter &painter);
    void MouseDown(int x, int y);
    void MouseDrag(int x, int y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
};

// The window "基準位置の微調整": a job's reference point and reference offset
// in millimetres, set by dragging the moving page over the base page or by
// typing, over previews of one page of the old and the new file. It edits a
// clone; `result` holds it after OK and is null otherwise.
class windowOffset : public QDialog {
    Q_OBJECT
public:
    explicit windowOffset(QWidget *parent = nullptr);
    ~windowOffset() override;

    // files: the old version's file first, the new version's second; either
    // may be empty. Builds and opens the window; the caller then shows it modally.
    void constructor(const jobRef &job, const QStringList &files);

    jobRef result;

    // How the window shows its messages; the house dialog unless replaced.
    // icon is MessageDialogUnity's (1 caution, 2 stop).
    std::function<void(QWidget *parent, const QString &message, int icon)> showMessage;
    // Who shows the About window from the window's information command; none here.
    static void setAboutOpener(std::function<void(QWidget *parent)> opener);

    // The window's size and place before it is maximised, for a screen.
    static QRect openingGeometry(QSize screen, QSize current);

    // Handlers, public so that a test can press them as the user would.
    void btnCommit_Action();
    void btnClose_Action();
    void pageOperation(int64_t page);
    void pageChange(int64_t page);
    void arrowPage_Up();
    void arrowPage_Down();
    void texPage_KeyDown(int key);
    void checkImage_Action();
    void texImage_Click();
    bool _menuItem_info_Action();
    bool _menuItem_close_Action();
    void display_MouseDown(int x, int y);
    void display_MouseDrag(int x, int y);

    double getJustRate() const;

    // State the preview and the input share.
    const std::vector<previewPage> &images() const { return images_; }
    const std::vector<int64_t> &dpis() const { return dpis_; }
    double imageScale() const { return imageScale_; }
    int64_t pageCount() const { return pageCount_; }
    const jobRef &editedJob() const { return job; }

    windowOffset_display *display;
    GroupBoxUnity *GroupBoxUnity1, *GroupBoxUnity2, *GroupBoxUnity3;
    std::array<windowOffset_texOffset *, 2> texOffset{};
    std::array<windowOffset_texAfter *, 2> texAfter{};
    std::map<int, windowOffset_texOther *> texOther;
    referencePoints *refPoint;
    PushButtonUnity *btnCommit, *btnClose;
    QWidget *canPage, *canPrev;
    LabelUnity *texLastpage;
    TextFieldUnity *texPage;
    UpDownArrowsUnity *arrowPage;
    CheckBoxUnity *checkImage;
    LabelUnity *texImage;
    QProgressBar *wheel;
    QLabel *Label1;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void placeControls();
    void Event_Open();
    void offsetUpdate();
    void texOffset_TextChange(int index);
    void refPoint_Clicked();
    void display_Paint(QPainter &painter);
    std::vector<previewPage> getPageImages(int64_t page);
    std::vector<int64_t> getPageDpis(int64_t page);
    const QImage &scaledPicture(size_t index, QSize size);

    jobRef job;
    QStringList files;
    int64_t pageCount_ = 0;
    QSizeF rectDefault;
    std::vector<int64_t> dpis_;
    double imageScale_ = 0;
    std::vector<previewPage> images_;
    // Resolutions found while the pages were loaded, so that a page change
    // reads each file once.
    std::vector<int64_t> loadedDpis_;
    int64_t moveX = 0, moveY = 0;
    // Page pictures at their drawn size, made again when the size changes.
    std::array<QImage, 2> scaled_;
};

// Opens the editor modally on a job and the two files and gives back the
// edited copy, or null when it was not confirmed.
jobRef openOffsetEditor(QWidget *parent, const jobRef &job, const QStringList &files);
