/*
 * Builds and parses the texts exchanged for body adjustment: the transform command, the body
 * list's entry data and label, and the live pose lines in the 6d, 6df and 6df2 formats. The line
 * readers walk the text with parseBracketGroup, one id group and two pose groups per record, and
 * pass the current body's pose to record and its tracking state to tracked.
 */
#include "bodyadjusttexts.h"

#include "bracketgroup.h"

#include <QStringList>

#include <cmath>
#include <cstdlib>

QByteArray bodyTransformCommand(const QByteArray &type, int number, const bsMatrix &m)
{
    // QString::asprintf formats numbers in the C locale of Qt's own.
    return QString::asprintf("milvor2 body transform %s b%02d %.3f %.3f %.3f %.8f %.8f %.8f %.8f %.8f %.8f %.8f %.8f %.8f",
                             type.constData(), number, m.element(0, 3), m.element(1, 3), m.element(2, 3),
                             m.element(0, 0), m.element(1, 0), m.element(2, 0), m.element(0, 1), m.element(1, 1),
                             m.element(2, 1), m.element(0, 2), m.element(1, 2), m.element(2, 2))
        .toLatin1();
}

QString bodyEntryData(const QString &type, int number, bool calibrated, const QString &target)
{
    return type + QLatin1Char('|') + QString::number(number) + QLatin1Char('|')
           + (calibrated ? QStringLiteral("calibrated") : QStringLiteral("uncalibrated")) + QLatin1Char('|') + target;
}

QString bodyEntryText(const QString &description, const QString &typeDescription, int number)
{
    // The number is padded to two digits: typeDescription "Hand", number 3 and an empty
    // description give "Hand 03"; description "Left" gives "Left (Hand 03)".
    const QString numbered = typeDescription + QStringLiteral(" %1").arg(number, 2, 10, QLatin1Char('0'));
    return description.isEmpty() ? numbered : description + QStringLiteral(" (") + numbered + QLatin1Char(')');
}

BodyEntryInfo parseBodyEntry(const QString &data)
{
    BodyEntryInfo info;
    // Four or more fields are needed and extra ones are ignored: "hand|3|calibrated|t" gives type
    // hand, number 3, calibrated true; a non-numeric number reads as 0.
    const QStringList parts = data.split(QLatin1Char('|'));
    if (parts.size() < 4)
        return info;
    info.type = parts.at(0);
    info.number = parts.at(1).toInt();
    info.calibrated = parts.at(2) == QLatin1String("calibrated");
    info.target = parts.at(3);
    info.ok = true;
    return info;
}

bool hasEmissions(const QVector<abcBody::Emission> &emissions)
{
    for (const abcBody::Emission &e : emissions) {
        // "!= 0" is true for NaN as well.
        if (e.ex != 0 || e.ey != 0 || e.ez != 0 || e.openingAngle != 0)
            return true;
    }
    return false;
}

namespace {

// A base-0 integer at text; false when there are no digits.
bool readCount(char *text, long *value, char **end)
{
    *value = std::strtol(text, end, 0);
    // Base 0 also accepts hex and octal prefixes: "0x10" reads 16 and "010" reads 8.
    return *end != text;
}

// Reads the position and rotation groups after the id group.
char *readPose(char *at, BodyLiveRecord &pose)
{
    float position[3];
    at = parseBracketGroup(at, "fff", nullptr, position);
    if (!at)
        return nullptr;
    float rotation[9];
    at = parseBracketGroup(at, "fffffffff", nullptr, rotation);
    if (!at)
        return nullptr;
    pose.position = bsVector(position[0], position[1], position[2]);
    pose.orientation.setIdentity();
    // The nine values arrive column by column: rotation[0..2] fill column 0, so rotation[3] lands
    // at (0, 1).
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            pose.orientation.at(i, j) = rotation[i + 3 * j];
    return at;
}

}

int parse6dLine(char *line, int bodyIndex, bool shiftIds, BodyLiveRecord &record, const TrackedCallback &tracked)
{
    char *at = nullptr;
    long count = 0;
    // Each of the three leading characters is checked against the terminator before line + 3 is
    // read, so a short line is not read past its end.
    if (!line[0] || !line[1] || !line[2] || !readCount(line + 3, &count, &at))
        return -1;
    bool found = false;
    for (long r = 0; r < count; ++r) {
        int id = 0;
        float quality = 0;
        at = parseBracketGroup(at, "if", &id, &quality);
        if (!at)
            return -1;
        BodyLiveRecord pose;
        at = readPose(at, pose);
        if (!at)
            return -1;
        // With shiftIds, id 1 in the line matches bodyIndex 0.
        if (shiftIds)
            --id;
        if (id != bodyIndex)
            continue;
        found = true;
        // A quality of -1 only resets the orientation and makes no tracked call for this record;
        // tracked(false) comes only when no record matched.
        if (quality == -1.0f) {
            record.orientation = bsMatrix::identity();
        } else {
            tracked(true);
            pose.id = id;
            pose.quality = quality;
            record = pose;
        }
    }
    if (!found)
        tracked(false);
    return 0;
}

namespace {

// The hovrik records: idFormat is read first, then the pose and skipTail
// further groups; the current one is picked by id or by position.
int parseHovrikRecords(char *at, long count, const char *idFormat, bool byPosition, int bodyIndex,
                       BodyLiveRecord &record, const TrackedCallback &tracked)
{
    for (long r = 0; r < count; ++r) {
        int ints[3] = {0, 0, 0};
        float quality = 0;
        at = parseBracketGroup(at, idFormat, ints, &quality);
        if (!at)
            return -1;
        BodyLiveRecord pose;
        at = readPose(at, pose);
        if (!at)
            return -1;
        if (byPosition) {
            // 6df2 records carry one more group, read with an empty format and discarded.
            at = parseBracketGroup(at, "", nullptr, nullptr);
            if (!at)
                return -1;
        }
        // In 6df2 the record's position r picks the body; in 6df the first integer of the id group
        // does.
        if ((byPosition ? r : ints[0]) != bodyIndex)
            continue;
        // A non-matching record makes no tracked call here, and a -1 quality reports false and
        // leaves record unchanged.
        if (quality == -1.0f) {
            tracked(false);
        } else {
            tracked(true);
            pose.id = ints[0];
            pose.quality = quality;
            record = pose;
        }
    }
    return 0;
}

}

int parse6dfLine(char *line, int bodyIndex, BodyLiveRecord &record, const TrackedCallback &tracked)
{
    char *at = nullptr;
    long count = 0;
    if (!line[0] || !line[1] || !line[2] || !line[3] || !readCount(line + 4, &count, &at))
        return -1;
    // A zero or negative count is an empty line, not a malformed one.
    if (count <= 0)
        return 0;
    return parseHovrikRecords(at, count, "ifi", false, bodyIndex, record, tracked);
}

int parse6df2Line(char *line, int bodyIndex, BodyLiveRecord &record, const TrackedCallback &tracked)
{
    char *at = nullptr;
    long first = 0;
    long count = 0;
    // "6df2 3 5 ..." reads first as 3 and count as 5; only count is used afterwards.
    if (!line[0] || !line[1] || !line[2] || !line[3] || !line[4] || !readCount(line + 5, &first, &at)
        || !readCount(at, &count, &at))
        return -1;
    return parseHovrikRecords(at, count, "ifii", true, bodyIndex, record, tracked);
}
