/*
 * Simulates the tracking area's body commands and offers setters that tests use to prepare bodies.
 * installTracking adds a handler that wraps the state's parameter store in a new Tracking for each
 * command, so all state lives in the store as "body <setting> <type> bNN" entries, "filter6d"
 * tables and helper values under "sim". Tracking answers filter availability, the calibrated state
 * of bodies without markers, filter settings, body counts, sensor defaults, body switches and
 * calibration from the target library; everything else returns false. The free functions write the
 * same parameters straight into the simulator, and some reuse Tracking::storeExtras or
 * updateSharedProbekitLimits through a scratch store so the layout matches what commands produce.
 */
#include "simtracking.h"

#include "controllersim.h"
#include "simparameters.h"

namespace {

// Zero-padded to two digits, for example 7 gives "07"; body numbers are written as 'b' followed by
// this.
QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString yesNo(bool on)
{
    return on ? QStringLiteral("yes") : QStringLiteral("no");
}

// Six decimals, for example 0.02 gives "0.020000".
QString seconds(double value)
{
    return QString::number(value, 'f', 6);
}

// Needs both substrings: "preset6d_hybrid_custom" counts as custom, while "preset6d_default" does
// not.
bool isCustomPreset(const QString &id)
{
    return id.contains(QLatin1String("preset6d_")) && id.contains(QLatin1String("_custom"));
}

// Every error of this area carries code -1.
QByteArray err(const char *text)
{
    return QByteArray("milvor2 err -1 \"") + text + '"';
}

const QByteArray Ok("milvor2 ok");

// A number of bodies the front end sets, its limit and the body type it
// sizes.
struct BodyCount
{
    const char *setting;
    const char *maximum;
    const char *type;
};

// Built once as a function-local static and shared by handle and setTrackedBodies; the probekit
// references size the body type "probekit_reference".
const QList<BodyCount> &bodyCounts()
{
    static const QList<BodyCount> counts = {
        {"standard number_of_bodies", "standard max_number_of_bodies", "standard"},
        {"hovrik number_of_devices", "hovrik max_number_of_devices", "hovrik"},
        {"digisense number_of_hands", "digisense max_number_of_hands", "digisense"},
        {"probekit number_of_tools", "probekit max_number_of_tools", "probekit"},
        {"probekit number_of_references", "probekit max_number_of_references", "probekit_reference"},
    };
    return counts;
}

// The tools and references of the vidavododiv odavs share one body limit:
// each maximum is the smaller of the limit per kind and what the other kind
// leaves. Without "sim probekit body_limit" the maxima stay as stored.
void updateSharedProbekitLimits(SimParameterStore &p)
{
    // The values are read back from the same store, so a command must store the new count before
    // calling this.
    const QString total = p.value(QStringLiteral("sim probekit body_limit"));
    if (total.isEmpty())
        return;
    const int limit = total.toInt();
    const int perKind = p.value(QStringLiteral("sim probekit kind_limit")).toInt();
    const int tools = p.value(QStringLiteral("probekit number_of_tools")).toInt();
    const int references = p.value(QStringLiteral("probekit number_of_references")).toInt();
    // For example, with a limit of 6, a kind limit of 4 and 3 references, the tool maximum is
    // min(4, 3) = 3; with 1 tool, the reference maximum is min(4, 5) = 4. qMax keeps a maximum at
    // 0 when the other kind already uses more than the limit.
    p.set(QStringLiteral("probekit max_number_of_tools"), QString::number(qMax(0, qMin(perKind, limit - references))));
    p.set(QStringLiteral("probekit max_number_of_references"), QString::number(qMax(0, qMin(perKind, limit - tools))));
}

// The commands of this area, seen through the parameter store of one call.
class Tracking
{
public:
    // Holds a reference only, so a Tracking must not outlive the store it wraps.
    explicit Tracking(SimParameterStore &params) : p(params) {}

