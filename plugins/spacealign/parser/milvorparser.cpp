/*
 * Turns the controller's text lines into records held by MilvorParser. parseLine matches the
 * line's leading keyword against Kinds and hands the rest to one parse method per kind. Each
 * method reads counts with readCount and bracketed groups with parseBracketValues, and returns the
 * position after what it read, or null at the first malformed step. A frame is meant as
 * startFrame, then parseLine for each line, then endFrame, which uses the "6dcal"/"glcal" counts
 * read during the frame to size the body and hand lists.
 */
#include "milvorparser.h"

#include "bracketgroup.h"

#include <climits>
#include <cstdlib>
#include <cstring>

char *parseBracketValues(char *text, const char *format, int *ints, float *floats, double *doubles)
{
    if (!text || !format)
        return nullptr;
    // A null array stands for "no value of that kind": the scanner then
    // refuses the letter instead of writing through the null pointer.
    if (!ints || !floats) {
        // Checked before any text is read: format "idi" with ints null returns null at the first
        // 'i'.
        for (const char *letter = format; *letter; ++letter)
            if ((*letter == 'i' && !ints) || (*letter == 'f' && !floats))
                return nullptr;
    }
    return scanBracketGroup(text, format, ints, floats, doubles);
}

char *readDouble(char *text, double *value)
{
    char *end = text;
    *value = bracketReadDouble(text, &end);
    // An end left at text means nothing converted, the only failure sign; the value is still
    // written as 0.
    if (end == text) {
        *value = 0;
        return nullptr;
    }
    return end;
}

char *readInt(char *text, int *value)
{
    char *end = text;
    const long v = bracketReadLong(text, &end);
    if (end == text) {
        *value = 0;
        return nullptr;
    }
    *value = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v);
    return end;
}

char *readUnsigned(char *text, uint32_t *value)
{
    char *end = text;
    // Base 0 takes prefixes: "0x10" gives 16 and "010" gives 8.
    const unsigned long v = std::strtoul(text, &end, 0);
    if (end == text) {
        *value = 0;
        return nullptr;
    }
    *value = uint32_t(v);
    return end;
}

namespace {

inline bool entryIdOk(int value)
{
    // 4095 passes and 4096 is refused, so any id or count accepted here can index or size a list
    // of at most MaxEntries.
    return value >= 0 && value < MilvorParser::MaxEntries;
}

// A count or id of the line; null when unreadable or outside the bound.
inline char *readCount(char *p, int *value)
{
    p = readInt(p, value);
    // readInt accepts a negative number; refusing it here keeps every loop over n or ncal from
    // running with a count below 0.
    return p && entryIdOk(*value) ? p : nullptr;
}

template<typename Record>
void resetRecord(Record &record, int index)
{
    // Zeroes every field, then marks the slot untracked with quality -1; only for record types
    // with id and quality, so humans and inertial bodies are zeroed by hand instead.
    std::memset(&record, 0, sizeof record);
    record.id = index;
    record.quality = -1;
}

// Sets button b from bit (b mod 32) of word (b div 32), for b below count.
inline void setButtons(int *buttons, int count, const int *words)
{
    for (int b = 0; b < count; ++b)
        buttons[b] = (unsigned(words[b / 32]) >> (b % 32)) & 1u;
}

// One "i" per started block of 32 buttons, then one "d" per joystick value.
inline void buttonFormat(char *format, int buttonCount, int joystickCount)
{
    // Example: 40 buttons and 2 joystick values give "iidd"; format must hold that many letters
    // plus the NUL.
    int n = 0;
    for (int block = 0; block < (buttonCount + 31) / 32; ++block)
        format[n++] = 'i';
    for (int j = 0; j < joystickCount; ++j)
        format[n++] = 'd';
    format[n] = '\0';
}

inline char *readPose(char *p, double *position, double *rotation)
{
    // A group of three position values, then a group of nine rotation values; the rotation is not
    // read when the position fails.
    p = parseBracketValues(p, "ddd", nullptr, nullptr, position);
    if (p)
        p = parseBracketValues(p, "ddddddddd", nullptr, nullptr, rotation);
    return p;
}

struct Kind
{
    // Matched with its trailing space, so "6d " never matches a "6dcal " or "6df " line.
    const char *word;
    // Characters compared, the space included; the values after the keyword start this far into
    // the line.
    size_t length;
};

// Must list the kinds in the same order as Kinds, since parseLine switches on the table index.
enum KindIndex { Fr, Ts, SixDCal, SixD, SixDf, SixDf2, SixDmt, SixDmt2, SixDmtr, GlCal, Gl, SixDj, SixDi, ThreeD };

// Compared in this order; the first match wins.
const Kind Kinds[] = {{"fr ", 3},   {"ts ", 3},     {"6dcal ", 6}, {"6d ", 3},    {"6df ", 4},
                      {"6df2 ", 5}, {"6dmt ", 5},   {"6dmt2 ", 6}, {"6dmtr ", 6}, {"glcal ", 6},
                      {"gl ", 3},   {"6dj ", 4},    {"6di ", 4},   {"3d ", 3}};

// The largest sent button count of a tool, so the block format stays small.
const int MaxSentButtons = MilvorParser::MaxEntries;

}

