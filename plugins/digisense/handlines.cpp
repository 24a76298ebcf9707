/*
 * Reads one hand tracking line from the controller into a vector of HandData, turns a hand's
 * rotation matrix into three angles and moves fingertip positions into room coordinates. It also
 * writes and reads the display preferences as a small XML document. parseHandLine overwrites the
 * hands it finds; hands missing from the line keep quality -1. parsePreferences returns defaults
 * on every failure, so callers can use *prefs whatever the result.
 */
#include "handlines.h"

#include "bracketgroup.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace HandLines {

namespace {

// 180 / 3.141592, as the controller's other displays convert.
const double DegreesPerRadian = 57.29579143313326;

// Float groups read into a scratch array that is large enough for the
// longest group (nine values).
char *readFloats(char *cursor, const char *format, float *out)
{
    return parseBracketGroup(cursor, format, nullptr, out);
}

}

bool parseHandLine(char *line, QVector<HandData> &hands)
{
    // The first three characters are a prefix that is skipped; after them comes the number of
    // hands. strtol with base 0 also accepts "0x" and leading-zero octal forms.
    if (std::strlen(line) < 3)
        return false;
    char *cursor = line + 3;
    char *end = nullptr;
    const long n = std::strtol(cursor, &end, 0);
    if (end == cursor)
        return false;
    cursor = end;

    // Every hand is marked absent before parsing, so a hand not named in the line, or a line that
    // fails halfway, leaves it with quality -1.
    for (HandData &h : hands) {
        h.quality = -1.0;
        h.tracked = false;
    }

    float scratch[9];
    for (long i = 0; i < n; ++i) {
        int ints[3] = {0, 0, 0};
        float quality = 0;
        // Going by how the values are used, the ints come out in the order id, left/right and
        // finger count, and the float is the quality.
        cursor = parseBracketGroup(cursor, "ifii", ints, &quality);
        if (!cursor)
            return false;
        const int id = ints[0];
        const int fingers = ints[2];
        // Five finger slots: a hand announcing more makes the line fail,
        // as does a negative count.
        if (fingers < 0 || fingers > MaxFingers)
            return false;
        // A group with an id outside the vector is still parsed in full to move the cursor on, but
        // none of its values are stored.
        HandData *hand = (id >= 0 && id < hands.size()) ? &hands[id] : nullptr;
        float position[3];
        float rotation[9];
        if (!(cursor = readFloats(cursor, "fff", position)))
            return false;
        if (!(cursor = readFloats(cursor, "fffffffff", rotation)))
            return false;
        if (hand) {
            hand->quality = quality;
            hand->leftRight = ints[1];
            hand->fingerCount = fingers;
            for (int k = 0; k < 3; ++k)
                hand->position[k] = position[k];
            for (int k = 0; k < 9; ++k)
                hand->rotation[k] = rotation[k];
        }
        // Only the fingertip position is kept. The nine-value and six-value groups after it are
        // read into scratch so that the cursor reaches the next finger.
        for (int f = 0; f < fingers; ++f) {
            float tip[3];
            if (!(cursor = readFloats(cursor, "fff", tip)))
                return false;
            if (hand)
                for (int k = 0; k < 3; ++k)
                    hand->fingerPosition[f][k] = tip[k];
            if (!(cursor = readFloats(cursor, "fffffffff", scratch)))
                return false;
            if (!(cursor = readFloats(cursor, "ffffff", scratch)))
                return false;
        }
    }
    return true;
}

void handAngles(const float rotation[9], float angles[3])
{
    // R[r][c] = rotation[3c + r]
    auto R = [rotation](int r, int c) { return double(rotation[3 * c + r]); };
    const double factor = DegreesPerRadian;
    // For the identity matrix, all three angles are 0.
    angles[0] = float(-std::atan2(R(1, 2), R(2, 2)) * factor);
    double s = R(0, 2);
    // Rounding can push R(0,2) slightly beyond ±1, where asin would return NaN. The clamp turns
    // 1.0000001 into 1, which gives 90 degrees.
    if (s > 1.0)
        s = 1.0;
    if (s < -1.0)
        s = -1.0;
    angles[1] = float(std::asin(s) * factor);
    angles[2] = float(-std::atan2(R(0, 1), R(0, 0)) * factor);
}

