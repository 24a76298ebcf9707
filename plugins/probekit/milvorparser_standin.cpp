// STAND-IN for the room adjustment's data-line parser; see the header.

#include "milvorparser_standin.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {
// The wire numbers bodies with two digits: more entries than that is no
// line of a controller, and a count must never size a list unchecked.
const int MaxEntries = 99;
}

// Returns the character after the number, or null when strtod consumed nothing; in that case
// *value holds 0.
char *readDouble(char *text, double *value)
{
    char *end = nullptr;
    *value = std::strtod(text, &end);
    return end == text ? nullptr : end;
}

// Base 0 lets strtol take decimal, 0x hex and leading-zero octal, so "010" reads as 8. Text with
// no digits, and values outside the int range, store 0 and return null.
char *readInt(char *text, int *value)
{
    char *end = nullptr;
    // strtol sets errno only on overflow, so it is cleared first; otherwise a stale error would
    // fail a good number.
    errno = 0;
    const long v = std::strtol(text, &end, 0);
    const bool fits = errno == 0 && v >= -2147483647L - 1 && v <= 2147483647L;
    *value = fits ? int(v) : 0;
    return end == text || !fits ? nullptr : end;
}

// Reads the first bracket group at or after text, one number per format letter. An 'i' goes into
// ints, a 'd' into doubles, and an 'f' is read as a double and stored into floats. Each array
// advances per use, so it needs room for every letter of its kind. Numbers left over in the group
// are skipped: "[1 2 3]" with "ii" gives 1 and 2. An empty format still needs a group such as
// "[]". Returns the character after ']', or null on a bad number, an unknown letter or a missing
// bracket.
char *parseBracketValues(char *text, const char *format, int *ints, float *floats, double *doubles)
{
    if (!text || !format)
        return nullptr;
    char *open = std::strchr(text, '[');
    if (!open)
        return nullptr;
    char *close = std::strchr(open + 1, ']');
    if (!close)
        return nullptr;
    *close = '\0';
    char *p = open + 1;
    bool ok = true;
    // The loop stops at the first failed letter.
    for (const char *f = format; *f && ok; ++f) {
        if (*f == 'i') {
            p = readInt(p, ints++);
        } else if (*f == 'd') {
            p = readDouble(p, doubles++);
        } else if (*f == 'f') {
            double d = 0;
            p = readDouble(p, &d);
            *floats++ = float(d);
        } else {
            p = nullptr;
        }
        ok = p != nullptr;
    }
    *close = ']';
    return ok ? close + 1 : nullptr;
}

// Each keyword carries its trailing space, so "6dmt2 " never matches "6dmt ". On a match the
// cursor moves past the keyword before the line is handed on. Other lines return true with the
// cursor untouched, and only a null cursor gives false before parsing.
bool MilvorParser::parseLine(char **cursor)
{
    if (!cursor || !*cursor)
        return false;
    char *line = *cursor;
    struct Kind
    {
        const char *word;
        int which;
    };
    static const Kind kinds[] = {{"ts ", 0}, {"6dmt ", 1}, {"6dmt2 ", 2}, {"6dmtr ", 3}};
    for (const Kind &kind : kinds) {
        const size_t n = std::strlen(kind.word);
        if (std::strncmp(line, kind.word, n) != 0)
            continue;
        *cursor = line + n;
        switch (kind.which) {
        case 0:
            return parseTs(cursor);
        case 1:
            return parseTools(cursor, false);
        case 2:
            return parseTools(cursor, true);
        default:
            return parseToolReferences(cursor);
        }
    }
    return true;
}

// On failure the timestamp goes back to -1, the same value as before any "ts" line, and the cursor
// stays put.
bool MilvorParser::parseTs(char **cursor)
{
    char *end = readDouble(*cursor, &timestamp);
    if (!end) {
        timestamp = -1;
        return false;
    }
    *cursor = end;
    return true;
}

// Returns null outside 0 to toolCount-1. A later line with another count resizes the vector, which
// can leave an earlier pointer dangling.
const ToolRecord *MilvorParser::getTool(int index) const
{
    return index >= 0 && index < toolCount ? &tools[size_t(index)] : nullptr;
}

const BodyRecord *MilvorParser::getToolReference(int index) const
{
    return index >= 0 && index < toolReferenceCount ? &toolReferences[size_t(index)] : nullptr;
}