MilvorParser::MilvorParser() = default;

MilvorParser::~MilvorParser() = default;

void MilvorParser::startFrame()
{
    frameCounter = 0;
    // The -1 values mean no calibration line this frame, so endFrame leaves the body and hand
    // counts alone unless one arrives.
    timestamp = -1;
    calibratedBodyCount = -1;
    calibratedHandCount = -1;
    oldFormatHovrikCount = 0;
    oldFormatToolCount = 0;
}

void MilvorParser::endFrame()
{
    if (calibratedBodyCount >= 0) {
        // Old-format Hovriks and tools of this frame are taken off the calibrated count: "6dcal
        // 10" with a "6df 2" and a "6dmt 3" line gives 5 bodies.
        int count = calibratedBodyCount - oldFormatToolCount - oldFormatHovrikCount;
        if (count < 0)
            count = 0;
        // The list only grows; a smaller count just lowers bodyCount and leaves the later records
        // stored but out of reach of the count.
        if (count > int(bodies.size()))
            bodies.resize(size_t(count));
        // Only slots new to the count are reset as untracked; existing bodies keep this frame's
        // values.
        for (int i = bodyCount; i < count; ++i)
            resetRecord(bodies[size_t(i)], i);
        bodyCount = count;
    }
    if (calibratedHandCount >= 0) {
        const int count = calibratedHandCount;
        if (count > int(hands.size()))
            hands.resize(size_t(count));
        for (int i = handCount; i < count; ++i)
            resetRecord(hands[size_t(i)], i);
        handCount = count;
    }
}

const HovrikRecord *MilvorParser::getHovrik(int index) const
{
    // Checks both the count and the list size, since the two are kept apart.
    return index >= 0 && index < hovrikCount && index < int(hovriks.size()) ? &hovriks[size_t(index)] : nullptr;
}

const ToolRecord *MilvorParser::getTool(int index) const
{
    return index >= 0 && index < toolCount && index < int(tools.size()) ? &tools[size_t(index)] : nullptr;
}

const BodyRecord *MilvorParser::getToolReference(int index) const
{
    return index >= 0 && index < toolReferenceCount && index < int(toolReferences.size())
               ? &toolReferences[size_t(index)]
               : nullptr;
}

