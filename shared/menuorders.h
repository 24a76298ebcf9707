#ifndef MILVOR2_MENUORDERS_H
#define MILVOR2_MENUORDERS_H

// The main window's menus: their places in the menu bar and their position
// separators. A module names a menu by its translated title and gives the
// order for the case that the host has to create it; an entry goes before
// the first action of the menu whose position (the action's data) is larger.

namespace MenuOrder {
inline constexpr int Milvor2 = 100;
inline constexpr int Settings = 200;
inline constexpr int Calibration = 300;
inline constexpr int Display = 400;
inline constexpr int Tools = 500;
inline constexpr int Debug = 600;
inline constexpr int About = 700;
}

namespace MenuSeparators {
// Every menu carries this many separators with the data step, 2 x step, ...
inline constexpr int Count = 9;
// Step of every menu but "&Display": 100 to 900.
inline constexpr int Step = 100;
// Step of the "&Display" menu: 1000 to 9000.
inline constexpr int DisplayStep = 1000;
}

#endif
