/*
 * Adds the digisense command family to the simulated controller: hand geometries, the hand each
 * body uses, tactile devices, thimble sets and a finger calibration, plus a mirror of the file
 * store's upload and download for hand geometry files. installDigisense creates one Model per
 * simulator, records it in a static map, and adds a handler that locks the model and builds a
 * short-lived Digisense over the SimState for each command. Digisense keeps almost everything as
 * parameters in the store and returns false for anything it leaves to the store or to the file
 * store. The set helpers seed the same parameters through the public API. setHandGeometries only
 * records file bytes once installDigisense has created the model, so simarea::digisense installs
 * first.
 */
#include "simdigisense.h"

#include "controllersim.h"
#include "simcalibration.h"
#include "simfiletransfer.h"
#include "simparameters.h"
#include "simrigidlearn.h"
#include "simtracking.h"

#include <QDateTime>
#include <QMap>
#include <QMutex>
#include <QStringList>

#include <memory>

namespace {

// Raw bytes per download chunk, counted before encoding: a 250-byte download gives three chunks,
// and the last one holds 50 bytes.
const int ChunkBytes = 100;

QString twoDigits(int n)
{
    // The field width is a minimum, so 7 gives "07" while 123 stays "123".
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QByteArray ok()
{
    return "milvor2 ok";
}

QByteArray err(int code, const char *text)
{
    // err(-2, "no such hand") gives: milvor2 err -2 "no such hand".
    return "milvor2 err " + QByteArray::number(code) + " \"" + text + '"';
}

// "b02" gives 2 and "f5" gives 5. A wrong first letter, a bare letter or a non-numeric rest gives
// 0, which every caller rejects because valid numbers start at 1.
int numberOf(const QString &word, QChar letter)
{
    if (!word.startsWith(letter))
        return 0;
    bool isNumber = false;
    const int n = word.mid(1).toInt(&isNumber);
    return isNumber ? n : 0;
}

QString markerText(const SimBodyMarker &m)
{
    return simNumbers(m.position, 3);
}

// Geometry parameters in the store.
void writeGeometry(SimParameterStore &p, const SimHandGeometry &g)
{
    // The leading space makes each key read "digisense <name> <id>", the same form the handlers
    // build when they look values up.
    const QString id = QLatin1Char(' ') + g.id;
    p.set(QStringLiteral("digisense hand_geometry_available") + id, QStringLiteral("yes"));
    p.set(QStringLiteral("digisense hand_geometry_desc") + id, quoted(g.description));
    p.set(QStringLiteral("digisense handedness") + id, g.handedness);
    QStringList counts;
    // Always exactly five counts: fingers missing from the list read as 0, so {3, 3, 3} is written
    // as "3 3 3 0 0".
    for (int i = 0; i < 5; ++i)
        counts << QString::number(g.fingerMarkers.value(i));
    p.set(QStringLiteral("digisense number_of_finger_marker") + id, counts.join(QLatin1Char(' ')));
    p.set(QStringLiteral("digisense hand_geometry_creation_date") + id, g.creationDate);
    p.set(QStringLiteral("digisense simulate_5finger") + id, g.simulate5Fingers ? QStringLiteral("yes") : QStringLiteral("no"));
    p.set(QStringLiteral("digisense tactile_feedback_gain") + id, QString::number(g.gain, 'f', 6));
    // What a finger model holds per finger, as the settings report reads it.
    for (int f = 1; f <= 5; ++f) {
        const QString finger = QStringLiteral(" f%1").arg(f);
        // Placeholder positions: marker m of finger f sits at (20f, 10m, 0). Marker m03 of f2, for
        // example, is "40.000 30.000 0.000".
        for (int m = 1; m <= g.fingerMarkers.value(f - 1); ++m)
            p.set(QStringLiteral("digisense finger_marker%1%2 m%3").arg(id, finger, twoDigits(m)),
                  QStringLiteral("%1.000 %2.000 0.000").arg(20 * f).arg(10 * m));
        p.set(QStringLiteral("digisense collision_radius") + id + finger, QStringLiteral("8.000"));
        p.set(QStringLiteral("digisense length_of_phalanges") + id + finger, QStringLiteral("45.000 28.000 20.000"));
        p.set(QStringLiteral("digisense location_of_joint") + id + finger, QStringLiteral("%1.000 0.000 0.000").arg(20 * f));
    }
    p.set(QStringLiteral("digisense number_of_hand_marker") + id, QString::number(g.handMarkers.size()));
    // Keys such as "digisense hand_marker geo-left m01" are the ones fits() compares against the
    // body's markers.
    for (int m = 0; m < g.handMarkers.size(); ++m)
        p.set(QStringLiteral("digisense hand_marker%1 m%2").arg(id, twoDigits(m + 1)), markerText(g.handMarkers.at(m)));
}

// Per-simulator state that does not live in the parameter store. The command handler and
// setHandGeometries share it, and both hold mutex while they touch it.
struct Model
{
    QMutex mutex;
    QByteArray upload;                 // this area's copy of the file store's upload
    // Index of the last upload chunk accepted. Only index + 1 is taken next, and index 1 starts a
    // fresh upload.
    int uploadIndex = 0;
    // Geometry ids queued by "download prepare hand_geo", in order. Preparing an id twice queues
    // its bytes twice.
    QStringList prepared;
    // Built on the first download query after a prepare, and emptied by every prepare and by
    // cancel.
    QByteArray download;
    QMap<QString, QByteArray> fileBytes;   // per geometry id, as it came in
};

// The geometries a hand geometry file holds.
QList<SimHandGeometry> fileGeometries(const QByteArray &bytes)
{
    QList<SimHandGeometry> out;
    // Empty bytes and files starting with SIMCONFIGPACKAGE hold no geometries, so systemGet
    // returns false for them and the file store answers alone.
    if (bytes.isEmpty() || bytes.startsWith("SIMCONFIGPACKAGE"))
        return out;
    const QList<QByteArray> lines = bytes.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        if (!line.startsWith("HANDGEO "))
            continue;
        const QList<QByteArray> f = line.mid(8).split('\t');
        if (f.size() < 4)
            continue;
        SimHandGeometry g;
        g.id = QString::fromLatin1(f.at(0));
        g.handedness = QString::fromLatin1(f.at(1));
        const int fingers = f.at(2).toInt();
        g.fingerMarkers = fingers == 5 ? QList<int>{3, 3, 3, 3, 3} : QList<int>{3, 3, 3, 0, 0};
        g.description = QString::fromLatin1(f.at(3));
        g.handMarkers = simMarkers({{0, 0, 0}, {50, 0, 0}, {0, 40, 0}, {0, 0, 30}});
        // The newline is kept only when the split found one after the line, so fileBytes match the
        // uploaded text.
        g.fileBytes = line + (i + 1 < lines.size() ? QByteArray("\n") : QByteArray());
        out.append(g);
    }
    // A file without any HANDGEO line becomes one geometry that holds all of the bytes. Its id is
    // derived from a checksum of the content, so the same bytes always get the same id, and
    // importing them again reuses that geometry's slot.
    if (out.isEmpty()) {
        SimHandGeometry g;
        g.id = QStringLiteral("geo-%1").arg(qChecksum(bytes.constData(), uint(bytes.size())), 4, 16, QLatin1Char('0'));
        g.description = QStringLiteral("imported ") + g.id;
        g.handMarkers = simMarkers({{0, 0, 0}, {50, 0, 0}, {0, 40, 0}, {0, 0, 30}});
        g.fileBytes = bytes;
        out.append(g);
    }
    return out;
}

// A view of one command over the locked SimState and Model. It holds references only, and the
// handler builds a new one for each command.
class Digisense
{
public:
    Digisense(SimState &state, Model &model) : s(state), p(state.params), m(model) {}