    bool handle(const QString &text, QByteArray *reply)
    {
        QVector<int> starts;
        const QStringList w = SimParameterStore::splitWords(text, &starts);
        if (w.size() < 3 || w.at(0) != QLatin1String("milvor2"))
            return false;
        const QString verb = w.at(1);
        // The second and third words after "milvor2", joined with a space; empty when there are
        // fewer than four words.
        const QString family = w.size() > 3 ? w.at(2) + QLatin1Char(' ') + w.at(3) : QString();
        if (verb == QLatin1String("get") && w.size() == 7
            && (family == QLatin1String("body filter6d_preset_available")
                || family == QLatin1String("body filter6d_mode_available")))
            return availability(w, reply);
        if (verb == QLatin1String("get") && w.size() == 6 && family == QLatin1String("body calibrated"))
            return calibrated(w, reply);
        // "filter6d_enabled" is excluded and goes to the store unchecked; every other filter6d
        // setting is validated here.
        if (verb == QLatin1String("set") && w.size() == 7 && w.at(2) == QLatin1String("body")
            && w.at(3).startsWith(QLatin1String("filter6d_")) && w.at(3) != QLatin1String("filter6d_enabled"))
            return filterSetting(w, reply);
        // A five-word set whose two words name a count in bodyCounts is range-checked and resizes
        // that body type.
        if (verb == QLatin1String("set") && w.size() == 5)
            for (const BodyCount &count : bodyCounts())
                if (family == QLatin1String(count.setting))
                    return numberOfBodies(count, w.at(4), reply);
        // The sensor is the whole rest of the command from the fifth word, so it may contain
        // spaces.
        if (verb == QLatin1String("set") && w.size() >= 5 && family == QLatin1String("inertial sensor_default"))
            return sensorDefault(text.mid(starts.at(4)), reply);
        // Expected form: "milvor2 body switch <type> <a> <type> <b>".
        if (verb == QLatin1String("body") && w.size() == 7 && w.at(2) == QLatin1String("switch"))
            return switchBodies(w, reply);
        // The library name is the rest of the text from the sixth word, spaces included.
        if (verb == QLatin1String("body") && w.size() >= 6 && w.at(2) == QLatin1String("calibrate_from_targetlib"))
            return calibrateFromTargetLibrary(w.at(3), w.at(4), text.mid(starts.at(5)), reply);
        return false;
    }

private:
    QString value(const QString &name) const { return p.value(name); }
    bool has(const QString &name) const { return p.contains(name); }

    // For example ("calibrated", "standard", "b01") gives "body calibrated standard b01".
    QString bodyParameter(const char *name, const QString &type, const QString &number) const
    {
        return QStringLiteral("body %1 %2 %3").arg(QLatin1String(name), type, number);
    }

    // A body exists exactly when its "calibrated" parameter is stored; resizeBodies always writes
    // it.
    bool bodyExists(const QString &type, const QString &number) const
    {
        return has(bodyParameter("calibrated", type, number));
    }

    QString sensorOf(const QString &type, const QString &number) const
    {
        const QString s = value(bodyParameter("inertial_sensor", type, number));
        // A stored "none" means no sensor, so callers only test for an empty string.
        return s == QLatin1String("none") ? QString() : s;
    }

    bool mayUse(const QString &type, const QString &number, const QString &id) const
    {
        // Without a sensor any non-hybrid id is allowed. With a sensor every mode is allowed, but
        // among presets only hybrid ones, "preset6d_default" and "preset6d_med_pred"; for example
        // "preset6d_smooth" is refused for a body with a sensor.
        const bool hybrid = id.contains(QLatin1String("hybrid"));
        if (sensorOf(type, number).isEmpty())
            return !hybrid;
        if (id.startsWith(QLatin1String("mode6d_")))
            return true;
        return hybrid || id == QLatin1String("preset6d_default") || id == QLatin1String("preset6d_med_pred");
    }

    // Number 1.. of id in the preset or mode table; 0 when it is not there.
    int tableNumber(const QString &kind, const QString &id) const
    {
        // For kind "preset" this reads "filter6d number_of_presets" and compares against "filter6d
        // preset_id t01", t02, …; a missing count reads as 0.
        const int n = value(QStringLiteral("filter6d number_of_%1s").arg(kind)).toInt();
        for (int i = 1; i <= n; ++i)
            if (value(QStringLiteral("filter6d %1_id t%2").arg(kind, twoDigits(i))) == id)
                return i;
        return 0;
    }

