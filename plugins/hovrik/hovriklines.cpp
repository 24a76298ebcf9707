/*
 * Turns the controller's 6df2, 6df and 6d data lines into per-device rows. A single pointer p
 * moves along the line: readCount reads each count and parseBracketGroup reads each bracketed
 * group, and a non-null result is where the next group starts. Groups must therefore be read in
 * line order. The rows are sized and reset before any entry is stored at its id, so an id check
 * against the row count guards every write.
 */
#include "hovriklines.h"

#include "bracketgroup.h"

#include <cstdlib>

namespace {

// The count after the line's first word (or after the previous count).
// False when there is no number or it exceeds MaxDevices; negative counts 0.
bool readCount(char *from, bool skipKind, char **end, int *count)
{
    char *p = from;
    if (skipKind) {
        // Skips the kind word and one blank; strtol skips any further leading whitespace.
        while (*p && *p != ' ')
            ++p;
        if (*p == ' ')
            ++p;
    }
    // Base 0 reads "0x10" as 16 and "010" as 8.
    const long value = std::strtol(p, end, 0);
    // If end equals p, no digits were read. The limit is checked before any resize, so a line can
    // make at most 1000 rows.
    if (*end == p || value > HovrikLines::MaxDevices)
        return false;
    *count = value < 0 ? 0 : int(value);
    return true;
}

void resetRows(std::vector<HovrikRow> &rows, int n)
{
    // Only id and quality are reset, so a device missing from this line keeps its earlier
    // position, buttons and joystick values but shows as not tracked.
    if (int(rows.size()) != n)
        rows.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        rows[size_t(i)].id = i;
        rows[size_t(i)].quality = -1;
    }
}

bool validId(const std::vector<HovrikRow> &rows, int id)
{
    return id >= 0 && id < int(rows.size());
}

}

int HovrikLines::parse6df2Line(char *line, std::vector<HovrikRow> &rows, int *maxButtonCount)
{
    char *p = nullptr;
    int calibrated = 0;
    if (!readCount(line, true, &p, &calibrated))
        return -1;
    resetRows(rows, calibrated);
    int n = 0;
    if (!readCount(p, false, &p, &n))
        return -1;
    *maxButtonCount = 0;
    // ints also serves as the place for the integer output of the all-float groups, which never
    // use it.
    int ints[1 + MaxButtons / 32];
    float floats[9];
    for (int k = 0; k < n; ++k) {
        // The format's i fields fill head in order (id, buttons, joysticks) and its f field fills
        // quality.
        int head[3];
        float quality = 0;
        if (!(p = parseBracketGroup(p, "ifii", head, &quality)))
            return -1;
        const int id = head[0];
        if (!validId(rows, id))
            return -1;
        const int buttons = head[1];
        const int joysticks = head[2];
        // Checked before anything is stored: a rejected entry must not show
        // its device as tracked.
        if (buttons > MaxButtons || joysticks > MaxJoystickValues)
            return -1;
        HovrikRow &row = rows[size_t(id)];
        row.id = id;
        row.quality = quality;
        row.buttonCount = buttons;
        row.joystickCount = joysticks;
        if (buttons > *maxButtonCount)
            *maxButtonCount = buttons;
        if (!(p = parseBracketGroup(p, "fff", ints, row.position)))
            return -1;
        if (!(p = parseBracketGroup(p, "fffffffff", ints, row.rotation)))
            return -1;
        // One integer per started 32 buttons, then the joystick values.
        char format[1 + MaxButtons / 32 + MaxJoystickValues + 1];
        int length = 0;
        for (int b = 0; b < buttons; b += 32)
            format[length++] = 'i';
        for (int j = 0; j < joysticks; ++j)
            format[length++] = 'f';
        format[length] = '\0';
        if (!(p = parseBracketGroup(p, format, ints, floats)))
            return 0;
        if (buttons > 0)
            for (int b = 0; b < 8; ++b)
                row.buttons[b] = (ints[0] >> b) & 1;
        for (int j = 0; j < joysticks; ++j)
            row.joystick[j] = floats[j];
    }
    return 0;
}

int HovrikLines::parse6dfLine(char *line, std::vector<HovrikRow> &rows)
{
    char *p = nullptr;
    int n = 0;
    if (!readCount(line, true, &p, &n))
        return -1;
    resetRows(rows, n);
    for (int k = 0; k < n; ++k) {
        int ints[2];
        float quality = 0;
        if (!(p = parseBracketGroup(p, "ifi", ints, &quality)))
            return -1;
        const int id = ints[0];
        if (!validId(rows, id))
            return -1;
        HovrikRow &row = rows[size_t(id)];
        row.id = id;
        row.quality = quality;
        const int bits = ints[1];
        row.buttonCount = 4;
        row.joystickCount = 2;
        for (int b = 0; b < 4; ++b)
            row.buttons[b] = (bits >> b) & 1;
        // Bit 0x20 gives -1 and bit 0x80 gives +1. If both bits are set, -1 wins because 0x20 is
        // tested first; the second axis works the same way with 0x10 and 0x40.
        row.joystick[0] = (bits & 0x20) ? -1.0f : (bits & 0x80) ? 1.0f : 0.0f;
        row.joystick[1] = (bits & 0x10) ? -1.0f : (bits & 0x40) ? 1.0f : 0.0f;
        if (!(p = parseBracketGroup(p, "fff", ints, row.position)))
            return -1;
        if (!(p = parseBracketGroup(p, "fffffffff", ints, row.rotation)))
            return -1;
    }
    return 0;
}

int HovrikLines::parseHeadState(char *line, bool *headSeen)
{
    char *p = nullptr;
    int n = 0;
    if (!readCount(line, true, &p, &n)) {
        *headSeen = false;
        return -1;
    }
    // A line with no bodies means no head is seen; it is not an error.
    if (n < 1) {
        *headSeen = false;
        return 0;
    }
    int id = 0;
    float quality = 0;
    if (!parseBracketGroup(p, "if", &id, &quality)) {
        *headSeen = false;
        return -1;
    }
    *headSeen = id == 0 && quality == 1.0f;
    return 0;
}