    bool handle(const QByteArray &command, QByteArray *reply)
    {
        // starts receives each word's character offset, so set() can take a free-text value with
        // its spacing intact.
        QVector<int> starts;
        const QString text = QString::fromLatin1(command);
        const QStringList w = SimParameterStore::splitWords(text, &starts);
        // Commands that are too short or not milvor2 commands fall through to later handlers and
        // to the built-in commands.
        if (w.size() < 3 || w.at(0) != QLatin1String("milvor2"))
            return false;
        const QString verb = w.at(1);
        if (verb == QLatin1String("set") && w.size() >= 4 && w.at(2) == QLatin1String("system"))
            return systemSet(w, reply);
        if (verb == QLatin1String("get") && w.size() >= 4 && w.at(2) == QLatin1String("system"))
            return systemGet(w, reply);
        if (verb == QLatin1String("get") && w.size() >= 4 && w.at(2) == QLatin1String("digisense"))
            return get(w, reply);
        if (verb == QLatin1String("set") && w.size() >= 5 && w.at(2) == QLatin1String("digisense"))
            return set(w, text, starts, reply);
        if (verb == QLatin1String("digisense") && w.size() >= 4)
            return commandOf(w, reply);
        return false;
    }

private:
    // Echoes the queried name back as a set line. For example, "milvor2 get digisense hand_tracked
    // b01" is answered "milvor2 set digisense hand_tracked b01 no".
    bool answer(const QStringList &w, const QString &value, QByteArray *reply)
    {
        *reply = "milvor2 set " + w.mid(2).join(QLatin1Char(' ')).toLatin1() + ' ' + value.toLatin1();
        return true;
    }