    bool availability(const QStringList &w, QByteArray *reply)
    {
        const QString &type = w.at(4), &number = w.at(5), &id = w.at(6);
        const QString kind = w.at(3) == QLatin1String("filter6d_preset_available") ? QStringLiteral("preset")
                                                                                  : QStringLiteral("mode");
        // An unknown body, or an id missing from the table, is answered with an error instead of a
        // yes/no.
        if (!bodyExists(type, number) || tableNumber(kind, id) == 0) {
            *reply = err("unknown body or filter setting");
            return true;
        }
        // find returns the stored entry, so the reply repeats the body number as the store spells
        // it rather than as the request did.
        const int index = p.find(QStringList{QStringLiteral("body"), QStringLiteral("calibrated"), type, number});
        const QString canonicalNumber = p.at(index).words.at(3);
        *reply = QStringLiteral("milvor2 set body %1 %2 %3 %4 %5")
                     .arg(w.at(3), type, canonicalNumber, id, yesNo(mayUse(type, number, id)))
                     .toLatin1();
        return true;
    }

    // A deleted geometry leaves no body to track.
    bool calibrated(const QStringList &w, QByteArray *reply)
    {
        const QString &type = w.at(4), &number = w.at(5);
        const int index = p.find(QStringList{QStringLiteral("body"), QStringLiteral("calibrated"), type, number});
        // Only a body whose marker count is exactly "0" is answered "no" here; otherwise this
        // returns false and the stored calibrated value answers.
        if (index < 0 || value(bodyParameter("number_of_marker", type, number)) != QLatin1String("0"))
            return false;
        *reply = ("milvor2 set " + p.at(index).name + QStringLiteral(" no")).toLatin1();
        return true;
    }

    bool filterSetting(const QStringList &w, QByteArray *reply)
    {
        const QString &setting = w.at(3), &type = w.at(4), &number = w.at(5), &v = w.at(6);
        // Checks that the body already has this setting stored, so an unknown body and an unknown
        // setting name on a known body both get "unknown body".
        if (!has(bodyParameter(setting.toLatin1().constData(), type, number))) {
            *reply = err("unknown body");
            return true;
        }
        const auto store = [&](const char *name, const QString &newValue) {
            p.set(bodyParameter(name, type, number), newValue);
        };
        if (setting == QLatin1String("filter6d_preset")) {
            const int n = tableNumber(QStringLiteral("preset"), v);
            // The preset must be in the table and allowed for this body's sensor state, by the
            // same rule availability reports.
            if (n == 0 || !mayUse(type, number, v)) {
                *reply = err("preset not available");
                return true;
            }
            store("filter6d_preset", v);
            // A non-custom preset also copies its strength, prediction and mode from "sim filter6d
            // preset_values"; exactly three words are needed. For "preset6d_med_pred" these are
            // 0.500000, 0.020000 and mode6d_adaptive_fast.
            if (!isCustomPreset(v)) {
                const QString key = QStringLiteral("sim filter6d preset_values %1").arg(v);
                const QStringList values = SimParameterStore::splitWords(value(key));
                if (values.size() == 3) {
                    store("filter6d_strength", values.at(0));
                    store("filter6d_prediction", values.at(1));
                    store("filter6d_mode", values.at(2));
                }
            }
        } else if (setting == QLatin1String("filter6d_mode")) {
            if (tableNumber(QStringLiteral("mode"), v) == 0 || !mayUse(type, number, v)) {
                *reply = err("mode not available");
                return true;
            }
            store("filter6d_mode", v);
        } else {
            // The limit name is chosen before the setting is checked; the check just below rejects
            // anything other than strength or prediction.
            const QString limit = setting == QLatin1String("filter6d_strength") ? QStringLiteral("strength")
                                                                                 : QStringLiteral("prediction");
            if (setting != QLatin1String("filter6d_strength") && setting != QLatin1String("filter6d_prediction")) {
                *reply = err("unknown filter setting");
                return true;
            }
            bool ok = false;
            const double d = v.toDouble(&ok);
            const double lo = value(QStringLiteral("filter6d limit %1_min").arg(limit)).toDouble();
            const double hi = value(QStringLiteral("filter6d limit %1_max").arg(limit)).toDouble();
            // The 1e-9 margin accepts values equal to a limit despite rounding, for example a
            // prediction of 0.066 against the maximum 0.066. A missing limit reads as 0.
            if (!ok || d < lo - 1e-9 || d > hi + 1e-9) {
                *reply = err("value out of range");
                return true;
            }
            // Stores the text exactly as sent, not reformatted to six decimals.
            store(setting.toLatin1().constData(), v);
        }
        *reply = Ok;
        return true;
    }

