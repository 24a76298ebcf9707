/*
 * Turns the text lines of the three data kinds into row vectors and turns nine rotation values
 * into angles. readCount skips the kind word and reads the count, bodyCount bounds a body count,
 * and each parser then walks the bracket groups with parseBracketGroup, which returns the position
 * after a group or null. Each record is built in a local copy and stored only after its last
 * group. The caller's vectors are reused from line to line, so rows keep whatever a line does not
 * overwrite.
 */
#include "readoutlines.h"

#include "bracketgroup.h"

#include <cmath>
#include <cstdlib>

namespace {

// Multiplies radians into degrees in anglesFromRotation.
const double DegreesPerRadian = 57.29579143313326;

// The count after the kind and its blank. False when there is no number.
bool readCount(char *line, char **end, long *count)
{
    // Skips the kind word. For "6d 3 [..." p stops on the blank after "6d" and then steps past it
    // to "3".
    char *p = line;
    while (*p && *p != ' ')
        ++p;
    if (*p == ' ')
        ++p;
    *count = std::strtol(p, end, 0);
    // strtol leaves end at p when no digit follows, so "6d [..." or a line without a blank reports
    // no count.
    return *end != p;
}

// A body count that the rows may be sized by; false for a malformed one.
bool bodyCount(char *line, char **end, int *n)
{
    // A count of 1001 fails here, while a count of -2 passes and yields 0 rows.
    long count = 0;
    if (!readCount(line, end, &count) || count > ReadoutLines::MaxBodies)
        return false;
    *n = count < 0 ? 0 : int(count);
    return true;
}

void resize(std::vector<BodyRow> &rows, int n)
{
    // Shrinking keeps the vector's capacity, so a line with fewer bodies does not free the rows a
    // later, longer line needs.
    if (int(rows.size()) != n)
        rows.resize(size_t(n));
}

}

int ReadoutLines::parseBodyLine(char *line, std::vector<BodyRow> &rows)
{
    char *p = nullptr;
    int n = 0;
    if (!bodyCount(line, &p, &n))
        return -1;
    resize(rows, n);
    // The reset runs before any group is read, so after a fault at record 2 the rows from 2 on
    // show id = index and quality -1 rather than the previous line's values.
    for (int i = 0; i < n; ++i) {
        rows[size_t(i)].id = i;
        rows[size_t(i)].quality = -1;
    }
    int ints[1];
    float values[6];
    for (int i = 0; i < n; ++i) {
        BodyRow row = rows[size_t(i)];
        // "if" puts the id into ints[0] and the quality into values[0].
        if (!(p = parseBracketGroup(p, "if", ints, values)))
            return -1;
        row.id = ints[0];
        row.quality = values[0];
        row.state = 2;
        // The six values are three positions followed by three angles in the order x y z rx ry rz,
        // hence values[3 + k].
        if (!(p = parseBracketGroup(p, "ffffff", ints, values)))
            return -1;
        for (int k = 0; k < 3; ++k) {
            row.position[k] = values[k];
            row.angles[k] = values[3 + k];
        }
        if (!(p = parseBracketGroup(p, "fffffffff", ints, row.rotation)))
            return -1;
        rows[size_t(i)] = row;
    }
    return 0;
}

int ReadoutLines::parseInertialBodyLine(char *line, std::vector<BodyRow> &rows, const QList<int> &watchRows,
                                        bool *watchedReady)
{
    char *p = nullptr;
    int n = 0;
    if (!bodyCount(line, &p, &n))
        return -1;
    resize(rows, n);
    // Ids are not reset, unlike "6d", so a record that fails keeps the previous line's id.
    for (int i = 0; i < n; ++i)
        rows[size_t(i)].quality = -1;
    int ints[2];
    float values[3];
    for (int i = 0; i < n; ++i) {
        BodyRow row = rows[size_t(i)];
        // "iif" yields id and state into ints[0] and ints[1] and the error into values[0].
        if (!(p = parseBracketGroup(p, "iif", ints, values)))
            return -1;
        row.id = ints[0];
        row.state = ints[1];
        row.quality = values[0];
        if (!(p = parseBracketGroup(p, "fff", ints, row.position)))
            return -1;
        if (!(p = parseBracketGroup(p, "fffffffff", ints, row.rotation)))
            return -1;
        rows[size_t(i)] = row;
        // Only ever sets the flag to true, so the caller has to clear it before the line. Example:
        // state 3 with the id in watchRows sets it, while state 2 does not.
        if ((row.state & 1) && watchRows.contains(row.id))
            *watchedReady = true;
    }
    return 0;
}

int ReadoutLines::parseMarkerLine(char *line, std::vector<MarkerRow> &rows)
{
    char *p = nullptr;
    long count = 0;
    // A count that does not parse empties the table instead of leaving the last line's markers.
    if (!readCount(line, &p, &count)) {
        rows.clear();
        return -1;
    }
    // Clamps rather than refusing, so with a count of 500 the first 300 markers are read and the
    // rest of the line is ignored.
    const int n = count < 0 ? 0 : count > MaxMarkers ? MaxMarkers : int(count);
    rows.resize(size_t(n));
    int ints[1];
    float values[1];
    for (int i = 0; i < n; ++i) {
        MarkerRow row = rows[size_t(i)];
        if (!(p = parseBracketGroup(p, "if", ints, values)))
            return -1;
        row.id = ints[0];
        row.quality = values[0];
        if (!(p = parseBracketGroup(p, "fff", ints, row.position)))
            return -1;
        rows[size_t(i)] = row;
    }
    return 0;
}

void ReadoutLines::anglesFromRotation(const float r[9], float angles[3])
{
    // The negation applies to the float result of atan2.
    angles[0] = float(-std::atan2(r[7], r[8]) * DegreesPerRadian);
    // asin returns NaN when r6 is outside -1..1, so ry lies in -90..90. rx and rz lie in
    // -180..180. The identity rotation (r0 = r4 = r8 = 1) gives 0 for all three.
    angles[1] = float(std::asin(r[6]) * DegreesPerRadian);
    angles[2] = float(-std::atan2(r[3], r[0]) * DegreesPerRadian);
}