bool MilvorParser::parseLine(char **cursor)
{
    if (!cursor || !*cursor)
        return false;
    char *line = *cursor;
    int kind = -1;
    for (int k = 0; k < int(sizeof Kinds / sizeof Kinds[0]); ++k) {
        if (std::strncmp(line, Kinds[k].word, Kinds[k].length) == 0) {
            kind = k;
            break;
        }
    }
    // A line of an unknown kind is accepted without moving the cursor.
    if (kind < 0)
        return true;
    // The values start right after the keyword's space.
    char *p = line + Kinds[kind].length;

    switch (kind) {
    case Fr:
        p = readUnsigned(p, &frameCounter);
        break;
    case Ts:
        p = readDouble(p, &timestamp);
        // readDouble left 0 on failure; -1 keeps the "no timestamp" value that startFrame set.
        if (!p)
            timestamp = -1;
        break;
    case SixDCal:
    case GlCal: {
        // Binds to the member so both calibration kinds share one path.
        int &count = kind == SixDCal ? calibratedBodyCount : calibratedHandCount;
        p = readInt(p, &count);
        if (p && !entryIdOk(count)) {
            // An out-of-range count is stored as -1, so endFrame ignores it rather than sizing a
            // list from it.
            count = -1;
            p = nullptr;
        }
        break;
    }
    case SixD:
        p = parseBodies(p);
        break;
    case SixDf:
        p = parseHovriksOld(p);
        break;
    case SixDf2:
        p = parseHovriks(p);
        break;
    case SixDmt:
        p = parseToolsOld(p);
        break;
    case SixDmt2:
        p = parseTools(p);
        break;
    case SixDmtr:
        p = parseToolReferences(p);
        break;
    case Gl:
        p = parseHands(p);
        break;
    case SixDj:
        p = parseHumans(p);
        break;
    case SixDi:
        p = parseInertialBodies(p);
        break;
    case ThreeD:
        p = parseMarkers(p);
        break;
    }
    // The cursor moves only on success; after a failure it still points at the start of the line.
    if (!p)
        return false;
    *cursor = p;
    return true;
}

char *MilvorParser::parseBodies(char *p)
{
    // Every known body is marked untracked first, so a body absent from this line reads quality
    // -1.
    for (int i = 0; i < bodyCount; ++i)
        resetRecord(bodies[size_t(i)], i);
    int n = 0;
    if (!(p = readCount(p, &n)))
        return nullptr;
    for (int e = 0; e < n; ++e) {
        int id = 0;
        double quality = 0;
        if (!(p = parseBracketValues(p, "id", &id, nullptr, &quality)) || !entryIdOk(id))
            return nullptr;
        // An id past the count grows the list: with bodyCount 2 and id 5, bodies 2 to 5 are reset
        // and bodyCount becomes 6.
        if (id >= bodyCount) {
            if (id >= int(bodies.size()))
                bodies.resize(size_t(id) + 1);
            for (int i = bodyCount; i <= id; ++i)
                resetRecord(bodies[size_t(i)], i);
            bodyCount = id + 1;
        }
        BodyRecord &body = bodies[size_t(id)];
        body.id = id;
        body.quality = quality;
        if (!(p = readPose(p, body.position, body.rotation)))
            return nullptr;
    }
    return p;
}

char *MilvorParser::parseHovriksOld(char *p)
{
    int n = 0;
    if (!(p = readCount(p, &n)))
        return nullptr;
    // Kept so endFrame can take these Hovriks off the calibrated body count.
    oldFormatHovrikCount = n;
    if (n != hovrikCount) {
        hovriks.resize(size_t(n));
        hovrikCount = n;
    }
    for (int i = 0; i < n; ++i) {
        int ints[2] = {0, 0};
        double quality = 0;
        // Entries must arrive in order 0, 1, 2 …; any other id makes the line malformed.
        if (!(p = parseBracketValues(p, "idi", ints, nullptr, &quality)) || ints[0] != i)
            return nullptr;
        HovrikRecord &h = hovriks[size_t(i)];
        h.id = i;
        h.quality = quality;
        h.buttonCount = 8;
        // All eight bits become buttons; bits 4 to 7 also set the two joystick axes, bit 5 winning
        // over bit 7 and bit 4 over bit 6. Example: 0x21 presses buttons 0 and 5 and sets
        // joystick[0] to -1.
        const unsigned bits = unsigned(ints[1]);
        for (int k = 0; k < 8; ++k)
            h.buttons[k] = (bits >> k) & 1u;
        h.joystickCount = 2;
        h.joystick[0] = (bits & 0x20) ? -1 : (bits & 0x80) ? 1 : 0;
        h.joystick[1] = (bits & 0x10) ? -1 : (bits & 0x40) ? 1 : 0;
        if (!(p = readPose(p, h.position, h.rotation)))
            return nullptr;
    }
    return p;
}