    // Read from the store each time; an absent parameter counts as 0 hands, so no hand word is
    // then valid.
    int hands() const { return p.value(QStringLiteral("digisense number_of_hands")).toInt(); }
    bool handExists(const QString &word) const
    {
        const int b = numberOf(word, QLatin1Char('b'));
        return b >= 1 && b <= hands();
    }
    // Normalises the hand word, so "b1" or "b001" both become "b01", the form the store keys use.
    QString handWord(const QString &word) const { return QLatin1Char('b') + twoDigits(numberOf(word, QLatin1Char('b'))); }
    bool geometryExists(const QString &id) const
    {
        return !id.isEmpty() && p.value(QStringLiteral("digisense hand_geometry_available ") + id) == QLatin1String("yes");
    }

    // A hand fits a geometry when its body has the same number of markers, at least one, and each
    // coordinate matches the geometry's hand marker within 1e-3. Geometries that have no hand
    // markers therefore never fit any body.
    bool fits(const QString &hand, const QString &id) const
    {
        const QString body = QStringLiteral(" digisense ") + hand;
        const int markers = p.value(QStringLiteral("body number_of_marker") + body).toInt();
        const int geometryMarkers = p.value(QStringLiteral("digisense number_of_hand_marker ") + id).toInt();
        if (markers < 1 || markers != geometryMarkers)
            return false;
        for (int k = 1; k <= markers; ++k) {
            const QString label = QStringLiteral(" m") + twoDigits(k);
            const QStringList a = SimParameterStore::splitWords(p.value(QStringLiteral("body marker") + body + label));
            const QStringList b = SimParameterStore::splitWords(p.value(QStringLiteral("digisense hand_marker ") + id + label));
            if (a.size() != 3 || b.size() != 3)
                return false;
            for (int c = 0; c < 3; ++c)
                if (qAbs(a.at(c).toDouble() - b.at(c).toDouble()) > 1e-3)
                    return false;
        }
        return true;
    }

    // Only names missing from the store are synthesised here. Stored values, such as hand
    // assignments that setHands wrote, are left for the store to answer.
    bool get(const QStringList &w, QByteArray *reply)
    {
        const QString name = w.mid(2).join(QLatin1Char(' '));
        if (p.contains(name))
            return false;   // the store answers
        const QString what = w.at(3);
        // An unset assignment reads as "none", and hand_tracked reads as "no", but only for a hand
        // number within 1..hands().
        if (w.size() == 5 && (what == QLatin1String("hand_geometry_of_body") || what == QLatin1String("tactile_device_of_body")
                              || what == QLatin1String("hand_tracked"))) {
            if (!handExists(w.at(4))) {
                *reply = err(-2, "no such hand");
                return true;
            }
            return answer(w, what == QLatin1String("hand_tracked") ? QStringLiteral("no") : QStringLiteral("none"), reply);
        }
        if (w.size() == 6 && what == QLatin1String("hand_geometry_for_body_available")) {
            if (!handExists(w.at(4)) || !geometryExists(w.at(5))) {
                *reply = err(-2, "no such hand or geometry");
                return true;
            }
            return answer(w, fits(handWord(w.at(4)), w.at(5)) ? QStringLiteral("yes") : QStringLiteral("no"), reply);
        }
        // A geometry the store does not know is reported as unavailable instead of an error.
        if (w.size() == 5 && what == QLatin1String("hand_geometry_available"))
            return answer(w, QStringLiteral("no"), reply);
        if (w.size() == 5 && what == QLatin1String("body_of_hand_geometry")) {
            if (!geometryExists(w.at(4))) {
                *reply = err(-2, "no such hand geometry");
                return true;
            }
            // Returns the first body, counting from b01, whose assignment names the geometry. With
            // no such body the answer is "none".
            for (int b = 1; b <= hands(); ++b)
                if (p.value(QStringLiteral("digisense hand_geometry_of_body b") + twoDigits(b)) == w.at(4))
                    return answer(w, QStringLiteral("digisense b") + twoDigits(b), reply);
            return answer(w, QStringLiteral("none"), reply);
        }
        return false;
    }