    // The bodies of the type follow the number; new ones are empty.
    bool numberOfBodies(const BodyCount &count, const QString &text, QByteArray *reply)
    {
        bool ok = false;
        const int n = text.toInt(&ok);
        // Valid counts run from 0 to the stored maximum; a missing maximum reads as 0, which
        // allows only 0.
        if (!ok || n < 0 || n > value(QLatin1String(count.maximum)).toInt()) {
            *reply = err("number of bodies out of range");
            return true;
        }
        // Bodies are created before the count is stored, and the shared probekit maxima are
        // recomputed after it, so each maximum reflects the new count.
        resizeBodies(QLatin1String(count.type), n);
        p.set(QLatin1String(count.setting), QString::number(n));
        updateSharedProbekitLimits(p);
        // Every hovrik device has its head target while the multi-user
        // mode with heads runs.
        if (QLatin1String(count.type) == QLatin1String("hovrik")
            && value(QStringLiteral("hovrik multiuser_with_head")) == QLatin1String("yes"))
            resizeBodies(QStringLiteral("multiuserhovrik_head"), n);
        *reply = Ok;
        return true;
    }

    void resizeBodies(const QString &type, int n)
    {
        // Existing bodies are kept unchanged, and bodies above n are not removed when shrinking;
        // only "body number_of_bodies" drops.
        for (int b = 1; b <= n; ++b) {
            const QString number = QLatin1Char('b') + twoDigits(b);
            if (bodyExists(type, number))
                continue;
            p.set(bodyParameter("calibrated", type, number), QStringLiteral("no"));
            p.set(bodyParameter("desc", type, number), quoted(QString()));
            p.set(bodyParameter("number_of_marker", type, number), QStringLiteral("0"));
            p.set(bodyParameter("target_type", type, number), QStringLiteral("tt_std"));
            // New bodies are inactive; their other extras take SimBodyExtras' defaults.
            SimBodyExtras extras;
            extras.active = false;
            storeExtras(type, number, extras);
        }
        p.set(QStringLiteral("body number_of_bodies ") + type, QString::number(n));
    }

    bool sensorDefault(const QString &sensor, QByteArray *reply)
    {
        // Changes nothing in the store; the reply is "ok" only when the sensor's
        // "sensor_has_storage" is "yes", and an unknown sensor gets the error.
        const QString storage = value(QStringLiteral("inertial sensor_has_storage ") + sensor);
        *reply = storage == QLatin1String("yes") ? Ok : err("sensor has no stored values");
        return true;
    }

    // Every "body <setting> <type> bNN ..." parameter of the two bodies
    // changes places.
    bool switchBodies(const QStringList &w, QByteArray *reply)
    {
        const QString &type = w.at(3), &a = w.at(4), &b = w.at(6);
        // The type must be repeated as the fifth word, and both bodies must exist.
        if (w.at(5) != type || !bodyExists(type, a) || !bodyExists(type, b)) {
            *reply = err("no such bodies");
            return true;
        }
        // Every body entry of this type numbered a, "body <setting> <type> <a> …", is paired with
        // the entry that has b in place of a. The two values are exchanged, and entries without a
        // counterpart keep their value.
        for (int i = 0; i < p.size(); ++i) {
            const QStringList words = p.at(i).words;
            if (words.size() < 4 || words.at(0) != QLatin1String("body") || words.at(2) != type
                || !SimParameterStore::wordsMatch(words.at(3), a))
                continue;
            QStringList other = words;
            other[3] = b;
            const int j = p.find(other);
            if (j < 0)
                continue;
            const QString first = p.at(i).value;
            p.setValueAt(i, p.at(j).value);
            p.setValueAt(j, first);
        }
        *reply = Ok;
        return true;
    }