char *MilvorParser::parseHovriks(char *p)
{
    int ncal = 0;
    if (!(p = readCount(p, &ncal)))
        return nullptr;
    // The list is sized by the calibrated count; entries from n up to ncal - 1 are not rewritten
    // and keep what an earlier line stored, or zeros after a resize.
    if (ncal != hovrikCount) {
        hovriks.resize(size_t(ncal));
        hovrikCount = ncal;
    }
    // Only the old format's Hovriks are taken off the body count.
    oldFormatHovrikCount = 0;
    int n = 0;
    if (!(p = readCount(p, &n)))
        return nullptr;
    for (int i = 0; i < n; ++i) {
        int ints[3] = {0, 0, 0};
        double quality = 0;
        // Besides the ordered id, an entry index at or past ncal would write past the list.
        if (!(p = parseBracketValues(p, "idii", ints, nullptr, &quality)) || ints[0] != i || i >= ncal)
            return nullptr;
        HovrikRecord &h = hovriks[size_t(i)];
        h.id = i;
        h.quality = quality;
        const int buttonCount = ints[1];
        const int joystickCount = ints[2];
        // The bounds match the 16 button and 8 joystick slots of HovrikRecord.
        if (buttonCount < 0 || buttonCount > 16 || joystickCount < 0 || joystickCount > 8)
            return nullptr;
        h.buttonCount = buttonCount;
        h.joystickCount = joystickCount;
        if (!(p = readPose(p, h.position, h.rotation)))
            return nullptr;
        // At most one 'i' (16 buttons fit one 32-bit block), eight 'd' and the NUL.
        char format[1 + 8 + 1];
        buttonFormat(format, buttonCount, joystickCount);
        int words[1] = {0};
        // Joystick values go straight into the record, button bits into the single word.
        if (!(p = parseBracketValues(p, format, words, nullptr, h.joystick)))
            return nullptr;
        setButtons(h.buttons, buttonCount, words);
    }
    return p;
}

char *MilvorParser::parseToolsOld(char *p)
{
    int n = 0;
    if (!(p = readCount(p, &n)))
        return nullptr;
    // Kept so endFrame can take these tools off the calibrated body count.
    oldFormatToolCount = n;
    if (n != toolCount) {
        tools.resize(size_t(n));
        toolCount = n;
    }
    for (int i = 0; i < n; ++i) {
        int ints[2] = {0, 0};
        double quality = 0;
        if (!(p = parseBracketValues(p, "idi", ints, nullptr, &quality)) || ints[0] != i)
            return nullptr;
        ToolRecord &t = tools[size_t(i)];
        t.id = i;
        t.quality = quality;
        t.buttonCount = 4;
        for (int k = 0; k < 16; ++k)
            t.buttons[k] = k < 4 ? int((unsigned(ints[1]) >> k) & 1u) : 0;
        // The old format carries no tip radius or covariance, so both are zeroed.
        t.tipRadius = 0;
        if (!(p = readPose(p, t.position, t.rotation)))
            return nullptr;
        for (double &c : t.covariance)
            c = 0;
    }
    return p;
}