    bool set(const QStringList &w, const QString &text, const QVector<int> &starts, QByteArray *reply)
    {
        const QString what = w.at(3);
        // The value must be "none" or an available geometry. It is stored under the normalised
        // hand word, so "b1" and "b01" address the same key.
        if (what == QLatin1String("hand_geometry_of_body") && w.size() == 6) {
            if (!handExists(w.at(4)) || (w.at(5) != QLatin1String("none") && !geometryExists(w.at(5)))) {
                *reply = err(-2, "no such hand or geometry");
                return true;
            }
            p.set(QStringLiteral("digisense hand_geometry_of_body ") + handWord(w.at(4)), w.at(5));
            *reply = ok();
            return true;
        }
        // Either "none" as the sixth word, or a nine-word form: the device kind followed by three
        // words. The three words match the vendor, model and serial tail that setTactileDevices
        // writes.
        if (what == QLatin1String("tactile_device_of_body") && (w.size() == 6 || w.size() == 9)) {
            const bool none = w.size() == 6 && w.at(5) == QLatin1String("none");
            const bool device = w.size() == 9 && w.at(5) == QLatin1String("oxawpan");
            if (!handExists(w.at(4)) || !(none || device)) {
                *reply = err(-2, "invalid tactile device");
                return true;
            }
            p.set(QStringLiteral("digisense tactile_device_of_body ") + handWord(w.at(4)),
                  none ? QStringLiteral("none") : w.mid(5).join(QLatin1Char(' ')));
            *reply = ok();
            return true;
        }
        if ((what == QLatin1String("simulate_5finger") || what == QLatin1String("tactile_feedback_gain")
             || what == QLatin1String("hand_geometry_desc"))
            && w.size() >= 6) {
            if (!geometryExists(w.at(4))) {
                *reply = err(-2, "no such hand geometry");
                return true;
            }
            // The value is the raw text from the sixth word on, so a quoted description keeps its
            // quotes and spacing. Only simulate_5finger is checked further.
            const QString value = text.mid(starts.at(5));
            if (what == QLatin1String("simulate_5finger") && value != QLatin1String("yes") && value != QLatin1String("no")) {
                *reply = err(-3, "invalid value");
                return true;
            }
            p.set(QStringLiteral("digisense %1 %2").arg(what, w.at(4)), value);
            *reply = ok();
            return true;
        }
        if (what == QLatin1String("calibration_thimble_set") && w.size() == 5) {
            // Only a thimble set whose availability parameter reads "yes" can be chosen.
            if (p.value(QStringLiteral("digisense thimble_set_available ") + w.at(4)) != QLatin1String("yes")) {
                *reply = err(-2, "no such thimble set");
                return true;
            }
            p.set(QStringLiteral("digisense calibration_thimble_set"), w.at(4));
            *reply = ok();
            return true;
        }
        if ((what == QLatin1String("calibration_handedness") || what == QLatin1String("tactile_enabled")) && w.size() == 5) {
            const QStringList allowed = what == QLatin1String("calibration_handedness")
                                            ? QStringList{QStringLiteral("left"), QStringLiteral("right")}
                                            : QStringList{QStringLiteral("yes"), QStringLiteral("no")};
            if (!allowed.contains(w.at(4))) {
                *reply = err(-3, "invalid value");
                return true;
            }
            p.set(QStringLiteral("digisense ") + what, w.at(4));
            *reply = ok();
            return true;
        }
        return false;
    }

    // Slots t01..tNN hold geometry ids, and 0 means not found. Searching for an empty id finds the
    // first slot that a delete or an empty seed left free.
    int slotOf(const QString &id) const
    {
        const int n = p.value(QStringLiteral("digisense number_of_hand_geometries")).toInt();
        for (int t = 1; t <= n; ++t)
            if (p.value(QStringLiteral("digisense hand_geometry t") + twoDigits(t)) == id)
                return t;
        return 0;
    }

    // Uses the slot already holding this id, else the first free slot, else a new slot at the end.
    // For example, with two slots and t02 freed, a new geometry goes to t02 and the count stays 2.
    // Only appending raises number_of_hand_geometries.
    void storeGeometry(const SimHandGeometry &g)
    {
        int slot = slotOf(g.id);
        const int n = p.value(QStringLiteral("digisense number_of_hand_geometries")).toInt();
        if (!slot)
            slot = slotOf(QString());
        if (!slot) {
            slot = n + 1;
            p.set(QStringLiteral("digisense number_of_hand_geometries"), QString::number(slot));
        }
        p.set(QStringLiteral("digisense hand_geometry t") + twoDigits(slot), g.id);
        writeGeometry(p, g);
        // Geometries that carry no file bytes are exported as a single generated HANDGEO line.
        m.fileBytes.insert(g.id, g.fileBytes.isEmpty() ? simHandGeometryLine(g) : g.fileBytes);
    }

