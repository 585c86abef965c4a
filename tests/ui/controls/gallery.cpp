// Shows every house control and two message dialogs with Japanese text and
// saves screenshots into the folder given (default "."): gallery.png,
// dialog_notice.png, dialog_confirm.png. Run it under a display, e.g.
//   xvfb-run -a -s "-screen 0 1600x1200x24" build/bin/controls_gallery /tmp/shots
#include "ui/controls/BevelButtonUnity.h"
#include "ui/controls/CanvasUnity.h"
#include "ui/controls/CheckBoxUnity.h"
#include "ui/controls/GroupBoxUnity.h"
#include "ui/controls/LabelUnity.h"
#include "ui/controls/ListUnity.h"
#include "ui/controls/MessageDialogUnity.h"
#include "ui/controls/PopupUnity.h"
#include "ui/controls/PushButtonUnity.h"
#include "ui/controls/RadioButtonUnity.h"
#include "ui/controls/TextFieldDrag.h"
#include "ui/controls/TextFieldUnity.h"
#include "ui/controls/UpDownArrowsUnity.h"
#include "platform/font/houseFont.h"
#include "ui/menus/menuDisplay_windows.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QTimer>

namespace {

// Draws a 400 x 300 page with a red frame 20 pixels in from each edge. It is wider than it is
// tall, so a square canvas that fits it has to leave margins above and below.
pictureRef samplePage()
{
    auto page = std::make_shared<QImage>(400, 300, QImage::Format_ARGB32_Premultiplied);
    page->fill(Qt::white);
    QPainter painter(page.get());
    painter.setPen(QPen(Qt::red, 6));
    painter.drawRect(20, 20, 360, 260);
    painter.setFont(QFont(houseFontFamily, 48));
    painter.setPen(Qt::black);
    painter.drawText(page->rect(), Qt::AlignCenter, QStringLiteral("新版"));
    return page;
}

// Makes a control as a child of parent, which then owns it, and puts it at a fixed place. The
// requires test compiles the setText call only for types that have one, so controls without a text
// can be placed by the same function.
template <class T>
T *place(QWidget *parent, int x, int y, int w, int h, const QString &text = QString())
{
    auto *control = new T(parent);
    control->setGeometry(x, y, w, h);
    if constexpr (requires { control->setText(text); })
        if (!text.isEmpty())
            control->setText(text);
    return control;
}

// Shows a message dialog, saves its picture to file and closes it again. The Cancel button is
// visible only when confirmation is true.
void showDialog(const QString &file, const QString &message, int icon, bool confirmation)
{
    MessageDialogUnity dialog;
    dialog.Message = message;
    dialog.Icon = icon;
    dialog.CancelButton.Visible = confirmation;
    // Set before ShowDialog, because nothing after that call runs until the dialog is closed, and
    // this timer is what closes it. The 300 ms leave the dialog time to appear. The file name is
    // captured by value.
    QTimer::singleShot(300, [file] {
        QWidget *shown = QApplication::activeModalWidget();
        shown->grab().save(file);
        shown->close();
    });
    dialog.ShowDialog(nullptr);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    registerHouseFont();
    // QApplication has already removed the options it knows from argv, so argv[1] is the folder
    // even when one such as -platform came before it.
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    // Creates the output folder itself, with any missing parents; saving a picture does not create
    // folders.
    out.mkpath(QStringLiteral("."));

    QMainWindow mainWindow;
    mainWindow.setWindowTitle(QStringLiteral("ハウスコントロール"));
    auto *central = new QWidget;
    // The controls are placed by absolute coordinates and no layout moves them, so the area has a
    // fixed size that holds them all.
    central->setFixedSize(720, 560);
    mainWindow.setCentralWidget(central);
    QWidget &window = *central;
    houseMenuBar *bar = getMenuDisplay_windows();
    houseMenuBar::install(&mainWindow, bar);

    place<LabelUnity>(&window, 20, 14, 400, 20, QStringLiteral("検版ジョブの監視を開始します（ラベル 11pt）"));
    place<BevelButtonUnity>(&window, 20, 44, 140, 34, QStringLiteral("監視開始"));
    auto *pressed = place<BevelButtonUnity>(&window, 170, 44, 140, 34, QStringLiteral("検査結果"));
    place<PushButtonUnity>(&window, 320, 44, 135, 34, QStringLiteral("閉じる"));
    auto *popup = place<PopupUnity>(&window, 470, 48, 200, 26);
    popup->addItems({QStringLiteral("標準"), QStringLiteral("厳密"), QStringLiteral("あいまい")});

    place<CheckBoxUnity>(&window, 20, 92, 20, 20);
    place<LabelUnity>(&window, 40, 92, 300, 20, QStringLiteral("処理後に旧版を移動する"));
    place<RadioButtonUnity>(&window, 20, 118, 20, 20)->setChecked(true);
    place<LabelUnity>(&window, 40, 118, 120, 20, QStringLiteral("ファイル名"));
    place<RadioButtonUnity>(&window, 170, 118, 20, 20);
    place<LabelUnity>(&window, 190, 118, 120, 20, QStringLiteral("更新日"));

    place<TextFieldUnity>(&window, 20, 148, 250, 24, QStringLiteral("検版ジョブ１"));
    place<TextFieldDrag>(&window, 280, 148, 60, 24, QStringLiteral("12"));
    place<UpDownArrowsUnity>(&window, 344, 148, 16, 24);
    auto *small = place<LabelUnity>(&window, 370, 150, 300, 20, QStringLiteral("ページ（小 10pt）"));

    auto *group = place<GroupBoxUnity>(&window, 20, 186, 330, 120);
    group->setTitle(QStringLiteral("保存設定"));
    // Coordinates inside the group count from its own corner: (14, 30) here is (34, 216) in the
    // window, as the group stands at (20, 186).
    place<LabelUnity>(group, 14, 30, 300, 20, QStringLiteral("保存先: /home/user/結果"));
    place<LabelUnity>(group, 14, 56, 300, 20, QStringLiteral("形式: TIFF・JPEG・PDF"));

    auto *list = place<ListUnity>(&window, 20, 320, 420, 220);
    list->setHeaderLabels({QStringLiteral("ジョブ名"), QStringLiteral("監視フォルダ")});
    list->setRootIsDecorated(false);
    // The names are plain UTF-8 literals, hence fromUtf8. Each item adds itself to the list on
    // construction, and the list then owns it.
    for (const auto &[name, folder] : {std::pair{"ポスター", "/srv/監視/ポスター"}, std::pair{"チラシ", "/srv/監視/チラシ"},
                                       std::pair{"パッケージ", "/srv/監視/箱"}})
        new QTreeWidgetItem(list, {QString::fromUtf8(name), QString::fromUtf8(folder)});
    list->setCurrentItem(list->topLevelItem(1));
    list->setColumnWidth(0, 150);

    place<LabelUnity>(&window, 470, 186, 200, 20, QStringLiteral("サムネイル（合わせる）"));
    auto *thumb = place<CanvasUnity>(&window, 470, 210, 125, 125);
    auto *icon = place<CanvasUnity>(&window, 610, 210, 40, 40);

    // Opening gives each control its house font and the size its class starts with, so small takes
    // its step 2 only afterwards.
    openHouseControls(&window);
    small->size(2);
    pressed->push();
    // The two canvases show both ways of drawing: the page is scaled by 125 / 400 to fit, while
    // the 32 x 32 icon is drawn at its own size in a 40 x 40 area.
    thumb->draw(samplePage(), true);
    auto iconPicture = std::make_shared<QImage>(32, 32, QImage::Format_ARGB32_Premultiplied);
    iconPicture->fill(QColor(60, 120, 200));
    icon->draw(iconPicture, false);

    mainWindow.show();
    // Runs once the event loop has had time to show the window. The captured locals stay alive,
    // because main does not leave app.exec before the quit at the end of this function.
    QTimer::singleShot(300, [&] {
        mainWindow.grab().save(out.filePath(QStringLiteral("gallery.png")));
        QMenu *show = bar->Child(QStringLiteral("ShowMenu"))->menu();
        // popup returns at once, unlike exec, so both menus can be open together; processEvents
        // then lets them lay out and paint before they are grabbed.
        show->popup(mainWindow.mapToGlobal(QPoint(120, 30)));
        QMenu *image = bar->Lookup(QStringLiteral("menuItem_image"))->menu();
        image->popup(mainWindow.mapToGlobal(QPoint(300, 30)));
        QApplication::processEvents();
        show->grab().save(out.filePath(QStringLiteral("menu_show.png")));
        image->grab().save(out.filePath(QStringLiteral("menu_image.png")));
        // Both menus are closed, the last opened first, before a dialog needs the input that an
        // open popup holds.
        image->close();
        show->close();
        // Each call waits for its dialog to close, so the two dialogs never overlap and
        // activeModalWidget finds the right one.
        showDialog(out.filePath(QStringLiteral("dialog_notice.png")),
                   QStringLiteral("保存先フォルダが見つかりません"), MessageDialogUnity::GraphicsStop, false);
        showDialog(out.filePath(QStringLiteral("dialog_confirm.png")),
                   QStringLiteral("選択したジョブを削除しますか？"), MessageDialogUnity::GraphicsCaution, true);
        app.quit();
    });
    return app.exec();
}
