#ifndef MILVOR2_TRACKINGTEXTS_H
#define MILVOR2_TRACKINGTEXTS_H

// Controller texts of the tracking settings and fixed angles dialogs, taken
// apart and put together without a window.

#include <QString>

// "standard fixed_angle bNN": six words, flag and angle of rx, ry and rz.
// A flag is on when it reads "yes"; missing words read as off and 0, an
// angle that is not a number as 0. Angles are single precision.
struct FixedAngles
{
    bool axisOn[3] = {false, false, false};
    float angle[3] = {0, 0, 0};
};
FixedAngles parseFixedAngles(const QString &reply);
// True when any axis is switched on.
bool hasFixedAngle(const QString &reply);

// An angle as the table shows it: "%1.2f" of the value in single precision
// (0.045 shows 0.05).
QString angleText(float angle);
// A typed angle checked: the text of a number from -20 to 20 degrees, else
// "0.00".
QString checkedAngleText(const QString &typed);

// The 5DOF central axis.
// The first three blank-separated words of "tracking axis_5dof_central",
// a word that is not a number (or a missing one) read as 0.
void parseCentralAxis(const QString &reply, double vector[3]);
// Index of the axis item ("x", "-x", "y", "-y", "z", "-z") whose unit
// vector this is, or -1.
int centralAxisIndex(const double vector[3]);
// Unit vector of the axis item at index 0..5.
void centralAxisVector(int index, double vector[3]);
// "x = 0.500 mm, y = 0.000 mm, z = 0.500 mm"
QString centralAxisText(const double vector[3]);

#endif