    bool commandOf(const QStringList &w, QByteArray *reply)
    {
        const QString what = w.at(2);
        if (what == QLatin1String("delete_hand_geometry") && w.size() == 4) {
            const int slot = slotOf(w.at(3));
            // An empty id is refused because slotOf would otherwise match a free slot.
            if (!slot || w.at(3).isEmpty()) {
                *reply = err(-2, "no such hand geometry");
                return true;
            }
            // The slot is freed and the geometry marked unavailable, and every hand using it falls
            // back to "none". The geometry's other parameters stay in the store.
            p.set(QStringLiteral("digisense hand_geometry t") + twoDigits(slot), QString());
            p.set(QStringLiteral("digisense hand_geometry_available ") + w.at(3), QStringLiteral("no"));
            for (int b = 1; b <= hands(); ++b) {
                const QString key = QStringLiteral("digisense hand_geometry_of_body b") + twoDigits(b);
                if (p.value(key) == w.at(3))
                    p.set(key, QStringLiteral("none"));
            }
            *reply = ok();
            return true;
        }
        if (what == QLatin1String("accept_new_calibration") && w.size() == 4) {
            // The flag is set to yes only by the calibration's finished callback and reset below,
            // so a second accept fails with -5 until another calibration finishes.
            if (p.value(QStringLiteral("sim digisense_new_calibration")) != QLatin1String("yes")) {
                *reply = err(-5, "no new calibration");
                return true;
            }
            SimHandGeometry g;
            g.id = w.at(3);
            g.description = QString();
            g.handedness = p.value(QStringLiteral("digisense calibration_handedness"));
            const QString set = p.value(QStringLiteral("digisense calibration_thimble_set"));
            // The finger counts come from the chosen thimble set. If that set's marker list is
            // empty, writeGeometry still writes five counts, all of them 0.
            const QStringList counts =
                SimParameterStore::splitWords(p.value(QStringLiteral("digisense number_of_thimble_set_marker ") + set));
            g.fingerMarkers.clear();
            for (const QString &c : counts)
                g.fingerMarkers << c.toInt();
            g.creationDate = QStringLiteral("2026-12-13 08:00:00");
            g.handMarkers = simMarkers({{0, 0, 0}, {50, 0, 0}, {0, 40, 0}, {0, 0, 30}});
            storeGeometry(g);
            p.set(QStringLiteral("sim digisense_new_calibration"), QStringLiteral("no"));
            *reply = ok();
            return true;
        }
        if (what == QLatin1String("test_tactile_finger") && w.size() == 6) {
            const int f = numberOf(w.at(4), QLatin1Char('f'));
            *reply = handExists(w.at(3)) && f >= 1 && f <= 5 ? ok() : err(-2, "no such hand or finger");
            return true;
        }
        return false;
    }

    // The file store's commands: this area keeps its own copy of each
    // upload and answers only for hand geometry files.
    bool systemSet(const QStringList &w, QByteArray *reply)
    {
        const QString kind = w.at(3);
        if (kind == QLatin1String("upload")) {
            if (w.size() == 5 && w.at(4) == QLatin1String("cancel")) {
                m.upload.clear();
                m.uploadIndex = 0;
            } else if (w.size() == 7) {
                const int index = w.at(5).toInt();
                QByteArray bytes;
                // A chunk that fails to decode or arrives out of order is ignored here, which
                // leaves the mirror at its last good chunk.
                if (simTransferDecode(w.at(6).toLatin1(), &bytes) && index == m.uploadIndex + 1) {
                    if (index == 1)
                        m.upload.clear();
                    m.upload += bytes;
                    m.uploadIndex = index;
                }
            }
            return false;   // the file store assembles its own copy
        }
        if (kind == QLatin1String("download")) {
            if (w.size() == 5 && w.at(4) == QLatin1String("cancel")) {
                m.prepared.clear();
                m.download.clear();
                return false;
            }
            if (w.size() == 7 && w.at(4) == QLatin1String("prepare") && w.at(5) == QLatin1String("hand_geo")) {
                // A prepare is refused unless the geometry has both a slot and recorded file
                // bytes.
                if (!slotOf(w.at(6)) || !m.fileBytes.contains(w.at(6))) {
                    *reply = err(-2, "unknown hand geometry");
                    return true;
                }
                m.prepared.append(w.at(6));
                m.download.clear();
                *reply = ok();
                return true;
            }
            return false;
        }
        if (kind == QLatin1String("import") && w.size() == 6 && w.at(4) == QLatin1String("hand_geo")) {
            // The id must name a geometry in the mirrored upload. Importing stores it as a new
            // geometry or overwrites the one that already has that id.
            for (const SimHandGeometry &g : fileGeometries(m.upload)) {
                if (g.id == w.at(5)) {
                    storeGeometry(g);
                    *reply = ok();
                    return true;
                }
            }
            *reply = err(-2, "no such item");
            return true;
        }
        return false;
    }

