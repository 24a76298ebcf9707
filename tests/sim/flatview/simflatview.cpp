/*
 * Simulates the controller side of the 2D camera monitor on top of the shared parameter store.
 * simarea::flatview registers three command handlers: one for area counts and area texts, one for
 * the remote key-value store and the per-camera accept and mark actions, and one that works out
 * camera status from the measurement state unless a test has stored a status. The free functions
 * let tests write the same "camera ...", "tracking ..." and "remotestore value ..." parameters
 * directly, so handler replies and test setup share one set of names. Camera numbers on the wire
 * are 1-based two-digit words, while simMonitorIntensity and SimMonitorFrame use 0-based indices.
 */
#include "simflatview.h"

#include "controllersim.h"
#include "simdatalines.h"
#include "simparameters.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

QString twoDigits(int n)
{
    // Pads with a leading zero, so 3 gives "03"; 100 and above keep all their digits, so names run
    // on as c99, c100.
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString yesNo(bool on)
{
    return on ? QStringLiteral("yes") : QStringLiteral("no");
}

QString areaText(const SimArea &a)
{
    // Fixed three decimals in x0 x1 y0 y1 order, so {0.1, 0.3, 0.2, 0.4} gives "0.100 0.300 0.200
    // 0.400", the form setStoredAreas writes.
    return QStringLiteral("%1 %2 %3 %4")
        .arg(a.x0, 0, 'f', 3)
        .arg(a.x1, 0, 'f', 3)
        .arg(a.y0, 0, 'f', 3)
        .arg(a.y1, 0, 'f', 3);
}

// The text of a freshly created area, equal to areaText of a default SimArea.
const QString kNoArea = QStringLiteral("0.000 0.000 0.000 0.000");

// "c03" -> 3, "t1" -> 1 (the controller reads numbered words by value).
int numberAfter(const QString &word, QChar letter)
{
    // Exactly one lowercase letter followed by digits, so "C03", "c" and "c3x" give -1. Digits too
    // large for int make toInt return 0, which every caller rejects as below 1.
    static const QRegularExpression pattern(QStringLiteral("^[a-z]([0-9]+)$"));
    const QRegularExpressionMatch m = pattern.match(word);
    // The letter must also match, so "t03" asked for with 'c' gives -1.
    if (!m.hasMatch() || word.at(0) != letter)
        return -1;
    return m.captured(1).toInt();
}

QByteArray err(const char *text)
{
    // Every flat view error uses code -3 with the text in double quotes, e.g. milvor2 err -3 "no
    // such camera".
    return QByteArray("milvor2 err -3 \"") + text + '"';
}

bool handleAreaSet(SimState &state, const QByteArray &command, QByteArray *reply)
{
    // Returns true once the command is a set of "camera number_of_areas" or "camera area", with a
    // reply written even for errors; false means the command is not handled here.
    const QStringList words = SimParameterStore::splitWords(QString::fromLatin1(command));
    if (words.size() < 5 || words.at(0) != QLatin1String("milvor2") || words.at(1) != QLatin1String("set")
        || words.at(2) != QLatin1String("camera"))
        return false;
    const bool count = words.at(3) == QLatin1String("number_of_areas");
    const bool area = words.at(3) == QLatin1String("area");
    if (!count && !area)
        return false;
    // A missing "camera number_of_cameras" reads as 0, and then every camera is refused.
    const int cameras = state.params.value(QStringLiteral("camera number_of_cameras")).toInt();
    const int camera = numberAfter(words.at(4), QLatin1Char('c'));
    if (camera < 1 || camera > cameras) {
        *reply = err("no such camera");
        return true;
    }
    const QString c = QStringLiteral("c") + twoDigits(camera);
    const QString countName = QStringLiteral("camera number_of_areas ") + c;
    if (count) {
        bool ok = false;
        // Only the six-word form is accepted; a non-numeric or negative count gives "bad value".
        const int n = words.size() == 6 ? words.at(5).toInt(&ok) : -1;
        if (!ok || n < 0) {
            *reply = err("bad value");
            return true;
        }
        // Lowering the count leaves areas above it in the store, so raising it again brings their
        // old texts back instead of kNoArea: count 3, then 1, then 2 shows t02 as it was.
        state.params.set(countName, QString::number(n));
        for (int t = 1; t <= n; ++t) {
            const QString name = QStringLiteral("camera area ") + c + QStringLiteral(" t") + twoDigits(t);
            if (!state.params.contains(name))
                state.params.set(name, kNoArea);
        }
        *reply = "milvor2 ok";
        return true;
    }
    // Ten words are needed (milvor2 set camera area cNN tNN x0 x1 y0 y1); any other length makes t
    // -1 and gives "no such area".
    const int t = words.size() == 10 ? numberAfter(words.at(5), QLatin1Char('t')) : -1;
    const int stored = state.params.value(countName).toInt();
    if (t < 1 || t > stored) {
        *reply = err("no such area");
        return true;
    }
    // The four values are stored as sent, joined by single spaces and not reformatted, so "0.1 0.3
    // 0.2 0.4" reads back without three decimals.
    state.params.set(QStringLiteral("camera area ") + c + QStringLiteral(" t") + twoDigits(t),
                     words.mid(6).join(QLatin1Char(' ')));
    *reply = "milvor2 ok";
    return true;
}

QString unquoted(QString text)
{
    // Removes every double quote, inner ones included, not just the outer pair.
    return text.remove(QLatin1Char('"'));
}

// Prefix of the parameter name that holds each remote store key's value; the test setters below
// use the same prefix.
const QString kRemoteValue = QStringLiteral("remotestore value ");

// The remote store, the scanned areas' acceptance and the marks of all cameras.
bool handleMonitorCommand(SimState &state, const QByteArray &command, QByteArray *reply)
{
    const QStringList words = SimParameterStore::splitWords(QString::fromLatin1(command));
    if (words.size() < 5 || words.at(0) != QLatin1String("milvor2"))
        return false;
    const QString verb = words.at(1);
    // Any verb with "remotestore" as the third word is handled here and never falls through;
    // unknown forms get "bad remotestore command".
    if (words.at(2) == QLatin1String("remotestore") && words.size() >= 5) {
        const QString key = unquoted(words.at(4));
        const QString stored = state.params.value(kRemoteValue + key);
        // The reply echoes the asked attribute and the key with its quotes restored, e.g. a get of
        // value "k" answers milvor2 set remotestore value "k" "v".
        const QByteArray echo = "milvor2 set remotestore " + words.at(3).toLatin1() + " \"" + key.toLatin1() + "\" ";
        if (verb == QLatin1String("get") && words.size() == 5 && words.at(3) == QLatin1String("key_exists")) {
            *reply = echo + (stored.isNull() ? "no" : "yes");
            return true;
        }
        if (verb == QLatin1String("get") && words.size() == 5 && words.at(3) == QLatin1String("value")) {
            *reply = stored.isNull() ? err("no such key") : echo + '"' + stored.toLatin1() + '"';
            return true;
        }
        if (verb == QLatin1String("set") && words.size() == 6 && words.at(3) == QLatin1String("value")) {
            // All double quotes are removed before storing, matching remoteStoreValue, which
            // returns the text without quotes.
            state.params.set(kRemoteValue + key, unquoted(words.at(5)));
            *reply = "milvor2 ok";
            return true;
        }
        *reply = err("bad remotestore command");
        return true;
    }
    // The camera actions are set commands only; other verbs return false.
    if (verb != QLatin1String("set") || words.at(2) != QLatin1String("camera"))
        return false;
    const int cameras = state.params.value(QStringLiteral("camera number_of_cameras")).toInt();
    if (words.size() == 5 && words.at(3) == QLatin1String("accept_scanned_areas")) {
        const int camera = numberAfter(words.at(4), QLatin1Char('c'));
        if (camera < 1 || camera > cameras) {
            *reply = err("no such camera");
            return true;
        }
        const QString c = QStringLiteral(" c") + twoDigits(camera);
        // Copies the scanned count and each scanned area text; stored areas above that count stay
        // as they were. With 2 scanned areas, t01 and t02 are copied and the count becomes 2.
        const int n = state.params.value(QStringLiteral("camera number_of_scanned_areas") + c).toInt();
        state.params.set(QStringLiteral("camera number_of_areas") + c, QString::number(n));
        for (int t = 1; t <= n; ++t) {
            const QString suffix = c + QStringLiteral(" t") + twoDigits(t);
            state.params.set(QStringLiteral("camera area") + suffix,
                             state.params.value(QStringLiteral("camera scanned_area") + suffix));
        }
        *reply = "milvor2 ok";
        return true;
    }
    if (words.size() == 6 && words.at(3) == QLatin1String("display_mark") && words.at(4) == QLatin1String("all")) {
        // Only "yes" or "no" is accepted, and it goes to every camera from 1 to number_of_cameras.
        if (words.at(5) != QLatin1String("no") && words.at(5) != QLatin1String("yes")) {
            *reply = err("bad value");
            return true;
        }
        for (int c = 1; c <= cameras; ++c)
            state.params.set(QStringLiteral("camera display_mark c") + twoDigits(c), words.at(5));
        *reply = "milvor2 ok";
        return true;
    }
    return false;
}

// A camera's status as the simulated measurement gives it: every camera
// sees all markers of its "2dmon" lines while measuring, the brightest as
// bright as the lines' intensity; nothing otherwise. A value a test stored
// for the camera answers instead.
bool handleCameraStatus(SimState &state, const QByteArray &command, QByteArray *reply)
{
    const QStringList words = SimParameterStore::splitWords(QString::fromLatin1(command));
    if (words.size() != 5 || words.at(0) != QLatin1String("milvor2") || words.at(1) != QLatin1String("get")
        || words.at(2) != QLatin1String("status"))
        return false;
    const bool aggregated = words.at(3) == QLatin1String("camera_aggregated_status");
    if (!aggregated && words.at(3) != QLatin1String("rays_max_intensity"))
        return false;
    const int cameras = state.params.value(QStringLiteral("camera number_of_cameras")).toInt();
    const int camera = numberAfter(words.at(4), QLatin1Char('c'));
    const QString name = QStringLiteral("status ") + words.at(3) + QStringLiteral(" c") + twoDigits(camera);
    // A camera out of range, or one whose status a test stored with setAggregatedStatus, returns
    // false, so the stored value answers instead of the computed one.
    if (camera < 1 || camera > cameras || state.params.contains(name))
        return false;
    // Markers count only while the status reads "mea"; then every camera reports state.markers
    // rays.
    const int rays = state.status == QLatin1String("mea") ? state.markers : 0;
    const QString intensity = QString::number(rays > 0 ? simMonitorIntensity(camera - 1) : 0, 'f', 3);
    // "%1" appears twice, so the rays fill both the ray and used-ray fields: 4 markers at
    // intensity 12 give "4 4 12.000 0 0.000"; outside a measurement the reply is "0 0 0.000 0
    // 0.000".
    const QString value = aggregated ? QStringLiteral("%1 %1 %2 0 0.000").arg(rays).arg(intensity) : intensity;
    *reply = "milvor2 set " + name.toLatin1() + ' ' + value.toLatin1();
    return true;
}

void setAreas(ControllerSim &sim, const QString &countWord, const QString &areaWord, int camera,
              const QList<SimArea> &areas)
{
    // Writes the count under countWord and the areas as t01.. under areaWord; entries above the
    // new count are not removed.
    const QString c = QStringLiteral(" c") + twoDigits(camera);
    sim.setParameter(QStringLiteral("camera ") + countWord + c, QString::number(areas.size()));
    for (int t = 0; t < areas.size(); ++t)
        sim.setParameter(QStringLiteral("camera ") + areaWord + c + QStringLiteral(" t") + twoDigits(t + 1),
                         areaText(areas.at(t)));
}

}

