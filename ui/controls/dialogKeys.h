#pragma once

class QKeyEvent;

// The house dialogs have neither a default nor a cancel button: Return, Enter
// and Escape press nothing and leave the window as it is. True when the event
// was one of those keys and has been taken; any other key goes on to the
// dialog's own handling.
bool takeButtonKey(QKeyEvent *event);