    bool systemGet(const QStringList &w, QByteArray *reply)
    {
        const QString kind = w.at(3);
        if (kind == QLatin1String("import")) {
            const QList<SimHandGeometry> items = fileGeometries(m.upload);
            // Uploads that hold no hand geometry are left to the file store.
            if (items.isEmpty())
                return false;
            if (w.size() == 5 && w.at(4) == QLatin1String("available"))
                return answer(w, QStringLiteral("%1 hand_geo").arg(items.size()), reply);
            if (w.size() == 6 && w.at(4) == QLatin1String("item")) {
                const int item = numberOf(w.at(5), QLatin1Char('i'));
                if (item < 1 || item > items.size()) {
                    *reply = err(-2, "unknown item");
                    return true;
                }
                const SimHandGeometry &g = items.at(item - 1);
                // A geometry reads as five fingers only when no finger has zero markers. For
                // example, an item with {3, 3, 3, 0, 0}, "left" and "x" is answered "<id> 'left'
                // '3 fingers' 'x'".
                const int fingers = g.fingerMarkers.count(0) == 0 ? 5 : 3;
                return answer(w, QStringLiteral("%1 '%2' '%3 fingers' '%4'").arg(g.id, g.handedness).arg(fingers).arg(g.description),
                              reply);
            }
            return false;
        }
        // Answered here only while something is prepared. The download is the concatenation of the
        // prepared geometries' file bytes, built once until the next prepare or cancel.
        if (kind == QLatin1String("download") && w.size() == 5 && !m.prepared.isEmpty()) {
            if (m.download.isEmpty())
                for (const QString &id : m.prepared)
                    m.download += m.fileBytes.value(id);
            if (w.at(4) == QLatin1String("available"))
                return answer(w, m.download.isEmpty() ? QStringLiteral("no") : QStringLiteral("yes"), reply);
            bool isNumber = false;
            const int chunk = w.at(4).toInt(&isNumber);
            // Rounds up: 250 bytes give 3 chunks. An empty download gives 0 chunks, so any chunk
            // number then fails with -3.
            const int count = (m.download.size() + ChunkBytes - 1) / ChunkBytes;
            if (!isNumber || chunk < 1 || chunk > count) {
                *reply = err(-3, "no such chunk");
                return true;
            }
            // Chunk 3 of 250 bytes encodes bytes 200 to 249, and the reply carries the total count
            // ahead of the encoded text.
            const QByteArray chunkText = simTransferEncode(m.download.mid((chunk - 1) * ChunkBytes, ChunkBytes));
            return answer(w, QStringLiteral("%1 '%2'").arg(count).arg(QString::fromLatin1(chunkText)), reply);
        }
        return false;
    }

    SimState &s;
    SimParameterStore &p;
    Model &m;
};

// One model per simulator, keyed by the simulator's address. Entries are never removed, and
// looking up a simulator that was never installed inserts a null pointer.
std::shared_ptr<Model> &modelOf(ControllerSim &sim)
{
    static QMap<ControllerSim *, std::shared_ptr<Model>> models;
    return models[&sim];
}

}

// Missing coordinates become 0 and extra ones are ignored, so {1, 2} gives (1, 2, 0).
QVector<SimBodyMarker> simMarkers(const QList<QList<double>> &positions)
{
    QVector<SimBodyMarker> out;
    for (const QList<double> &pos : positions) {
        SimBodyMarker m;
        for (int c = 0; c < 3; ++c)
            m.position[c] = pos.value(c);
        out.append(m);
    }
    return out;
}

// Writes the same tab-separated layout that fileGeometries parses, ending in a newline, so a
// geometry written out and parsed again keeps its id, handedness, finger count and description.
QByteArray simHandGeometryLine(const SimHandGeometry &g)
{
    const int fingers = g.fingerMarkers.count(0) == 0 ? 5 : 3;
    return "HANDGEO " + g.id.toLatin1() + '\t' + g.handedness.toLatin1() + '\t' + QByteArray::number(fingers) + '\t'
           + g.description.toLatin1() + '\n';
}

// Slot i + 1 gets the i-th id. An empty id leaves that slot free for storeGeometry to reuse. The
// geometry parameters are built in a scratch store and then copied through setParameter, because
// this runs outside any handler.
void setHandGeometries(ControllerSim &sim, const QList<SimHandGeometry> &geometries)
{
    sim.setParameter(QStringLiteral("digisense number_of_hand_geometries"), QString::number(geometries.size()));
    std::shared_ptr<Model> model = modelOf(sim);
    for (int i = 0; i < geometries.size(); ++i) {
        const SimHandGeometry &g = geometries.at(i);
        sim.setParameter(QStringLiteral("digisense hand_geometry t") + twoDigits(i + 1), g.id);
        if (g.id.isEmpty())
            continue;
        SimParameterStore store;
        writeGeometry(store, g);
        for (int k = 0; k < store.size(); ++k)
            sim.setParameter(store.at(k).name, store.at(k).value);
        // The model is null when installDigisense has not run for this simulator, and then no file
        // bytes are recorded.
        if (model) {
            QMutexLocker lock(&model->mutex);
            model->fileBytes.insert(g.id, g.fileBytes.isEmpty() ? simHandGeometryLine(g) : g.fileBytes);
        }
    }
}