QByteArray simMonitorLine(quint64 counter, const SimMonitorFrame &frame)
{
    // A negative announced value stands for the marker count. Counter 7, camera 0, aspect "1.333",
    // intensity 10 and one marker {1, 500, 400, 4, 8} give "2dmon 7 [0 1.333 10 1] [1 500 400 4
    // 8]".
    const int announced = frame.announced < 0 ? frame.markers.size() : frame.announced;
    QByteArray line = "2dmon " + QByteArray::number(counter) + " [" + QByteArray::number(frame.camera) + ' '
                      + frame.aspect + ' ' + QByteArray::number(frame.intensity) + ' '
                      + QByteArray::number(announced) + ']';
    for (const SimMonitorMarker &m : frame.markers) {
        line += " [" + QByteArray::number(m.id) + ' ' + QByteArray::number(m.x) + ' ' + QByteArray::number(m.y) + ' '
                + QByteArray::number(m.size) + ' ' + QByteArray::number(m.rating) + ']';
    }
    return line;
}

void setMonitorFrames(ControllerSim &sim, const QList<SimMonitorFrame> &frames)
{
    if (frames.isEmpty()) {
        sim.setScriptedLines(QStringLiteral("2dmon"), nullptr);
        return;
    }
    // The frames are captured by copy, so later changes to the caller's list do not reach the
    // script; every line of one call carries the same counter.
    sim.setScriptedLines(QStringLiteral("2dmon"), [frames](quint64 counter) {
        QList<QByteArray> lines;
        for (const SimMonitorFrame &frame : frames)
            lines.append(simMonitorLine(counter, frame));
        return lines;
    });
}

