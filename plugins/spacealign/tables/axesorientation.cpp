/*
 * Maps the six axis codes to and from text, turns an AxesState by quarter turns, and fills an
 * AxesOrientationTable from the fixed 24-row table. setType chooses, per coordinate type, which
 * angle column each Entry carries and which default state applies. find and lookup then search
 * those entries by their right, top and toward codes. The state functions work on plain codes and
 * share only the AxisTexts order, where each even code is a positive axis and the next odd code is
 * its negative.
 */
#include "axesorientation.h"

#include <QByteArray>

#include <cmath>

namespace {

const char *const AxisTexts[] = {"x", "-x", "y", "-y", "z", "-z"};

// One orientation: its right, top and toward axis codes, with the rx, ry, rz angles for coordinate
// type 0 in normal and for every other type in other.
struct Row
{
    int right, top, toward;
    int normal[3];
    int other[3];
};

enum { X = 0, NX = 1, Y = 2, NY = 3, Z = 4, NZ = 5 };

const Row Rows[24] = {
    {X, Y, Z, {90, 0, 0}, {0, 0, 0}},          {X, NY, NZ, {-90, 0, 0}, {180, 0, 0}},
    {X, Z, NY, {0, 0, 0}, {-90, 0, 0}},        {X, NZ, Y, {180, 0, 0}, {90, 0, 0}},
    {NX, Y, NZ, {90, 180, 0}, {0, 180, 0}},    {NX, NY, Z, {90, 0, 180}, {0, 0, 180}},
    {NX, Z, Y, {0, 0, 180}, {-90, 0, 180}},    {NX, NZ, NY, {0, 180, 0}, {90, 0, 180}},
    {Y, X, NZ, {-90, 0, -90}, {180, 0, -90}},  {Y, NX, Z, {90, 0, -90}, {0, 0, -90}},
    {Y, Z, X, {0, 0, -90}, {-90, 0, -90}},     {Y, NZ, NX, {180, 0, -90}, {90, 0, -90}},
    {NY, X, Z, {90, 0, 90}, {0, 0, 90}},       {NY, NX, NZ, {-90, 0, 90}, {180, 0, 90}},
    {NY, Z, NX, {0, 0, 90}, {-90, 0, 90}},     {NY, NZ, X, {180, 0, 90}, {90, 0, 90}},
    {Z, X, Y, {180, 90, 0}, {90, 90, 0}},      {Z, NX, NY, {0, 90, 0}, {-90, 90, 0}},
    {Z, Y, NX, {90, 90, 0}, {0, 90, 0}},       {Z, NY, X, {-90, 90, 0}, {0, 90, 180}},
    {NZ, X, NY, {0, -90, 0}, {-90, -90, 0}},   {NZ, NX, Y, {180, -90, 0}, {90, -90, 0}},
    {NZ, Y, X, {90, -90, 0}, {0, -90, 0}},     {NZ, NY, NX, {-90, -90, 0}, {180, -90, 0}},
};

// Per direction holding the rotation axis: for each new direction (left …
// away) the old direction whose code moves there.
const int TurnRules[6][6] = {
    {0, 1, 4, 5, 3, 2}, // left
    {0, 1, 5, 4, 2, 3}, // right
    {5, 4, 2, 3, 0, 1}, // top
    {4, 5, 2, 3, 1, 0}, // bottom
    {2, 3, 1, 0, 4, 5}, // toward
    {3, 2, 0, 1, 4, 5}, // away
};

}

QString axisText(int code)
{
    return code >= 0 && code < 6 ? QLatin1String(AxisTexts[code]) : QString();
}

int axisCode(const QString &text)
{
    for (int code = 0; code < 6; ++code)
        if (text == QLatin1String(AxisTexts[code]))
            return code;
    return -1;
}

QString oppositeAxisText(const QString &text)
{
    return text.startsWith(QLatin1Char('-')) ? text.mid(1) : QStringLiteral("-%1").arg(text);
}

int oppositeAxis(int code)
{
    // Each even code pairs with the next odd one: 2 "y" gives 3 "-y", and 3 gives 2.
    return code < 0 || code > 5 ? -1 : (code % 2 == 0 ? code + 1 : code - 1);
}

int AxesState::at(int direction) const
{
    const int values[6] = {left, right, top, bottom, toward, away};
    // Copies the fields in direction order so that a direction index picks one; an index outside 0
    // … 5 gives -1.
    return direction >= 0 && direction < 6 ? values[direction] : -1;
}

