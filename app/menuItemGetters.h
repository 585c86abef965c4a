#pragma once

class houseMenuItem;

// The entries of these Names in the application's default menu bar, whatever
// bar the window in front shows; null when the bar holds none.
houseMenuItem *getMenuItem_info();
houseMenuItem *getMenuItem_config();
houseMenuItem *getMenuItem_job();
houseMenuItem *getMenuItem_self();
