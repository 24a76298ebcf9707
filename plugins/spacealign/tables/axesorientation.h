#ifndef MILVOR2_AXESORIENTATION_H
#define MILVOR2_AXESORIENTATION_H

// The coarse room adjustment's model: which room axis points left, right,
// up, down, toward and away from the viewer, and the 24 quarter-turn
// orientations with the rotation angles that give them for each coordinate
// type of the room calibration. No Qt widgets.

#include <QString>

// Axis codes: 0 "x", 1 "-x", 2 "y", 3 "-y", 4 "z", 5 "-z".
QString axisText(int code);   // empty for an unknown code
int axisCode(const QString &text); // -1 for an unknown text
// "x" <-> "-x" and so on, by text: a leading "-" removed, or put in front.
QString oppositeAxisText(const QString &text);
int oppositeAxis(int code);

struct AxesState
{
    int left = 1;
    int right = 0;
    int top = 2;
    int bottom = 3;
    int toward = 4;
    int away = 5;

    int at(int direction) const;       // 0 left … 5 away
    void set(int direction, int code);
    bool operator==(const AxesState &other) const;
};

// The state turned by angle degrees (whole quarter turns) about the positive
// axis with the code (0, 2 or 4); another code, or angle 0, changes nothing.
AxesState quarterTurns(const AxesState &state, int angle, int axis);
// About x by rx, then y by ry, then z by rz.
AxesState rotateState(const AxesState &state, int rx, int ry, int rz);
// Each angle rounded up to a whole number and truncated: all three whole
// multiples of 90.
bool anglesAreQuarterTurns(double rx, double ry, double rz);

// Coordinate types: 0 "normal", 1 "powerwall", 2 "powerwall_standing",
// 3 "mid_camera", 5 "none"; -1 for any other reply.
int coordinateTypeOf(const QByteArray &reply);

class AxesOrientationTable
{
public:
    struct Entry
    {
        int right, top, toward;
        int rx, ry, rz;
    };
    enum { Rows = 24 };

    AxesOrientationTable(); // type 5

    void setType(int type);
    int type() const { return m_type; }
    AxesState defaultState() const { return m_default; }
    const Entry &entry(int row) const { return m_entries[row]; }
    // The row with these keys, or -1.
    int find(int right, int top, int toward) const;

    // The toward axis of the first row with this right and top (found). For
    // parallel axes (not found): the first row with the changed axis
    // corrects the other one, and gives its toward.
    bool lookup(int &right, int &top, bool rightChanged, int *toward) const;

private:
    int m_type = 5;
    AxesState m_default;
    Entry m_entries[Rows];
};

#endif
