// [Digisense settings]: hand tracking: the hand geometries on the
// controller, the selected hands, the thimble sets and the assignments of
// hand geometries to hand bodies.

#include "exportconfiguration.h"

#include "controllercount.h"

#include "reportlines.h"

namespace {

// x, y and z of a reply, each right-aligned in 10, the numbers as sent.
QStringList coordinates(const QString &reply)
{
    // Takes words 0, 1 and 2 of the trimmed reply. rightJustified pads but never cuts, so a number
    // longer than 10 characters widens its column.
    const QString trimmed = reply.trimmed();
    return {replyWord(trimmed, 0).rightJustified(10), replyWord(trimmed, 1).rightJustified(10),
            replyWord(trimmed, 2).rightJustified(10)};
}

// A reply of three words a, b and c gives "x = a [mm], y = b [mm], z = c [mm]", with each word
// padded to 10.
QString coordinateText(const QString &reply)
{
    const QStringList xyz = coordinates(reply);
    return QStringLiteral("x = %1 [mm], y = %2 [mm], z = %3 [mm]").arg(xyz.at(0), xyz.at(1), xyz.at(2));
}

// Marker counts of fingers 1 to 5 from a reply of blank-separated numbers;
// a missing or non-numeric word, or one that no "m%02d" can address, counts 0.
QList<int> fingerCounts(const QString &reply)
{
    const QString trimmed = reply.trimmed();
    QList<int> counts;
    // Always returns five entries, so callers index counts.at(f - 1) for f from 1 to 5 without a
    // size check.
    for (int f = 0; f < 5; ++f) {
        const int count = replyWord(trimmed, f).toInt();
        counts << (countInRange(count, CountLimit::Markers) ? count : 0);
    }
    return counts;
}

}

void ExportConfiguration::writeDigisenseSettings()
{
    appendLine(QStringLiteral("[Digisense settings]"));
    // Below protocol 0.17 the section holds only the heading and the too-old note.
    if (!protocolAtLeast(0, 17)) {
        writeTooOld();
        return;
    }
    QString reply;
    int result = queryString(&reply, "digisense available");
    // Everything else is asked only when the reply is exactly "yes". A failed query shows its
    // error text; any other reply shows "no".
    if (result != 0 || reply != QLatin1String("yes")) {
        appendLine(QStringLiteral("Available: ") + (result != 0 ? errorText(result) : QStringLiteral("no")));
        appendLine(QString());
        return;
    }
    appendLine(QStringLiteral("Available: yes"));
    // The maximum is printed as received; it is not checked as a count.
    result = queryString(&reply, "digisense max_number_of_hands");
    appendLine(QStringLiteral("Max number of hands: ") + (result == 0 ? reply : errorText(result)));
    int hands = 0;
    result = queryCount(&hands, CountLimit::Numbered, "digisense number_of_hands");
    appendLine(QStringLiteral("Number of hands: ") + (result == 0 ? QString::number(hands) : errorText(result)));
    // A failed count is reset to 0, so the row loop and the assignments run zero times whatever
    // queryCount left in hands.
    if (result != 0)
        hands = 0;
    int geometries = 0;
    result = queryCount(&geometries, CountLimit::Numbered, "digisense number_of_hand_geometries");
    appendLine(QStringLiteral("Number of hand geometries: ")
               + (result == 0 ? QString::number(geometries) : errorText(result)));
    if (result != 0)
        geometries = 0;
    appendLine(QString());

    // One id buffer is shared by every geometry: writeHandGeometry overwrites it each time, and
    // nothing reads it after the loop.
    QString id;
    for (int index = 0; index < geometries; ++index)
        writeHandGeometry(&id, index);

    appendLine(QStringLiteral("Selected hands:"));
    appendLine(QStringLiteral("---------------"));
    appendLine(QStringLiteral("Hand ID | Name                                 | Model                       | Serial "
                              "| Geometry            | Tactile feedback gain [-1.0 .. +1.0]"));
    appendLine(QStringLiteral("--------|--------------------------------------|-----------------------------|--------"
                              "|---------------------|-------------------------------------"));
    // Hands are numbered from 1 to match the b%02d body keys, so hand 3 asks about b03.
    for (int n = 1; n <= hands; ++n)
        writeHandRow(n);
    appendLine(QString());
    // The thimble sets take their own count. The assignments reuse the hands and geometries
    // counted above, already reset to 0 on failure.
    writeThimbleSets();
    writeHandGeometryAssignments(hands, geometries);
    appendLine(QString());
}