QList<SimMonitorLineCase> simMonitorLineCases(int cameras)
{
    QList<SimMonitorLineCase> cases;
    cases.append(SimMonitorLineCase{"no keyword", "2dmo 5 [0 1.333 10 1] [0 1 2 3 4]"});
    cases.append(SimMonitorLineCase{"counter x", "2dmon x [0 1.333 10 1] [0 1 2 3 4]"});
    cases.append(SimMonitorLineCase{"no header", "2dmon 5"});
    cases.append(SimMonitorLineCase{"short header", "2dmon 5 [0 1.3 0]"});
    cases.append(SimMonitorLineCase{"fewer marker groups", "2dmon 5 [0 1.3 0 3] [1 2 3 4 5] [6 7 8 9 10]"});
    cases.append(SimMonitorLineCase{"camera -1", "2dmon 5 [-1 1.5 10 1] [0 1 2 3 4]"});
    // The 0-based index equal to the camera count is one past the last camera.
    cases.append(SimMonitorLineCase{"camera beyond", "2dmon 5 [" + QByteArray::number(cameras) + " 1.5 10 1] [0 1 2 3 4]"});
    cases.append(SimMonitorLineCase{"hexadecimal and octal", "2dmon 0x1f [0x1 1.333 017 0x2] [0x1f 017 0x10 010 0x9] [1 2 3 4 5]"});

    SimMonitorFrame many;
    many.intensity = 3;
    // x runs 0..999 and wraps, and y mirrors it as 999 minus x, so every position stays in sensor
    // range; announced stays -1, so the header says 1100.
    for (int i = 0; i < 1100; ++i)
        many.markers.append({i, i % 1000, 999 - i % 1000, 4, 8});
    cases.append(SimMonitorLineCase{"over 1024 markers", simMonitorLine(6, many)});

    QByteArray longLine = "2dmon 5 [0 1.333 10 1] [0 1 2 3 4]";
    // Padded with spaces to exactly 20480 bytes; the line is valid apart from its length.
    longLine += QByteArray(20480 - longLine.size(), ' ');
    cases.append(SimMonitorLineCase{"over-long line", longLine});
    return cases;
}