    bool calibrateFromTargetLibrary(const QString &type, const QString &number, const QString &name,
                                    QByteArray *reply)
    {
        // The requested name must equal the stored "targetlib_name" exactly.
        if (!bodyExists(type, number) || value(bodyParameter("targetlib_name", type, number)) != name) {
            *reply = err("no such target library entry");
            return true;
        }
        p.set(bodyParameter("calibrated", type, number), QStringLiteral("yes"));
        p.set(bodyParameter("recalibrated", type, number), QStringLiteral("no"));
        // A body without markers gets four, so the calibrated query above stops answering "no" for
        // it.
        if (value(bodyParameter("number_of_marker", type, number)) == QLatin1String("0"))
            p.set(bodyParameter("number_of_marker", type, number), QStringLiteral("4"));
        *reply = Ok;
        return true;
    }

public:
    // Public so that setBodyExtras can write through a Tracking on a scratch store; resizeBodies
    // uses it for new bodies.
    void storeExtras(const QString &type, const QString &number, const SimBodyExtras &e)
    {
        // An empty string is stored as "none", the form sensorOf expects back.
        const auto text = [](const QString &s) { return s.isEmpty() ? QStringLiteral("none") : s; };
        p.set(bodyParameter("active", type, number), yesNo(e.active));
        p.set(bodyParameter("recalibrated", type, number), yesNo(e.recalibrated));
        p.set(bodyParameter("targetlib_name", type, number), text(e.targetLibrary));
        p.set(bodyParameter("inertial_sensor", type, number), text(e.inertialSensor));
        p.set(bodyParameter("filter6d_enabled", type, number), yesNo(e.filterEnabled));
        p.set(bodyParameter("filter6d_preset", type, number), e.filterPreset);
        p.set(bodyParameter("filter6d_strength", type, number), QString::number(e.filterStrength, 'f', 6));
        p.set(bodyParameter("filter6d_prediction", type, number), seconds(e.filterPrediction));
        p.set(bodyParameter("filter6d_mode", type, number), e.filterMode);
        // What the controller keeps per body of one type only.
        if (type == QLatin1String("standard"))
            p.set(QStringLiteral("standard fixed_angle ") + number, e.fixedAngle);
        else if (type == QLatin1String("hovrik"))
            p.set(QStringLiteral("hovrik device ") + number, e.hovrikDevice);
        else if (type == QLatin1String("probekit"))
            p.set(QStringLiteral("probekit reference_of_tool ") + number, e.toolReference);
    }

private:
    SimParameterStore &p;
};

}

void installTracking(ControllerSim &sim)
{
    // A new Tracking is created per command around state.params; it holds nothing between calls.
    sim.addCommandHandler([](SimState &state, const QByteArray &command, QByteArray *reply) {
        return Tracking(state.params).handle(QString::fromLatin1(command), reply);
    });
}

void setProtocolVersion(ControllerSim &sim, const QString &version)
{
    sim.setParameter(QStringLiteral("system protocol_version"), version);
}

// The custom presets carry zero values and no mode; setFilterTables writes no preset values for
// them, so setting one on a body changes only the preset.
QList<SimFilterPreset> defaultFilterPresets()
{
    return {
        {QStringLiteral("preset6d_default"), QStringLiteral("Default"), 0.5, 0.0, QStringLiteral("mode6d_adaptive_fast")},
        {QStringLiteral("preset6d_med_pred"), QStringLiteral("Medium prediction"), 0.5, 0.02, QStringLiteral("mode6d_adaptive_fast")},
        {QStringLiteral("preset6d_smooth"), QStringLiteral("Smooth"), 0.8, 0.0, QStringLiteral("mode6d_adaptive_slow")},
        {QStringLiteral("preset6d_custom"), QStringLiteral("Custom"), 0, 0, QString()},
        {QStringLiteral("preset6d_hybrid_custom"), QStringLiteral("Hybrid custom"), 0, 0, QString()},
    };
}