// The new form starts with a count that is read and then dropped. In both forms the tool count
// must lie in 0 to 99. Each tool then gives a head group, a position group and a rotation group;
// the new form adds bit-word and covariance groups. On failure the cursor is left where it was,
// and records parsed before the failure keep their new values.
bool MilvorParser::parseTools(char **cursor, bool newFormat)
{
    int n = 0;
    char *p = *cursor;
    if (newFormat) {
        int ncal = 0;
        if (!(p = readInt(p, &ncal)))
            return false;
    }
    if (!(p = readInt(p, &n)) || n < 0 || n > MaxEntries)
        return false;
    if (n != toolCount) {
        tools.resize(size_t(n));
        toolCount = n;
    }
    for (int i = 0; i < n; ++i) {
        ToolRecord &t = tools[size_t(i)];
        int ints[2] = {0, 0};
        double doubles[2] = {0, 0};
        if (newFormat) {
            if (!(p = parseBracketValues(p, "idid", ints, nullptr, doubles)))
                return false;
            // ints: id, button count; doubles: quality, tip radius
            if (ints[0] != i || ints[1] < 0)
                return false;
            t.id = ints[0];
            t.quality = doubles[0];
            // The count is capped at 16, the size of buttons.
            t.buttonCount = ints[1] > 16 ? 16 : ints[1];
            t.tipRadius = doubles[1];
        } else {
            int idAndButtons[2] = {0, 0};
            if (!(p = parseBracketValues(p, "idi", idAndButtons, nullptr, doubles)))
                return false;
            if (idAndButtons[0] != i)
                return false;
            t.id = i;
            t.quality = doubles[0];
            t.buttonCount = 4;
            for (int k = 0; k < 16; ++k)
                t.buttons[k] = k < 4 ? (idAndButtons[1] >> k) & 1 : 0;
            t.tipRadius = 0;
        }
        if (!(p = parseBracketValues(p, "ddd", nullptr, nullptr, t.position))
            || !(p = parseBracketValues(p, "ddddddddd", nullptr, nullptr, t.rotation)))
            return false;
        if (newFormat) {
            // One int per 32 buttons, rounded up: a count of 3 gives 1 word, 40 gives 2, and 0
            // gives an empty format that still consumes a "[]" group. More than 4 words fails the
            // line.
            const int words = ints[1] == 0 ? 0 : (ints[1] + 31) / 32;
            char format[8] = {};
            int bits[4] = {};
            for (int w = 0; w < words && w < 4; ++w)
                format[w] = 'i';
            if (words > 4)
                return false;
            if (!(p = parseBracketValues(p, format, bits, nullptr, nullptr)))
                return false;
            for (int b = 0; b < 16; ++b)
                t.buttons[b] = b < t.buttonCount ? (unsigned(bits[b / 32]) >> (b % 32)) & 1u : 0;
            if (!(p = parseBracketValues(p, "dddddd", nullptr, nullptr, t.covariance)))
                return false;
        } else {
            for (double &c : t.covariance)
                c = 0;
        }
    }
    *cursor = p;
    return true;
}

// The first count (0 to 99) sizes the reference table. Every entry is reset to quality -1, so
// references absent from this line read as untracked. Each of the n entries names its own slot by
// id, which must be below that count. A repeated id overwrites the earlier one.
bool MilvorParser::parseToolReferences(char **cursor)
{
    char *p = *cursor;
    int ncal = 0, n = 0;
    if (!(p = readInt(p, &ncal)) || ncal < 0 || ncal > MaxEntries)
        return false;
    if (ncal != toolReferenceCount) {
        toolReferences.resize(size_t(ncal));
        toolReferenceCount = ncal;
    }
    for (int i = 0; i < ncal; ++i) {
        toolReferences[size_t(i)].id = i;
        toolReferences[size_t(i)].quality = -1;
    }
    if (!(p = readInt(p, &n)) || n < 0)
        return false;
    for (int i = 0; i < n; ++i) {
        int id = 0;
        double quality = 0;
        if (!(p = parseBracketValues(p, "id", &id, nullptr, &quality)) || id < 0 || id >= ncal)
            return false;
        BodyRecord &r = toolReferences[size_t(id)];
        r.quality = quality;
        if (!(p = parseBracketValues(p, "ddd", nullptr, nullptr, r.position))
            || !(p = parseBracketValues(p, "ddddddddd", nullptr, nullptr, r.rotation)))
            return false;
    }
    *cursor = p;
    return true;
}