void setMonitorCamera(ControllerSim &sim, int camera, const SimMonitorCamera &flags)
{
    const QString c = QStringLiteral(" c") + twoDigits(camera);
    sim.setParameter(QStringLiteral("camera has_static_reflex_skip") + c, yesNo(flags.staticCapable));
    sim.setParameter(QStringLiteral("camera static_reflex_skip") + c, yesNo(flags.staticOn));
    sim.setParameter(QStringLiteral("camera has_dynamic_reflex_skip") + c, yesNo(flags.dynamicCapable));
    sim.setParameter(QStringLiteral("camera dynamic_reflex_skip") + c, yesNo(flags.dynamicOn));
    sim.setParameter(QStringLiteral("camera display_upside_down") + c, yesNo(flags.upsideDown));
}

void setStoredAreas(ControllerSim &sim, int camera, const QList<SimArea> &areas)
{
    setAreas(sim, QStringLiteral("number_of_areas"), QStringLiteral("area"), camera, areas);
}

QStringList storedAreaTexts(const ControllerSim &sim, int camera)
{
    const QString c = QStringLiteral(" c") + twoDigits(camera);
    // Reads back as many texts as the stored count says, including texts that area commands stored
    // in the form they were sent.
    const int n = sim.parameter(QStringLiteral("camera number_of_areas") + c).toInt();
    QStringList texts;
    for (int t = 1; t <= n; ++t)
        texts << sim.parameter(QStringLiteral("camera area") + c + QStringLiteral(" t") + twoDigits(t));
    return texts;
}