void setHands(ControllerSim &sim, const QList<SimHand> &hands)
{
    // Hands become tracked bodies of kind "digisense". Their assignment parameters then go under
    // b01, b02 and so on, in list order.
    QList<SimTrackedBody> bodies;
    for (const SimHand &h : hands) {
        SimTrackedBody b;
        b.body.desc = h.desc;
        b.body.calibrated = h.calibrated;
        b.body.markers = h.markers;
        b.extras.targetLibrary = h.targetLibrary;
        bodies.append(b);
    }
    setTrackedBodies(sim, QStringLiteral("digisense"), bodies);
    for (int i = 0; i < hands.size(); ++i) {
        const QString b = QStringLiteral(" b") + twoDigits(i + 1);
        sim.setParameter(QStringLiteral("digisense hand_geometry_of_body") + b, hands.at(i).geometry);
        sim.setParameter(QStringLiteral("digisense tactile_device_of_body") + b, hands.at(i).tactileDevice);
        // A calibrated body without markers gets four from the body model;
        // a hand that should have none says so.
        if (hands.at(i).markers.isEmpty() && !hands.at(i).calibrated)
            sim.setParameter(QStringLiteral("body number_of_marker digisense") + b, QStringLiteral("0"));
    }
}

void setTactileDevices(ControllerSim &sim, const QList<SimTactileDevice> &devices)
{
    sim.setParameter(QStringLiteral("digisense number_of_tactile_devices"), QString::number(devices.size()));
    for (int i = 0; i < devices.size(); ++i) {
        const SimTactileDevice &d = devices.at(i);
        // Each device d01..dNN is stored as the device kind followed by vendor, model and serial,
        // the same tail the nine-word set tactile_device_of_body accepts.
        sim.setParameter(QStringLiteral("digisense tactile_device d") + twoDigits(i + 1),
                         QStringLiteral("oxawpan %1 %2 %3").arg(d.vendor, d.model, d.serial));
        if (!d.description.isEmpty())
            setDeviceModelDescription(sim, d.vendor, d.model, d.description);
    }
}

void setThimbleSets(ControllerSim &sim, const QList<SimThimbleSet> &sets)
{
    sim.setParameter(QStringLiteral("digisense number_of_thimble_sets"), QString::number(sets.size()));
    for (int i = 0; i < sets.size(); ++i) {
        const SimThimbleSet &t = sets.at(i);
        sim.setParameter(QStringLiteral("digisense thimble_set t") + twoDigits(i + 1), t.id);
        sim.setParameter(QStringLiteral("digisense thimble_set_available ") + t.id, t.available);
        sim.setParameter(QStringLiteral("digisense thimble_set_desc ") + t.id, quoted(t.description));
        sim.setParameter(QStringLiteral("digisense number_of_thimble_set_marker ") + t.id, t.markers);
        // The marker string such as "3 3 3 0 0" gives each finger's count. Each marker is placed
        // at (20f, 10m, 5), and only the first five counts are used.
        const QStringList counts = t.markers.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (int f = 1; f <= counts.size() && f <= 5; ++f)
            for (int m = 1; m <= counts.at(f - 1).toInt(); ++m)
                sim.setParameter(QStringLiteral("digisense thimble_set_marker %1 f%2 m%3").arg(t.id).arg(f).arg(twoDigits(m)),
                                 QStringLiteral("%1.000 %2.000 5.000").arg(20 * f).arg(10 * m));
    }
}

