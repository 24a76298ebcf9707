#ifndef MILVOR2_READOUTLINES_H
#define MILVOR2_READOUTLINES_H

// The data lines of the data display and the angles it shows; plain
// functions, called in the connection's data thread.
//
//   "6d n" then n times [id quality][x y z rx ry rz][r0 ... r8]
//   "6di n" then n times [id state error][x y z][r0 ... r8]
//   "3d n" then n times [id quality][x y z]
//
// Counts are read as strtol with base 0. Each parser takes a writable copy
// of the whole line (kind included); the groups are read in place. A record
// is stored only when all its groups were read, so a malformed record never
// shows half-read values. Every parser returns 0, or -1 for a malformed
// line; records read before the fault stay stored.
//
// Nothing allocates once the arrays have reached the counts the lines carry.

#include <QList>

#include <vector>

struct BodyRow
{
    int id = -1;            // the body's index in the line
    float quality = -1;     // -1: not tracked; "6di": the error value
    int state = 0;          // "6d": always 2; "6di": the line's state
    float position[3] = {0, 0, 0};
    float angles[3] = {0, 0, 0};
    float rotation[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
};

struct MarkerRow
{
    int id = 0;
    float quality = 0;
    float position[3] = {0, 0, 0};
};

namespace ReadoutLines {

// A body count above this makes the line malformed; a negative one counts
// as 0. The table never shows more rows than the controller's bodies anyway.
constexpr int MaxBodies = 1000;
// Markers beyond this are not read.
constexpr int MaxMarkers = 300;

// "6d": rows become exactly n long, every row is reset to id = its index and
// quality -1, then filled in order. A count that does not parse or exceeds
// MaxBodies leaves rows untouched.
int parseBodyLine(char *line, std::vector<BodyRow> &rows);

// "6di": rows become exactly n long with quality -1 (ids stay), then filled.
// The angles are not in the line and stay. *watchedReady is set when a record
// whose id is in watchRows has state bit 0 set.
int parseInertialBodyLine(char *line, std::vector<BodyRow> &rows, const QList<int> &watchRows, bool *watchedReady);

// "3d": rows become exactly min(n, MaxMarkers) long (new rows zeroed), then
// filled. A count that does not parse empties rows.
int parseMarkerLine(char *line, std::vector<MarkerRow> &rows);

// Angles in degrees from the nine rotation values:
// rx = -atan2(r7, r8), ry = asin(r6), rz = -atan2(r3, r0).
void anglesFromRotation(const float rotation[9], float angles[3]);

}

#endif