QList<SimFilterMode> defaultFilterModes()
{
    return {
        {QStringLiteral("mode6d_adaptive_fast"), QStringLiteral("Adaptive fast")},
        {QStringLiteral("mode6d_adaptive_slow"), QStringLiteral("Adaptive slow")},
        {QStringLiteral("mode6d_fast"), QStringLiteral("Fast")},
        {QStringLiteral("mode6d_slow"), QStringLiteral("Slow")},
        {QStringLiteral("mode6d_static"), QStringLiteral("Static")},
        {QStringLiteral("mode6d_reference"), QStringLiteral("Reference target")},
        {QStringLiteral("mode6d_hybrid_target"), QStringLiteral("Hybrid target")},
        {QStringLiteral("mode6d_hybrid_hmd"), QStringLiteral("Hybrid HMD")},
    };
}

// Presets and modes are numbered t01, t02, … in list order, which is the order tableNumber
// searches.
void setFilterTables(ControllerSim &sim, const QList<SimFilterPreset> &presets, const QList<SimFilterMode> &modes)
{
    sim.setParameter(QStringLiteral("filter6d number_of_presets"), QString::number(presets.size()));
    for (int i = 0; i < presets.size(); ++i) {
        const SimFilterPreset &preset = presets.at(i);
        sim.setParameter(QStringLiteral("filter6d preset_id t") + twoDigits(i + 1), preset.id);
        sim.setParameter(QStringLiteral("filter6d preset_desc ") + preset.id, quoted(preset.description));
        // What setting the preset on a body writes; not a controller parameter.
        if (!isCustomPreset(preset.id))
            sim.setParameter(QStringLiteral("sim filter6d preset_values ") + preset.id,
                             QStringLiteral("%1 %2 %3").arg(QString::number(preset.strength, 'f', 6),
                                                            seconds(preset.prediction), preset.mode));
    }
    sim.setParameter(QStringLiteral("filter6d number_of_modes"), QString::number(modes.size()));
    for (int i = 0; i < modes.size(); ++i) {
        sim.setParameter(QStringLiteral("filter6d mode_id t") + twoDigits(i + 1), modes.at(i).id);
        sim.setParameter(QStringLiteral("filter6d mode_desc ") + modes.at(i).id, quoted(modes.at(i).description));
    }
}

void setBodyExtras(ControllerSim &sim, const QString &type, int number, const SimBodyExtras &extras)
{
    // The same writing as after a resize inside a command, into a scratch
    // store whose entries then go to the simulator.
    SimParameterStore scratch;
    // The body number becomes its word here, for example 3 gives "b03".
    Tracking(scratch).storeExtras(type, QLatin1Char('b') + twoDigits(number), extras);
    for (int i = 0; i < scratch.size(); ++i)
        sim.setParameter(scratch.at(i).name, scratch.at(i).value);
}

void setTrackedBody(ControllerSim &sim, const SimTrackedBody &tracked)
{
    SimBody body = tracked.body;
    // A calibrated body without markers gets four: marker m sits 50 + 10·m along axis m % 3, so x
    // = 50, y = 60, z = 70 and again x = 80.
    if (body.calibrated && body.markers.isEmpty()) {
        body.markers.resize(4);
        for (int m = 0; m < 4; ++m)
            body.markers[m].position[m % 3] = 50.0 + 10.0 * m;
    }
    setBody(sim, body);
    setBodyExtras(sim, body.type, body.number, tracked.extras);
}

void setTrackedBodies(ControllerSim &sim, const QString &type, const QList<SimTrackedBody> &bodies)
{
    // Sets "body number_of_bodies <type>" and, for a type in bodyCounts, its count setting too.
    // Bodies are numbered from 1 in list order, whatever type and number the entries carry; an
    // empty list stores 0 and writes no bodies.
    const QString n = QString::number(bodies.size());
    sim.setParameter(QStringLiteral("body number_of_bodies ") + type, n);
    for (const BodyCount &count : bodyCounts())
        if (type == QLatin1String(count.type))
            sim.setParameter(QLatin1String(count.setting), n);
    for (int i = 0; i < bodies.size(); ++i) {
        SimTrackedBody b = bodies.at(i);
        b.body.type = type;
        b.body.number = i + 1;
        setTrackedBody(sim, b);
    }
}