void ExportConfiguration::writeHandRow(int number)
{
    QString name;
    // The result is not checked; quotes are removed from whatever the name holds.
    queryString(&name, "body desc digisense b%02d", number);
    name.remove(QLatin1Char('"'));

    QString model;
    QString serial;
    QString device;
    // The model and serial are asked for only when the device reply starts with "oxawpan";
    // otherwise both cells stay empty.
    if (queryString(&device, "digisense tactile_device_of_body b%02d", number) == 0
        && !device.startsWith(QLatin1String("none")) && device.startsWith(QLatin1String("oxawpan"))) {
        // Words 1 and 2 form the model key. Word 3 is the serial, padded with zeros to 5, so 42
        // becomes 00042.
        const QByteArray key = (replyWord(device, 1) + QLatin1Char(' ') + replyWord(device, 2)).toLatin1();
        queryString(&model, "oxawpan device_model_desc %s", key.constData());
        serial = replyWord(device, 3).rightJustified(5, QLatin1Char('0'));
    }

    QString geometry;
    QString gain;
    QString geometryId;
    // The geometry cell shows an error, "none" or the description. The gain is asked only after a
    // description arrives and only from protocol 1.20; otherwise its cell stays empty.
    int result = queryString(&geometryId, "digisense hand_geometry_of_body b%02d", number);
    if (result != 0) {
        geometry = QStringLiteral("error %1").arg(result);
    } else if (geometryId.startsWith(QLatin1String("none"))) {
        geometry = QStringLiteral("none");
    } else {
        const QByteArray idText = geometryId.toLatin1();
        result = queryString(&geometry, "digisense hand_geometry_desc %s", idText.constData());
        if (result != 0) {
            geometry = QStringLiteral("error %1").arg(result);
        } else if (protocolAtLeast(1, 20)) {
            result = queryString(&gain, "digisense tactile_feedback_gain %s", idText.constData());
            if (result != 0)
                gain = QStringLiteral("error %1").arg(result);
        }
    }
    // Cells are right-aligned but never cut, so a long name or model pushes the later columns
    // right. The gain ends the row unpadded.
    appendLine(QStringLiteral("H%1").arg(number).rightJustified(8) + QStringLiteral("| ") + name.rightJustified(37)
               + QStringLiteral("| ") + model.rightJustified(28) + QStringLiteral("| ") + serial.rightJustified(7)
               + QStringLiteral("| ") + geometry.rightJustified(20) + QStringLiteral("| ") + gain);
}