void installDigisense(ControllerSim &sim)
{
    // The handler captures the shared model, so it keeps working with this model even if the map
    // entry is later replaced.
    std::shared_ptr<Model> model = std::make_shared<Model>();
    modelOf(sim) = model;
    sim.addCommandHandler([model](SimState &state, const QByteArray &command, QByteArray *reply) {
        QMutexLocker lock(&model->mutex);
        return Digisense(state, *model).handle(command, reply);
    });

    // The finger calibration: hold the hand still, then move the fingers;
    // the front end starts the second step after its pause.
    SimCalibrationType run;
    run.name = QStringLiteral("digisense");
    run.description = QStringLiteral("\"Digisense calibration\"");
    SimCalibrationStep still;
    still.pause = QStringLiteral("yes 1");
    still.description = QStringLiteral("\"Keep the hand still\"");
    still.runMs = 400;
    // The second step copies the first, so it also runs for 400 ms and pauses.
    SimCalibrationStep moving = still;
    moving.pause = QStringLiteral("yes 1");
    moving.description = QStringLiteral("\"Move the fingers\"");
    run.steps = {still, moving};
    run.holdBeforeNextStep = true;
    run.calculateMs = 100;
    // Finishing the calibration is what allows accept_new_calibration to succeed.
    run.finished = [](SimParameterStore &params) {
        params.set(QStringLiteral("sim digisense_new_calibration"), QStringLiteral("yes"));
    };
    addCalibrationType(sim, run);
    // The calibration result stays unavailable until a calibration has run.
    sim.setParameter(QStringLiteral("sim digisense_new_calibration"), QStringLiteral("no"));
    // Per-finger values stored as new_length_of_phalanges f1..f5, alongside new_collision_radius.
    const double lengths[5][3] = {{40.04, 25.0, 20.0}, {45, 28, 20}, {48, 30, 21}, {45, 27, 19}, {35, 22, 17}};
    for (int f = 1; f <= 5; ++f) {
        sim.setParameter(QStringLiteral("digisense new_length_of_phalanges f%1").arg(f), simNumbers(lengths[f - 1], 3));
        sim.setParameter(QStringLiteral("digisense new_collision_radius f%1").arg(f), QStringLiteral("8.000"));
    }
}

void simarea::digisense(ControllerSim &sim)
{
    // Installed first, so the model exists when setHandGeometries records file bytes below.
    installDigisense(sim);
    sim.setParameter(QStringLiteral("digisense available"), QStringLiteral("yes"));
    sim.setParameter(QStringLiteral("digisense tactile_available"), QStringLiteral("yes"));
    sim.setParameter(QStringLiteral("digisense tactile_enabled"), QStringLiteral("no"));
    sim.setParameter(QStringLiteral("oxawpan available"), QStringLiteral("yes"));
    sim.setParameter(QStringLiteral("digisense calibration_handedness"), QStringLiteral("left"));
    sim.setParameter(QStringLiteral("digisense calibration_thimble_set"), QString());

    SimHandGeometry left;
    left.id = QStringLiteral("geo-left");
    left.description = QStringLiteral("Left hand");
    left.handedness = QStringLiteral("left");
    left.handMarkers = simMarkers({{0, 0, 0}, {60, 0, 0}, {0, 45, 0}, {10, 10, 35}});
    SimHandGeometry right;
    right.id = QStringLiteral("geo-right");
    right.description = QStringLiteral("Right hand");
    right.fingerMarkers = {3, 3, 3, 3, 3};
    right.handMarkers = simMarkers({{0, 0, 0}, {55, 0, 0}, {0, 50, 0}, {5, 5, 30}});
    setHandGeometries(sim, {left, right});

    SimHand one;
    one.desc = QStringLiteral("Left glove");
    one.calibrated = true;
    // The first hand gets geo-left's own markers, so fits() answers yes for b01 and geo-left.
    one.markers = left.handMarkers;
    one.geometry = left.id;
    SimHand two;
    setHands(sim, {one, two});

    setThimbleSets(sim, {{QStringLiteral("5_finger_AR"), QStringLiteral("5 fingers AR"), QStringLiteral("yes"),
                          QStringLiteral("3 3 3 3 3")},
                         {QStringLiteral("3_finger_AR"), QStringLiteral("3 fingers AR"), QStringLiteral("yes"),
                          QStringLiteral("3 3 3 0 0")},
                         {QStringLiteral("3_finger_VR"), QStringLiteral("3 fingers VR"), QStringLiteral("yes"),
                          QStringLiteral("3 3 3 0 0")}});
    SimTactileDevice glove;
    SimTactileDevice second;
    second.serial = QStringLiteral("4711");
    setTactileDevices(sim, {glove, second});

    // Two hand targets of body type digisense are added to the default library and marked as
    // shown.
    SimTargetLibrary library = defaultTargetLibrary();
    SimLibraryTarget h1;
    h1.shortName = QStringLiteral("'HandA'");
    h1.longName = QStringLiteral("Hand target A");
    h1.bodyType = QStringLiteral("digisense");
    // The operator holds both hand targets into the cameras when the
    // library identification runs.
    h1.shown = true;
    SimLibraryTarget h2 = h1;
    h2.shortName = QStringLiteral("'HandB'");
    h2.longName = QStringLiteral("Hand target B");
    library.targets << h1 << h2;
    setTargetLibrary(sim, library);
}