void setInertialSensor(ControllerSim &sim, const SimInertialSensor &sensor)
{
    // The model is the first two space-separated words of the sensor text.
    const QString model = sensor.text.section(QLatin1Char(' '), 0, 1);
    sim.setParameter(QStringLiteral("inertial sensor_model_desc ") + model, quoted(sensor.modelDescription));
    sim.setParameter(QStringLiteral("inertial sensor_present ") + sensor.text, yesNo(sensor.present));
    sim.setParameter(QStringLiteral("inertial sensor_has_storage ") + sensor.text, yesNo(sensor.hasStorage));
    sim.setParameter(QStringLiteral("inertial sensor_handeye ") + sensor.text, sensor.handEye);
}

void setMultiUser(ControllerSim &sim, const SimMultiUser &mode)
{
    sim.setParameter(QStringLiteral("hovrik multiuser_available"), yesNo(mode.available));
    sim.setParameter(QStringLiteral("hovrik multiuser_with_head_available"), yesNo(mode.withHeadAvailable));
    sim.setParameter(QStringLiteral("hovrik multiuser"), yesNo(mode.active));
    sim.setParameter(QStringLiteral("hovrik multiuser_with_head"), yesNo(mode.withHead));
}

void setDeviceModelDescription(ControllerSim &sim, const QString &vendor, const QString &model,
                               const QString &description)
{
    sim.setParameter(QStringLiteral("oxawpan device_model_desc %1 %2").arg(vendor, model), quoted(description));
}

void setToolReference(ControllerSim &sim, int tool, int reference)
{
    // A reference of 0 or less stores "none"; otherwise the reference's body word, for example 2
    // gives "b02".
    sim.setParameter(QStringLiteral("probekit reference_of_tool b") + twoDigits(tool),
                     reference > 0 ? QLatin1Char('b') + twoDigits(reference) : QStringLiteral("none"));
}

void setProbekitBodyLimit(ControllerSim &sim, int total, int perKind)
{
    sim.setParameter(QStringLiteral("sim probekit body_limit"), QString::number(total));
    sim.setParameter(QStringLiteral("sim probekit kind_limit"), QString::number(perKind));
    // The probekit maxima are recomputed right away from the new limits and the current counts.
    updateProbekitLimits(sim);
}

void updateProbekitLimits(ControllerSim &sim)
{
    SimParameterStore scratch;
    // Only the limits and the two probekit counts are copied into the scratch store, so
    // updateSharedProbekitLimits sees the same inputs it reads during a command.
    for (const char *name : {"sim probekit body_limit", "sim probekit kind_limit", "probekit number_of_tools",
                             "probekit number_of_references"})
        if (sim.hasParameter(QLatin1String(name)))
            scratch.set(QLatin1String(name), sim.parameter(QLatin1String(name)));
    updateSharedProbekitLimits(scratch);
    // Only the computed "probekit max_" entries go back to the simulator; without a body limit
    // nothing is written.
    for (int i = 0; i < scratch.size(); ++i)
        if (scratch.at(i).name.startsWith(QLatin1String("probekit max_")))
            sim.setParameter(scratch.at(i).name, scratch.at(i).value);
}

void setCompactController(ControllerSim &sim, const QString &software)
{
    sim.setParameter(QStringLiteral("system model"), QStringLiteral("ZENTIQ"));
    sim.setParameter(QStringLiteral("system version"), software);
}

