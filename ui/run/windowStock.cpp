/*
 * Runs a modal dialog with two stock panels side by side, for the old and the new file, and gives
 * back their two paths. pick() drives it: it creates the window, calls constructor() to fill and
 * pair the panels, runs the dialog and reads result(). The paths start as two empty strings and
 * are taken from the panels only on OK, so another way of closing yields no files. The check box
 * sets or clears the panels' links to each other, by which a job choice is mirrored.
 */
#include "ui/run/windowStock.h"

#include "shared/coreObject.h"
#include "ui/controls/CheckBoxUnity.h"
#include "ui/controls/LabelUnity.h"
#include "ui/controls/PushButtonUnity.h"
#include "ui/controls/dialogKeys.h"
#include "ui/controls/houseControl.h"
#include "ui/menus/houseMenuBar.h"
#include "ui/menus/menuDefault_macintosh.h"
#include "ui/run/stockContainer.h"

#include <QKeyEvent>

#include <algorithm>

windowStock::windowStock(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint)
{
    Layout();
    CreateControls();
    AddMenuHandlers();
    Event_Open();
    pfiles = {QString(), QString()};
}

void windowStock::Layout()
{
    houseMenuBar::install(this, getMenuDefault_macintosh());
    setWindowTitle(QStringLiteral("ストックファイルの選択"));
    setMinimumSize(800, 500);
    setMaximumSize(32000, 32000);
    resize(960, 680);
    setModal(true);
}

void windowStock::CreateControls()
{
    linkBox = new CheckBoxUnity(this);
    linkBox->setObjectName(QStringLiteral("checkLink"));
    // Ticked before the signal is connected: checkLink_Action uses both panels, which do not exist
    // yet at this point.
    linkBox->setChecked(true);
    linkBox->setFocusPolicy(Qt::NoFocus);
    connect(linkBox, &QCheckBox::toggled, this, &windowStock::checkLink_Action);

    commitButton = new PushButtonUnity(this);
    commitButton->setObjectName(QStringLiteral("btnCommit"));
    commitButton->setText(QStringLiteral("OK"));
    commitButton->setFocusPolicy(Qt::NoFocus);
    connect(commitButton, &QPushButton::clicked, this, &windowStock::btnCommit_Action);

    const char *names[2] = {"beforeContainer", "afterContainer"};
    for (int i = 0; i < 2; ++i) {
        panels[i] = new stockContainer(this);
        panels[i]->setObjectName(QLatin1String(names[i]));
    }

    linkLabel = new LabelUnity(this);
    linkLabel->setObjectName(QStringLiteral("texLink"));
    linkLabel->setText(QStringLiteral("検版ジョブを連動"));
    connect(linkLabel, &LabelUnity::Open, this, [this] { linkLabel->size(2); });
    connect(linkLabel, &LabelUnity::Click, this, &windowStock::texLink_Click);
    linkLabel->captionOf(linkBox);

    openHouseControls(this);
    placeControls();
}

void windowStock::AddMenuHandlers()
{
    houseMenuBar::bind(this, QStringLiteral("menuItem_close"), [this] { _menuItem_close_Action(); });
    houseMenuBar::bind(this, QStringLiteral("menuItem_info"), [this] { _menuItem_info_Action(); });
}

void windowStock::Event_Open()
{
    // The dialogs' shared bar is taken off when the window opens: it shows none.
    houseMenuBar::install(this, nullptr);
}

bool windowStock::_menuItem_close_Action()
{
    pfiles = {QString(), QString()};
    reject();
    return true;
}

bool windowStock::_menuItem_info_Action()
{
    if (dialogAboutOpener())
        dialogAboutOpener()(this);
    return true;
}

void windowStock::constructor()
{
    controllsUpdate();
}

// The empty list stands in when there is no core, so the panels are still titled, emptied and
// paired. The pairing does not ask the check box; it matches the ticked state the box starts with.
void windowStock::controllsUpdate()
{
    static const std::vector<jobRef> noJobs;
    const std::vector<jobRef> &jobs = core() ? core()->jobs : noJobs;
    panels[0]->setTitle(QStringLiteral("旧版"));
    panels[0]->setJobs(jobs);
    panels[1]->setTitle(QStringLiteral("新版"));
    panels[1]->setJobs(jobs);
    // Paired only now, so that filling the panels mirrors nothing.
    panels[0]->pair = panels[1];
    panels[1]->pair = panels[0];
    pfiles = {QString(), QString()};
}

void windowStock::btnCommit_Action()
{
    // Taken before accept() ends the modal run, after which pick() reads them. Either entry may be
    // empty.
    pfiles = {panels[0]->result(), panels[1]->result()};
    accept();
}

// Ticking the box changes no job at once; the sides come together at the next choice of a job.
void windowStock::checkLink_Action()
{
    const bool linked = linkBox->isChecked();
    panels[0]->pair = linked ? panels[1] : nullptr;
    panels[1]->pair = linked ? panels[0] : nullptr;
}

// setChecked sends toggled, so a click on the caption links or unlinks the panels just as one on
// the box does.
void windowStock::texLink_Click()
{
    linkBox->setChecked(!linkBox->isChecked());
}

void windowStock::placeControls()
{
    // Both panels share the width, 20 pixels at the sides and between them,
    // the OK button stays centred; every value is cut toward zero.
    const double w = width();
    const int h = height();
    // At 960 by 680 each panel is 450 wide, from 20 to 470 and from 490 to 940, and 595 high, with
    // the button at 405, 622. At a width of 801, 370.5 is cut to 370.
    const int panelWidth = int(w / 2 - 30);
    panels[0]->setGeometry(20, 15, panelWidth, h - 85);
    panels[1]->setGeometry(int(w / 2 + 10), 15, panelWidth, h - 85);
    commitButton->setGeometry(int(w / 2 - 150 / 2.0), h - 58, 150, 40);
    linkBox->setGeometry(width() - 145, 10, linkBox->width() > 0 ? linkBox->width() : 20, 20);
    linkLabel->setGeometry(width() - 122, 10, std::max(110, linkLabel->sizeHint().width()), 20);
}

void windowStock::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    placeControls();
}

void windowStock::keyPressEvent(QKeyEvent *event)
{
    // OK is not the default button, and the window closes only by OK, its
    // close button or the close command.
    if (!takeButtonKey(event))
        QDialog::keyPressEvent(event);
}

QStringList windowStock::pick(QWidget *opener)
{
    auto *window = new windowStock(opener);
    window->constructor();
    window->exec();
    // This is the class's own list of paths, which hides QDialog's numeric result.
    const QStringList picked = window->result();
    // A nested event loop may still hold events for it.
    window->deleteLater();
    return picked;
}
