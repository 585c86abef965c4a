#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

class CanvasUnity;
class LabelUnity;
class QFrame;
class progressWheel;

// One input of a running inspection in the run monitor: its title ("旧版" or
// "新版"), name, modification date and path, and a thumbnail of the page in
// work, with a spinning wheel in its place while there is no picture. It only
// shows what it is given. Its controls are laid out for any width from the
// 600-pixel design, the thumbnail keeping to the right edge.
class statusContainer : public QWidget {
    Q_OBJECT
public:
    explicit statusContainer(QWidget *parent = nullptr);

    // The file shown (a native path), empty before the first set. Setting it
    // reads the name and the modification date again; a file that is gone
    // shows its name with an empty date.
    QString file() const { return pfile; }
    void setFile(const QString &path);
    QString title() const { return ptitle; }
    void setTitle(const QString &text);
    // Fitted into the thumbnail; a null picture shows the waiting wheel.
    void setPicture(const QImage &picture);
    // Shown at once, without waiting for the event loop.
    void setPath(const QString &text);

    CanvasUnity *canImage() const { return image; }
    progressWheel *wheel() const { return wheelControl; }
    LabelUnity *texTitle() const { return titleLabel; }
    LabelUnity *texName() const { return nameLabel; }
    LabelUnity *texDate() const { return dateLabel; }
    LabelUnity *texPath() const { return pathLabel; }
    LabelUnity *texOther(int index) const { return index == 0 || index == 1 ? otherLabels[index] : nullptr; }
    QFrame *Separator6() const { return separator; }
    // The thumbnail's frame in panel coordinates.
    QRect thumbnailFrame() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void CreateControls();
    void placeControls();

    QString pfile;
    QString ptitle;

    CanvasUnity *image = nullptr;
    progressWheel *wheelControl = nullptr;
    LabelUnity *titleLabel = nullptr;
    LabelUnity *nameLabel = nullptr;
    LabelUnity *dateLabel = nullptr;
    LabelUnity *pathLabel = nullptr;
    QFrame *separator = nullptr;
    LabelUnity *otherLabels[2] = {};
};