void AxesState::set(int direction, int code)
{
    int *fields[6] = {&left, &right, &top, &bottom, &toward, &away};
    if (direction >= 0 && direction < 6)
        *fields[direction] = code;
}

bool AxesState::operator==(const AxesState &o) const
{
    return left == o.left && right == o.right && top == o.top && bottom == o.bottom && toward == o.toward
           && away == o.away;
}

AxesState quarterTurns(const AxesState &state, int angle, int axis)
{
    if (angle == 0 || (axis != 0 && axis != 2 && axis != 4))
        return state;
    // Negative angles are brought into the positive range before counting turns: -90 gives 270 /
    // 90 = 3 turns, the same as one turn the other way.
    const int n = (angle < 0 ? angle + 360 : angle) / 90;
    int found = -1;
    // Finds the direction holding the positive axis code, the last one if the code repeats; when
    // no direction holds it, the state comes back unchanged. The holder stays put under turns
    // about its own axis, so it is looked up once.
    for (int d = 0; d < 6; ++d)
        if (state.at(d) == axis)
            found = d;
    if (found < 0)
        return state;
    AxesState s = state;
    for (int turn = 0; turn < n; ++turn) {
        AxesState next;
        for (int d = 0; d < 6; ++d)
            next.set(d, s.at(TurnRules[found][d]));
        s = next;
    }
    return s;
}

AxesState rotateState(const AxesState &state, int rx, int ry, int rz)
{
    return quarterTurns(quarterTurns(quarterTurns(state, rx, 0), ry, 2), rz, 4);
}

bool anglesAreQuarterTurns(double rx, double ry, double rz)
{
    for (double angle : {rx, ry, rz}) {
        // Rounds up first, so 89.5 becomes 90 and passes while 45 fails; NaN and infinities fail
        // the bound, which keeps int(up) defined.
        const double up = std::ceil(angle);
        if (!(std::fabs(up) < 1e9) || int(up) % 90 != 0)
            return false;
    }
    return true;
}

int coordinateTypeOf(const QByteArray &reply)
{
    if (reply == "normal")
        return 0;
    if (reply == "powerwall")
        return 1;
    if (reply == "powerwall_standing")
        return 2;
    if (reply == "mid_camera")
        return 3;
    // No reply maps to type 4.
    if (reply == "none")
        return 5;
    return -1;
}

AxesOrientationTable::AxesOrientationTable()
{
    setType(5);
}

void AxesOrientationTable::setType(int type)
{
    m_type = type;
    // Inside a member, Rows names the class's enum (24), so the anonymous namespace's array has to
    // be reached as ::Rows.
    for (int r = 0; r < Rows; ++r) {
        const Row &row = ::Rows[r];
        const int *angles = type == 0 ? row.normal : row.other;
        m_entries[r] = {row.right, row.top, row.toward, angles[0], angles[1], angles[2]};
    }
    AxesState s;
    // Type 0 starts from right "x", top "z", toward "-y"; every other type keeps the AxesState
    // defaults of right "x", top "y", toward "z".
    if (type == 0) {
        s.left = NX;
        s.right = X;
        s.top = Z;
        s.bottom = NZ;
        s.toward = NY;
        s.away = Y;
    }
    m_default = s;
}

int AxesOrientationTable::find(int right, int top, int toward) const
{
    for (int r = 0; r < Rows; ++r)
        if (m_entries[r].right == right && m_entries[r].top == top && m_entries[r].toward == toward)
            return r;
    return -1;
}

// Every path writes *toward, so it must point to an int.
bool AxesOrientationTable::lookup(int &right, int &top, bool rightChanged, int *toward) const
{
    // First pass: an exact right and top pair decides toward and reports found.
    for (int r = 0; r < Rows; ++r) {
        if (m_entries[r].right == right && m_entries[r].top == top) {
            *toward = m_entries[r].toward;
            return true;
        }
    }
    // Second pass, reached when right and top are parallel or no row pairs them: the axis just
    // changed is kept, and the first row holding it supplies the other axis and toward. Example:
    // right "x", top "-x" with rightChanged gives row 0, so top becomes "y" and toward "z".
    for (int r = 0; r < Rows; ++r) {
        if (rightChanged && m_entries[r].right == right) {
            top = m_entries[r].top;
            *toward = m_entries[r].toward;
            return false;
        }
        if (!rightChanged && m_entries[r].top == top) {
            right = m_entries[r].right;
            *toward = m_entries[r].toward;
            return false;
        }
    }
    *toward = -1;
    return false;
}