void setScannedAreas(ControllerSim &sim, int camera, const QList<SimArea> &areas)
{
    setAreas(sim, QStringLiteral("number_of_scanned_areas"), QStringLiteral("scanned_area"), camera, areas);
}

void setAggregatedStatus(ControllerSim &sim, int camera, const QString &text)
{
    sim.setParameter(QStringLiteral("status camera_aggregated_status c") + twoDigits(camera), text);
}

void setMissingCameras(ControllerSim &sim, const QStringList &cameras)
{
    // Entries are numbered c01 upward in list order.
    sim.setParameter(QStringLiteral("tracking number_of_missing_cameras"), QString::number(cameras.size()));
    for (int b = 0; b < cameras.size(); ++b)
        sim.setParameter(QStringLiteral("tracking missing_camera c") + twoDigits(b + 1), cameras.at(b));
}

void setRemoteStoreValue(ControllerSim &sim, const QString &key, const QString &value)
{
    sim.setParameter(kRemoteValue + key, value);
}

QString remoteStoreValue(const ControllerSim &sim, const QString &key)
{
    return sim.parameter(kRemoteValue + key);
}

void refuseRemoteStoreWrites(ControllerSim &sim)
{
    sim.overrideReply(QStringLiteral("milvor2 set remotestore value"), err("remote store is read-only"));
}

void refuseTrackingStop(ControllerSim &sim, int times)
{
    sim.overrideReply(QStringLiteral("milvor2 tracking stop"), err("measurement cannot be stopped now"), times);
}

bool displayMark(const ControllerSim &sim, int camera)
{
    // Only the exact text "yes" counts as a mark.
    return sim.parameter(QStringLiteral("camera display_mark c") + twoDigits(camera)) == QLatin1String("yes");
}

namespace {

void setCameraDefaults(ControllerSim &sim, int c)
{
    // Resets one camera: default SimMonitorCamera flags, zero stored and zero scanned areas, room
    // present, no mark.
    setMonitorCamera(sim, c, SimMonitorCamera());
    setStoredAreas(sim, c, {});
    setScannedAreas(sim, c, {});
    const QString camera = QStringLiteral(" c") + twoDigits(c);
    sim.setParameter(QStringLiteral("tracking has_room") + camera, QStringLiteral("yes"));
    sim.setParameter(QStringLiteral("camera display_mark") + camera, QStringLiteral("no"));
}

}

void setMonitorCameraCount(ControllerSim &sim, int n)
{
    // Only cameras above the earlier count are set up: going from 2 to 4 sets up c03 ("arc6
    // 30413") and c04. Lowering the count leaves the higher cameras' parameters in the store.
    const int before = sim.parameter(QStringLiteral("camera number_of_cameras")).toInt();
    sim.setParameter(QStringLiteral("camera number_of_cameras"), QString::number(n));
    for (int c = before + 1; c <= n; ++c) {
        sim.setParameter(QStringLiteral("camera camera c") + twoDigits(c), QStringLiteral("arc6 %1").arg(30410 + c));
        setCameraDefaults(sim, c);
    }
}

void simarea::flatview(ControllerSim &sim)
{
    // The three handlers accept disjoint commands, so none hides another.
    sim.addCommandHandler(handleAreaSet);
    sim.addCommandHandler(handleMonitorCommand);
    sim.addCommandHandler(handleCameraStatus);
    sim.setParameter(QStringLiteral("camera model_desc arc6"), QStringLiteral("\"ARC-6 compact\""));
    sim.setParameter(QStringLiteral("tracking number_of_missing_cameras"), QStringLiteral("0"));
    // Reads the camera count already in the store, so that count must be set before this runs;
    // cameras added later get their defaults from setMonitorCameraCount.
    const int cameras = sim.parameter(QStringLiteral("camera number_of_cameras")).toInt();
    for (int c = 1; c <= cameras; ++c)
        setCameraDefaults(sim, c);
}
