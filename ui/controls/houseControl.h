#pragma once

#include <array>

class QWidget;

// What every house control shares: a one-time opening that gives it the house
// font (and, in most classes, a size step) before it raises its Open signal to
// the window. A window opens all its controls, in creation order, with
// openHouseControls() after creating them and before its own opening code.
class houseControl {
public:
    virtual ~houseControl() = default;

    // Runs the control's set-up once and then emits Open; later calls do nothing.
    virtual void open() = 0;
    bool isOpened() const { return opened; }

protected:
    // Marks the control opened and sets the house font family; false when it
    // was opened already.
    bool beginOpen(QWidget *self);
    // Sets the size of step 0, 1 or 2 from the table, in layout points (see
    // setHouseFontSize); other types change nothing.
    static void applySizeStep(QWidget *self, int type, const std::array<int, 3> &points);

private:
    bool opened = false;
};

// Opens every house control below the window, in creation order.
void openHouseControls(QWidget *window);
