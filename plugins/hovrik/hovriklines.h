#ifndef MILVOR2_HOVRIKLINES_H
#define MILVOR2_HOVRIKLINES_H

// The data lines of the hand-held device display; plain functions, called in
// the connection's data thread.
//
//   "6df2 ncal n" then n times [id quality buttons joysticks][x y z]
//                [r0 ... r8][one word per started 32 buttons, joystick values]
//   "6df n" then n times [id quality buttonbits][x y z][r0 ... r8]
//   "6d n" then n times [id quality]...: only the first body (the MultiUser
//                head target) is read
//
// Each parser takes a writable copy of the whole line (kind included); the
// groups are read in place. Counts are read as strtol with base 0; they come
// from the network, so a negative count counts as 0 and one above MaxDevices
// makes the line malformed before anything is resized. Every parser returns
// 0, or -1 for a malformed line; entries read before the fault stay.

#include <vector>

struct HovrikRow
{
    int id = 0;
    float quality = -1;           // -1: not tracked
    int buttonCount = 0;          // at most MaxButtons
    int buttons[16] = {};         // 0 or 1, button 1 first
    int joystickCount = 0;        // at most MaxJoystickValues
    float joystick[8] = {};       // x, y, ...
    float position[3] = {};       // mm
    float rotation[9] = {};       // in the order of the line
};

namespace HovrikLines {

constexpr int MaxDevices = 1000;
constexpr int MaxButtons = 16;
constexpr int MaxJoystickValues = 8;

// "6df2": rows become ncal long when that differs, every row gets id = its
// index and quality -1, then the n entries are stored at their ids.
// *maxButtonCount becomes the largest button count of the entries read. An
// entry with more than 16 buttons or 8 joystick values, or an id outside the
// rows, ends the parse with -1; a missing button/joystick group ends it
// with 0.
int parse6df2Line(char *line, std::vector<HovrikRow> &rows, int *maxButtonCount);

// "6df": rows become n long; four buttons (bits 0 to 3) and two joystick
// values from bits 4 to 7 of the button word.
int parse6dfLine(char *line, std::vector<HovrikRow> &rows);

// "6d": *headSeen = the first body is id 0 with quality exactly 1.0.
int parseHeadState(char *line, bool *headSeen);

}

#endif