void fingerInRoom(const HandData &hand, int finger, double out[3])
{
    const float *p = hand.fingerPosition[finger];
    // Computes out = position + R·tip, using the same column-major layout as handAngles. With the
    // identity rotation, position (10,0,0) and tip (1,2,3), the result is (11,2,3). The finger
    // index must be below MaxFingers.
    for (int r = 0; r < 3; ++r) {
        double v = hand.position[r];
        for (int c = 0; c < 3; ++c)
            v += double(hand.rotation[3 * c + r]) * double(p[c]);
        out[r] = v;
    }
}

QByteArray preferencesText(const Preferences &prefs)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(4);
    w.writeStartDocument(QStringLiteral("1.0"));
    w.writeStartElement(QStringLiteral("MILVOR"));
    w.writeEmptyElement(QStringLiteral("COORDINATE_SYSTEM"));
    w.writeAttribute(QStringLiteral("ROOM"), prefs.roomCoordinates ? QStringLiteral("true") : QStringLiteral("false"));
    // One element is written for each slot, TREE_ITEM_0 up to TREE_ITEM_<TreeSlots-1>, and the
    // parser reads back exactly these names.
    for (int i = 0; i < TreeSlots; ++i) {
        w.writeEmptyElement(QStringLiteral("TREE_ITEM_%1").arg(i));
        w.writeAttribute(QStringLiteral("EXPANDED"), prefs.expanded[i] ? QStringLiteral("true") : QStringLiteral("false"));
    }
    w.writeEndElement();
    w.writeEndDocument();
    // The writer leaves out the encoding; the file names it.
    out.replace("<?xml version=\"1.0\"?>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    return out;
}

LoadResult parsePreferences(const QByteArray &data, Preferences *prefs, int *line, int *column, QString *message)
{
    // Reading starts from default Preferences, so any element that is absent keeps its default.
    Preferences read;
    QXmlStreamReader r(data);
    int depth = 0;
    bool rootSeen = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            ++depth;
            if (depth == 1) {
                rootSeen = true;
                // A wrong root element ends the read at once with defaults, even if the rest of
                // the document would be well formed.
                if (r.name() != QLatin1String("MILVOR")) {
                    *prefs = Preferences();
                    return WrongRoot;
                }
            } else if (depth == 2) {
                const QString name = r.name().toString();
                const QXmlStreamAttributes a = r.attributes();
                if (name == QLatin1String("COORDINATE_SYSTEM")) {
                    const QString room = a.hasAttribute(QLatin1String("ROOM")) ? a.value(QLatin1String("ROOM")).toString()
                                                                               : QStringLiteral("false");
                    // A missing ROOM counts as "false", and any value other than "false" counts as
                    // true, so "yes" turns on room coordinates.
                    read.roomCoordinates = room != QLatin1String("false");
                } else if (name.startsWith(QLatin1String("TREE_ITEM_"))) {
                    const QString number = name.mid(10);
                    bool ok = false;
                    const int i = number.toInt(&ok);
                    // Exactly "TREE_ITEM_%1": no sign, no leading zero.
                    if (ok && i >= 0 && i < TreeSlots && number == QString::number(i)) {
                        // A missing EXPANDED means expanded, but only the exact value "true"
                        // counts as expanded, so "TRUE" reads as collapsed.
                        const QString e = a.hasAttribute(QLatin1String("EXPANDED"))
                                              ? a.value(QLatin1String("EXPANDED")).toString()
                                              : QStringLiteral("true");
                        read.expanded[i] = e == QLatin1String("true");
                    }
                }
            }
        } else if (r.isEndElement()) {
            --depth;
        }
    }
    // An empty document has no error but also no root, and it is reported as not well formed.
    // line, column and message are written only on this path, so they keep their old values after
    // a successful load or a wrong root.
    if (r.hasError() || !rootSeen) {
        *line = int(r.lineNumber());
        *column = int(r.columnNumber());
        *message = r.hasError() ? r.errorString() : QStringLiteral("no root element");
        *prefs = Preferences();
        return NotWellFormed;
    }
    *prefs = read;
    return Loaded;
}

}