void ExportConfiguration::writeHandGeometry(QString *id, int index)
{
    // index counts from 0, but the controller keys count from 1, so index 0 asks for t01.
    const int g = index + 1;
    appendLine(QStringLiteral("Hand geometry %1:").arg(g));
    appendLine(QStringLiteral("----------------"));
    // The id is written through the caller's pointer and is the key for every later query about
    // this geometry.
    int result = queryString(id, "digisense hand_geometry t%02d", g);
    if (result != 0) {
        // No id: nothing more can be asked about this geometry.
        appendLine(QStringLiteral("ID: ") + errorText(result));
        appendLine(QString());
        return;
    }
    appendLine(QStringLiteral("ID: ") + *id);
    // key points into idText's data, so idText must live as long as key; both last to the end of
    // the method.
    const QByteArray idText = id->toLatin1();
    const char *key = idText.constData();

    struct Item
    {
        const char *query;
        const char *label;
    };
    // Each single-value query in this table runs in order, and its line shows either the reply or
    // the error text.
    static const Item items[] = {
        {"digisense hand_geometry_available %s", "Available: "},
        {"digisense hand_geometry_desc %s", "Description: "},
        {"digisense hand_geometry_creation_date %s", "Creation date: "},
        {"digisense handedness %s", "Handedness: "},
        {"digisense simulate_5finger %s", "5 finger simulation: "},
    };
    QString reply;
    for (const Item &item : items) {
        // The id is put into the query text with replace, and the finished text is then passed
        // through "%s".
        const QByteArray parameter = QByteArray(item.query).replace("%s", idText);
        result = queryString(&reply, "%s", parameter.constData());
        appendLine(QLatin1String(item.label) + (result == 0 ? reply : errorText(result)));
    }

    int handMarkers = 0;
    // The count is checked against CountLimit::Markers. On failure it is reset to 0, so no marker
    // is asked for.
    result = queryCount(&handMarkers, CountLimit::Markers, "digisense number_of_hand_marker %s", key);
    appendLine(QStringLiteral("Number of hand marker: ") + (result == 0 ? QString::number(handMarkers) : errorText(result)));
    if (result != 0)
        handMarkers = 0;
    for (int m = 1; m <= handMarkers; ++m) {
        // m%2.2d prints at least two digits with a leading zero, so marker 7 is asked for as m07.
        result = queryString(&reply, "digisense hand_marker %s m%2.2d", key, m);
        appendLine(result == 0 ? QStringLiteral("Hand marker%1: ").arg(m) + coordinateText(reply)
                               : QStringLiteral("Coordinates of hand marker: ") + errorText(result));
    }

    result = queryString(&reply, "digisense number_of_finger_marker %s", key);
    // Without the finger counts, the rest of the geometry is left out: markers, radii, phalanges
    // and joints.
    if (result != 0) {
        appendLine(QStringLiteral("Number of finger marker: ") + errorText(result));
        appendLine(QString());
        return;
    }
    const QList<int> counts = fingerCounts(reply);
    // All five count lines come first, then the markers finger by finger, so each counts.at(f - 1)
    // is read twice.
    for (int f = 1; f <= 5; ++f)
        appendLine(QStringLiteral("Number of finger marker finger%1 = %2").arg(f).arg(counts.at(f - 1)));
    for (int f = 1; f <= 5; ++f) {
        for (int m = 1; m <= counts.at(f - 1); ++m) {
            result = queryString(&reply, "digisense finger_marker %s f%d m%2.2d", key, f, m);
            appendLine(result == 0 ? QStringLiteral("Coordinates of finger%1 marker%2: ").arg(f).arg(m) + coordinateText(reply)
                                   : QStringLiteral("Coordinates of finger marker: ") + errorText(result));
        }
    }
    for (int f = 1; f <= 5; ++f) {
        result = queryString(&reply, "digisense collision_radius %s f%d", key, f);
        // "[mm]" follows the reply directly, with no blank between them.
        appendLine(result == 0 ? QStringLiteral("Collisions radius of finger%1: ").arg(f) + reply + QStringLiteral("[mm]")
                               : QStringLiteral("Collisions radius of finger: ") + errorText(result));
    }
    for (int f = 1; f <= 5; ++f) {
        result = queryString(&reply, "digisense length_of_phalanges %s f%d", key, f);
        appendLine(result == 0 ? QStringLiteral("Length of phalanges of finger%1 [mm]: ").arg(f) + reply
                               : QStringLiteral("Length of phalanges of finger: ") + errorText(result));
    }
    for (int f = 1; f <= 5; ++f) {
        result = queryString(&reply, "digisense location_of_joint %s f%d", key, f);
        appendLine(result == 0 ? QStringLiteral("Location of joint of finger%1: ").arg(f) + coordinateText(reply)
                               : QStringLiteral("Location of joint: ") + errorText(result));
    }
    appendLine(QString());
}

