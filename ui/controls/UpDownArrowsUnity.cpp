/*
 * Stacks two tool buttons without a gap and turns their clicks into Up and Down. The clicks run
 * through changeUp and changeDown, which code calls too, so both routes raise the same signals.
 */
#include "ui/controls/UpDownArrowsUnity.h"

#include <QToolButton>
#include <QVBoxLayout>

UpDownArrowsUnity::UpDownArrowsUnity(QWidget *parent)
    : QWidget(parent), up(new QToolButton(this)), down(new QToolButton(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton *arrow : {up, down}) {
        arrow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // A click on an arrow leaves the keyboard focus where it was.
        arrow->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(arrow);
    }
    up->setArrowType(Qt::UpArrow);
    down->setArrowType(Qt::DownArrow);
    connect(up, &QToolButton::clicked, this, &UpDownArrowsUnity::changeUp);
    connect(down, &QToolButton::clicked, this, &UpDownArrowsUnity::changeDown);
}

void UpDownArrowsUnity::changeUp()
{
    emit Up();
}

void UpDownArrowsUnity::changeDown()
{
    emit Down();
}