char *MilvorParser::parseTools(char *p)
{
    // ncal is read and bounded but does not size the list; n does.
    int ncal = 0;
    if (!(p = readCount(p, &ncal)))
        return nullptr;
    int n = 0;
    if (!(p = readCount(p, &n)))
        return nullptr;
    oldFormatToolCount = 0;
    if (n != toolCount) {
        tools.resize(size_t(n));
        toolCount = n;
    }
    for (int i = 0; i < n; ++i) {
        int ints[2] = {0, 0};
        double reals[2] = {0, 0};
        if (!(p = parseBracketValues(p, "idid", ints, nullptr, reals)) || ints[0] != i)
            return nullptr;
        ToolRecord &t = tools[size_t(i)];
        t.id = i;
        t.quality = reals[0];
        const int sent = ints[1];
        if (sent < 0 || sent > MaxSentButtons)
            return nullptr;
        // Up to MaxSentButtons may be sent, but only the first 16 are stored; slots from there to
        // 15 are cleared below.
        t.buttonCount = sent > 16 ? 16 : sent;
        for (int k = t.buttonCount; k < 16; ++k)
            t.buttons[k] = 0;
        t.tipRadius = reals[1];
        if (!(p = readPose(p, t.position, t.rotation)))
            return nullptr;
        // 4096 buttons need 128 'i' blocks plus the NUL, within 130; example: 40 sent buttons give
        // "ii", and only bits 0 to 15 of words[0] are kept.
        char format[MaxSentButtons / 32 + 2];
        buttonFormat(format, sent, 0);
        int words[MaxSentButtons / 32 + 1] = {0};
        if (!(p = parseBracketValues(p, format, words, nullptr, nullptr)))
            return nullptr;
        setButtons(t.buttons, t.buttonCount, words);
        if (!(p = parseBracketValues(p, "dddddd", nullptr, nullptr, t.covariance)))
            return nullptr;
    }
    return p;
}

char *MilvorParser::parseToolReferences(char *p)
{
    int ncal = 0;
    if (!(p = readCount(p, &ncal)))
        return nullptr;
    if (ncal != toolReferenceCount) {
        toolReferences.resize(size_t(ncal));
        toolReferenceCount = ncal;
    }
    // Every reference is marked untracked first, so those absent from this line read quality -1
    // while keeping their last pose.
    for (int i = 0; i < ncal; ++i) {
        toolReferences[size_t(i)].id = i;
        toolReferences[size_t(i)].quality = -1;
    }
    int n = 0;
    if (!(p = readCount(p, &n)))
        return nullptr;
    for (int e = 0; e < n; ++e) {
        int id = 0;
        double quality = 0;
        // Entries may come in any order but must name a reference below ncal.
        if (!(p = parseBracketValues(p, "id", &id, nullptr, &quality)) || id < 0 || id >= ncal)
            return nullptr;
        BodyRecord &r = toolReferences[size_t(id)];
        r.quality = quality;
        if (!(p = readPose(p, r.position, r.rotation)))
            return nullptr;
    }
    return p;
}

char *MilvorParser::parseHands(char *p)
{
    // Same scheme as parseBodies: every known hand is marked untracked, and an id past the count
    // grows the list with reset hands.
    for (int i = 0; i < handCount; ++i)
        resetRecord(hands[size_t(i)], i);
    int n = 0;
    if (!(p = readCount(p, &n)))
        return nullptr;
    for (int e = 0; e < n; ++e) {
        int ints[3] = {0, 0, 0};
        double quality = 0;
        if (!(p = parseBracketValues(p, "idii", ints, nullptr, &quality)) || !entryIdOk(ints[0]))
            return nullptr;
        const int id = ints[0];
        if (id >= handCount) {
            if (id >= int(hands.size()))
                hands.resize(size_t(id) + 1);
            for (int i = handCount; i <= id; ++i)
                resetRecord(hands[size_t(i)], i);
            handCount = id + 1;
        }
        HandRecord &h = hands[size_t(id)];
        h.id = id;
        h.leftRight = ints[1];
        h.quality = quality;
        const int fingers = ints[2];
        // The bound matches the five FingerRecord slots of HandRecord.
        if (fingers < 0 || fingers > 5)
            return nullptr;
        h.fingerCount = fingers;
        if (!(p = readPose(p, h.position, h.rotation)))
            return nullptr;
        for (int f = 0; f < fingers; ++f) {
            FingerRecord &finger = h.fingers[f];
            if (!(p = readPose(p, finger.position, finger.rotation)))
                return nullptr;
            double v[6];
            if (!(p = parseBracketValues(p, "dddddd", nullptr, nullptr, v)))
                return nullptr;
            // The six values are tip radius, then length and angle alternating: v[1], v[3], v[5]
            // are the phalanx lengths, v[2], v[4] the angles between them.
            finger.tipRadius = v[0];
            finger.phalanxLengths[0] = v[1];
            finger.phalanxLengths[1] = v[3];
            finger.phalanxLengths[2] = v[5];
            finger.phalanxAngles[0] = v[2];
            finger.phalanxAngles[1] = v[4];
        }
    }
    return p;
}