void ExportConfiguration::writeHandGeometryAssignments(int hands, int geometries)
{
    appendLine(QStringLiteral("Assignments body - hand geometries:"));
    appendLine(QStringLiteral("----------------------------------"));
    // For each body from 1 to hands, this writes its geometry and then its availability against
    // every geometry slot.
    for (int b = 1; b <= hands; ++b) {
        QString geometry;
        int result = queryString(&geometry, "digisense hand_geometry_of_body b%2.2d", b);
        if (result != 0) {
            appendLine(QStringLiteral("Hand geometry of body%1: ").arg(b) + errorText(result));
        } else {
            appendLine(QStringLiteral("Hand geometry of body%1 : ").arg(b) + geometry);
            // Only a received geometry is asked about.
            if (geometry != QLatin1String("none")) {
                const QByteArray geometryText = geometry.toLatin1();
                QString body;
                result = queryString(&body, "digisense body_of_hand_geometry %s", geometryText.constData());
                appendLine(QStringLiteral("Body of hand geometry ") + geometry
                           + (result == 0 ? QStringLiteral(" : ") + body : QStringLiteral(": ") + errorText(result)));
            }
        }
        for (int g = 1; g <= geometries; ++g) {
            QString id;
            // Every body asks for each geometry id again; a slot whose id query fails is skipped
            // with no line.
            if (queryString(&id, "digisense hand_geometry t%2.2d", g) != 0)
                continue;
            const QByteArray idText = id.toLatin1();
            QString available;
            result = queryString(&available, "digisense hand_geometry_for_body_available b%2.2d %s", b, idText.constData());
            const QString head = QStringLiteral("Hand geometry %1 for body b%2 available")
                                     .arg(id, QStringLiteral("%1").arg(b, 2, 10, QLatin1Char('0')));
            appendLine(head + (result == 0 ? QStringLiteral(": ") + available : QStringLiteral(": ") + errorText(result)));
        }
        appendLine(QString());
    }
}

void ExportConfiguration::writeThimbleSets()
{
    appendLine(QStringLiteral("Thimble sets:"));
    appendLine(QStringLiteral("-------------"));
    int sets = 0;
    // A failed count ends the thimble block with no blank line after it.
    int result = queryCount(&sets, CountLimit::Numbered, "digisense number_of_thimble_sets");
    if (result != 0) {
        appendLine(QStringLiteral("Number thimble sets: ") + errorText(result));
        return;
    }
    appendLine(QStringLiteral("Number of thimble sets: %1").arg(sets));
    for (int s = 1; s <= sets; ++s) {
        appendLine(QStringLiteral("Thimble set%1:").arg(s));
        QString name;
        result = queryString(&name, "digisense thimble_set t%2.2d", s);
        if (result != 0) {
            // No name: nothing more can be asked about this set.
            appendLine(QStringLiteral("Thimble set name: ") + errorText(result));
            appendLine(QString());
            continue;
        }
        appendLine(QStringLiteral("Name        : ") + name);
        const QByteArray nameText = name.toLatin1();
        const char *key = nameText.constData();
        QString reply;
        result = queryString(&reply, "digisense thimble_set_available %s", key);
        appendLine(result == 0 ? QStringLiteral("Available   : ") + reply
                               : QStringLiteral("Thimble set availble: ") + errorText(result));
        result = queryString(&reply, "digisense thimble_set_desc %s", key);
        appendLine(result == 0 ? QStringLiteral("Description : ") + reply
                               : QStringLiteral("Thimble set description: ") + errorText(result));
        // The counts start as five zeros, so if the marker count fails, the marker loop below runs
        // zero times.
        QList<int> counts{0, 0, 0, 0, 0};
        result = queryString(&reply, "digisense number_of_thimble_set_marker %s", key);
        if (result != 0) {
            appendLine(QStringLiteral("Number of thimble set marker: ") + errorText(result));
        } else {
            counts = fingerCounts(reply);
            for (int f = 1; f <= 5; ++f)
                appendLine(QStringLiteral("Number of thimble set marker finger%1 = %2").arg(f).arg(counts.at(f - 1)));
        }
        for (int f = 1; f <= 5; ++f) {
            for (int m = 1; m <= counts.at(f - 1); ++m) {
                result = queryString(&reply, "digisense thimble_set_marker %s f%d m%2.2d", key, f, m);
                appendLine(result == 0 ? QStringLiteral("Coordinates of finger%1 thimble set marker%2: ").arg(f).arg(m)
                                             + coordinateText(reply)
                                       : QStringLiteral("Coordinates of thimble set marker: ") + errorText(result));
            }
        }
        appendLine(QString());
    }
}