void simarea::tracking(ControllerSim &sim)
{
    // The handler is added first, then the tables and limits its checks read.
    installTracking(sim);
    sim.setParameter(QStringLiteral("filter6d available standard"), QStringLiteral("yes"));
    sim.setParameter(QStringLiteral("filter6d available hovrik"), QStringLiteral("yes"));
    setFilterTables(sim, defaultFilterPresets(), defaultFilterModes());
    sim.setParameter(QStringLiteral("filter6d limit strength_min"), QStringLiteral("0.01"));
    sim.setParameter(QStringLiteral("filter6d limit strength_max"), QStringLiteral("0.99"));
    sim.setParameter(QStringLiteral("filter6d limit prediction_min"), QStringLiteral("-0.066"));
    sim.setParameter(QStringLiteral("filter6d limit prediction_max"), QStringLiteral("0.066"));
    sim.setParameter(QStringLiteral("standard max_number_of_bodies"), QStringLiteral("10"));
    sim.setParameter(QStringLiteral("standard filter_bodies"), QStringLiteral("yes"));
    sim.setParameter(QStringLiteral("inertial available"), QStringLiteral("yes"));
    sim.setParameter(QStringLiteral("inertial warmup"), QStringLiteral("yes"));
    sim.setParameter(QStringLiteral("hovrik number_of_devices"), QStringLiteral("0"));
    // Kept when another area already stored it.
    if (!sim.hasParameter(QStringLiteral("config is_changeable")))
        sim.setParameter(QStringLiteral("config is_changeable"), QStringLiteral("yes"));
    sim.setParameter(QStringLiteral("body type_desc hovrik"), quoted(QStringLiteral("Hovrik")));

    // Hovrik devices, their multi-user mode with head targets and their
    // global filter.
    sim.setParameter(QStringLiteral("hovrik max_number_of_devices"), QStringLiteral("20"));
    // A hovrik body count stored earlier is kept.
    if (!sim.hasParameter(QStringLiteral("body number_of_bodies hovrik")))
        sim.setParameter(QStringLiteral("body number_of_bodies hovrik"), QStringLiteral("0"));
    sim.setParameter(QStringLiteral("hovrik filter"), QStringLiteral("yes"));
    setMultiUser(sim, SimMultiUser());
    sim.setParameter(QStringLiteral("body type_desc multiuserhovrik_head"), quoted(QStringLiteral("Hovrik head")));
    sim.setParameter(QStringLiteral("filter6d available multiuserhovrik_head"), QStringLiteral("no"));
    sim.setParameter(QStringLiteral("body number_of_bodies multiuserhovrik_head"), QStringLiteral("0"));

    // Hands and vidavododiv odavs, available without bodies.
    sim.setParameter(QStringLiteral("digisense available"), QStringLiteral("yes"));
    sim.setParameter(QStringLiteral("digisense max_number_of_hands"), QStringLiteral("4"));
    sim.setParameter(QStringLiteral("probekit available"), QStringLiteral("yes"));
    sim.setParameter(QStringLiteral("probekit max_number_of_tools"), QStringLiteral("4"));
    sim.setParameter(QStringLiteral("probekit max_number_of_references"), QStringLiteral("4"));
    const QList<QPair<QString, QString>> otherTypes = {{QStringLiteral("digisense"), QStringLiteral("Hand")},
                                                       {QStringLiteral("probekit"), QStringLiteral("Vidavododiv Odav")},
                                                       {QStringLiteral("probekit_reference"),
                                                        QStringLiteral("Vidavododiv Odav reference")}};
    for (const auto &type : otherTypes) {
        sim.setParameter(QStringLiteral("body type_desc ") + type.first, quoted(type.second));
        sim.setParameter(QStringLiteral("filter6d available ") + type.first, QStringLiteral("no"));
        // An empty list sets these types' counts to 0, including "probekit number_of_tools", and
        // replaces any count written for them earlier.
        setTrackedBodies(sim, type.first, {});
    }

    // Tracking options.
    sim.setParameter(QStringLiteral("standard calculate_marker"), QStringLiteral("no"));
    sim.setParameter(QStringLiteral("tracking auto_start"), QStringLiteral("no"));
    sim.setParameter(QStringLiteral("tracking auto_restart"), QStringLiteral("no"));
    sim.setParameter(QStringLiteral("tracking axis_5dof_central"), QStringLiteral("0.000 0.000 1.000"));

    // The bodies area's two standard bodies.
    sim.setParameter(QStringLiteral("standard number_of_bodies"), QStringLiteral("2"));
    setBodyExtras(sim, QStringLiteral("standard"), 1, SimBodyExtras());
    setBodyExtras(sim, QStringLiteral("standard"), 2, SimBodyExtras());
}