char *MilvorParser::parseHumans(char *p)
{
    int ncal = 0;
    if (!(p = readCount(p, &ncal)))
        return nullptr;
    if (ncal != humanCount) {
        humans.resize(size_t(ncal));
        humanCount = ncal;
    }
    // Every human is zeroed on each line, so joints not resent read as zeros.
    for (int i = 0; i < ncal; ++i) {
        std::memset(&humans[size_t(i)], 0, sizeof(HumanRecord));
        humans[size_t(i)].id = i;
    }
    int n = 0;
    if (!(p = readCount(p, &n)))
        return nullptr;
    for (int e = 0; e < n; ++e) {
        int ints[2] = {0, 0};
        // The joint count may not exceed the 20 JointRecord slots.
        if (!(p = parseBracketValues(p, "ii", ints, nullptr, nullptr)) || ints[0] < 0 || ints[0] >= ncal
            || ints[1] < 0 || ints[1] > 20)
            return nullptr;
        HumanRecord &h = humans[size_t(ints[0])];
        h.id = ints[0];
        h.jointCount = ints[1];
        for (int j = 0; j < h.jointCount; ++j) {
            JointRecord &joint = h.joints[j];
            double v[6];
            // The joint's own id and quality are written straight into the record.
            if (!(p = parseBracketValues(p, "id", &joint.id, nullptr, &joint.quality)))
                return nullptr;
            if (!(p = parseBracketValues(p, "dddddd", nullptr, nullptr, v)))
                return nullptr;
            for (int k = 0; k < 3; ++k) {
                // The first three values are the position, the last three the angles.
                joint.position[k] = v[k];
                joint.angles[k] = v[3 + k];
            }
            if (!(p = parseBracketValues(p, "ddddddddd", nullptr, nullptr, joint.rotation)))
                return nullptr;
        }
    }
    return p;
}

char *MilvorParser::parseInertialBodies(char *p)
{
    // Same scheme as parseBodies, zeroed by hand since InertialBodyRecord has no quality; the
    // header group "iid" carries id, state and error.
    for (int i = 0; i < inertialBodyCount; ++i) {
        std::memset(&inertialBodies[size_t(i)], 0, sizeof(InertialBodyRecord));
        inertialBodies[size_t(i)].id = i;
    }
    int n = 0;
    if (!(p = readCount(p, &n)))
        return nullptr;
    for (int e = 0; e < n; ++e) {
        int ints[2] = {0, 0};
        double error = 0;
        if (!(p = parseBracketValues(p, "iid", ints, nullptr, &error)) || !entryIdOk(ints[0]))
            return nullptr;
        const int id = ints[0];
        if (id >= inertialBodyCount) {
            if (id >= int(inertialBodies.size()))
                inertialBodies.resize(size_t(id) + 1);
            for (int i = inertialBodyCount; i <= id; ++i) {
                std::memset(&inertialBodies[size_t(i)], 0, sizeof(InertialBodyRecord));
                inertialBodies[size_t(i)].id = i;
            }
            inertialBodyCount = id + 1;
        }
        InertialBodyRecord &b = inertialBodies[size_t(id)];
        b.id = id;
        b.state = ints[1];
        b.error = error;
        if (!(p = readPose(p, b.position, b.rotation)))
            return nullptr;
    }
    return p;
}

char *MilvorParser::parseMarkers(char *p)
{
    int n = 0;
    if (!(p = readCount(p, &n))) {
        // An unreadable count reports no markers rather than the last line's.
        markerCount = 0;
        return nullptr;
    }
    markerCount = n;
    // The list only grows; slots from 0 to n - 1 are each rewritten by their entry.
    if (n > int(markers.size()))
        markers.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        MarkerRecord &m = markers[size_t(i)];
        if (!(p = parseBracketValues(p, "id", &m.id, nullptr, &m.quality)))
            return nullptr;
        if (!(p = parseBracketValues(p, "ddd", nullptr, nullptr, m.position)))
            return nullptr;
    }
    return p;
}
