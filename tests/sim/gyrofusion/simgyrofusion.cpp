/*
 * Simulates the inertial sensor area: sensors, radio transceivers, wake-up modes, sensor scans,
 * warm-up and the gyro and hand-eye calibrations. installGyrofusion adds one combined handler that
 * tries each sub-handler in turn on the Latin-1 command text; each sub-handler works directly on
 * the parameter store and keeps both sides of sensor-body links in step. Test setup functions
 * write the same "inertial ..." names through ControllerSim and use writeSensor, so sensors added
 * by a command and sensors set by a test get identical parameters. Bookkeeping of the simulator
 * itself lives under "sim inertial ..." names: the scannable list, the scan result and pending
 * polls, the warm-up step, residual overrides and the accept refusal.
 */
#include "simgyrofusion.h"

#include "controllersim.h"
#include "simcalibration.h"
#include "simparameters.h"

#include <functional>

namespace {

QString twoDigits(int n)
{
    // 7 gives "07"; the list loops below stop at 99, the last two-digit index.
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString quoted(const QString &text)
{
    // Wraps the text in double quotes without escaping any quotes inside it.
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString yesNo(bool on)
{
    return on ? QStringLiteral("yes") : QStringLiteral("no");
}

const QByteArray Ok("milvor2 ok");

QByteArray err(const char *text)
{
    // Every error in this area uses code -1 with the text in double quotes.
    return QByteArray("milvor2 err -1 \"") + text + '"';
}

// "milvor2 set body inertial_sensor <type> bNN <id>|none": both sides of
// the link change together.
bool assignSensor(SimParameterStore &p, const QString &text, QByteArray *reply)
{
    // starts receives each word's offset in text; that offset is used to take the sensor id, inner
    // spaces included, as one piece.
    QVector<int> starts;
    const QStringList w = SimParameterStore::splitWords(text, &starts);
    if (w.size() < 7 || w.at(0) != QLatin1String("milvor2") || w.at(1) != QLatin1String("set")
        || w.at(2) != QLatin1String("body") || w.at(3) != QLatin1String("inertial_sensor"))
        return false;
    // The body is two words, e.g. "standard b01".
    const QString body = w.at(4) + QLatin1Char(' ') + w.at(5);
    // Everything from the seventh word to the end, so an id like 0x5476 0x0021 '0002' stays whole;
    // "none" unassigns the body.
    const QString sensor = text.mid(starts.at(6));
    const QString bodyKey = QStringLiteral("body inertial_sensor ") + body;
    // A body exists only when its "body calibrated" parameter does.
    if (!p.contains(QStringLiteral("body calibrated ") + body)) {
        *reply = err("no such body");
        return true;
    }
    const QString sensorKey = QStringLiteral("inertial body_of_sensor ") + sensor;
    // A sensor counts as known when it has a body_of_sensor entry, which writeSensor always
    // writes.
    if (sensor != QLatin1String("none") && !p.contains(sensorKey)) {
        *reply = err("no such sensor");
        return true;
    }
    // Stored under the controller's own spelling of the body.
    const int bodyIndex = p.find(SimParameterStore::splitWords(bodyKey));
    // section(' ', 2) drops "body inertial_sensor" and leaves the body as the store spells it;
    // without a match the body as typed is used.
    const QString canonicalBody = bodyIndex >= 0 ? p.at(bodyIndex).name.section(QLatin1Char(' '), 2) : body;
    const QString old = p.value(bodyKey);
    // The sensor this body held is unlinked, so it no longer points at the body.
    if (!old.isNull() && old != QLatin1String("none"))
        p.set(QStringLiteral("inertial body_of_sensor ") + old, QStringLiteral("none"));
    if (sensor != QLatin1String("none")) {
        // If the new sensor sat on another body, that body loses it. When b01 holds '0002' and
        // '0001' sits on b02, assigning '0001' to b01 leaves '0002' and b02 with none and links
        // '0001' with b01.
        const QString oldBody = p.value(sensorKey);
        if (!oldBody.isNull() && oldBody != QLatin1String("none"))
            p.set(QStringLiteral("body inertial_sensor ") + oldBody, QStringLiteral("none"));
        p.set(sensorKey, canonicalBody);
    }
    // The body side is written under the command's spelling of the body, the sensor side under the
    // store's.
    p.set(bodyKey, sensor);
    *reply = Ok;
    return true;
}

// Every parameter of sensor number (1..) through put(name, value).
void writeSensor(const std::function<void(const QString &, const QString &)> &put, int number, const SimSensor &s)
{
    // The id's first two words are vendor and model; their description parameters are shared by
    // every sensor of that vendor or model, so the last writer wins.
    const QStringList words = s.id.split(QLatin1Char(' '));
    const QString vendor = words.value(0), model = words.value(1);
    // own builds a per-sensor parameter name by appending the full id.
    const auto own = [&put, &s](const char *name, const QString &value) {
        put(QStringLiteral("inertial ") + QLatin1String(name) + QLatin1Char(' ') + s.id, value);
    };
    put(QStringLiteral("inertial sensor d") + twoDigits(number), s.id);
    put(QStringLiteral("inertial sensor_vendor_desc ") + vendor, quoted(s.vendorDescription));
    put(QStringLiteral("inertial sensor_model_desc %1 %2").arg(vendor, model), quoted(s.modelDescription));
    own("body_of_sensor", s.body);
    own("transceiver_of_sensor", s.transceiver);
    own("sensor_present", yesNo(s.present));
    // Temperature with one decimal and level with three: 25 and 0.5 give "25.0 0.500".
    own("sensor_temperature", QStringLiteral("%1 %2").arg(s.temperature, 0, 'f', 1).arg(s.temperatureLevel, 0, 'f', 3));
    own("sensor_battery", QString::number(s.battery, 'f', 3));
    own("sensor_output_frequency", QString::number(s.outputFrequency, 'f', 3));
    own("sensor_version", s.version);
    own("sensor_wakeup_mode", s.wakeupMode);
    // Availability is written only for the default wake-up modes, "yes" when the sensor's own list
    // names the mode; modes from setWakeupModes outside the defaults get no entry.
    for (const SimWakeupMode &mode : defaultWakeupModes())
        put(QStringLiteral("inertial sensor_wakeup_mode_available %1 %2").arg(s.id, mode.name),
            yesNo(s.wakeupModes.contains(mode.name)));
    own("sensor_radio_channel", s.radioChannel);
    own("sensor_handeye", s.handEye);
    own("sensor_sleep_timeout", QStringLiteral("5.0"));
    own("sensor_delay", QStringLiteral("0.0"));
    own("sensor_has_storage", yesNo(s.hasStorage));
    own("sensor_has_gyro_calibration", QStringLiteral("yes"));
    // Calibration flags, progress and new results start at their idle values, so rewriting a
    // sensor clears any earlier calibration run.
    own("sensor_gyro_calibrate", QStringLiteral("no"));
    own("sensor_gyro_progress", QStringLiteral("0.000"));
    own("new_sensor_gyro_residual", QStringLiteral("0.000000"));
    own("sensor_handeye_calibrate", QStringLiteral("no"));
    own("new_sensor_handeye_residual", QStringLiteral("0.000000"));
    own("new_sensor_delay", QStringLiteral("0.000000"));
    own("new_sensor_handeye", QStringLiteral("0 0 0 1 0 0 0 1 0 0 0 1"));
    // Only the body side of the link is written here; a sensor that held that body before is not
    // unlinked.
    if (s.body != QLatin1String("none"))
        put(QStringLiteral("body inertial_sensor ") + s.body, s.id);
}

QString storedValue(SimParameterStore &p, const QString &name)
{
    // Callers treat a null result as a missing parameter.
    return p.value(name);
}

// "milvor2 inertial scan_transceiver_radio_channels": every third channel
// of every transceiver turns out busy.
bool scanChannels(SimParameterStore &p, const QString &text, QByteArray *reply)
{
    // Only this exact text is handled; extra words make it fall through.
    if (text != QLatin1String("milvor2 inertial scan_transceiver_radio_channels"))
        return false;
    const int transceivers = storedValue(p, QStringLiteral("inertial number_of_transceivers")).toInt();
    // Activity is keyed by the channel's 1-based index, not its number: with channels 11..26,
    // indices 3, 6, ..., 15 turn busy, which are channels 13, 16, 19, 22 and 25.
    for (int t = 1; t <= transceivers && t <= 99; ++t) {
        const QString id = storedValue(p, QStringLiteral("inertial transceiver d") + twoDigits(t));
        const int n = storedValue(p, QStringLiteral("inertial number_of_transceiver_available_radio_channels ") + id).toInt();
        for (int i = 1; i <= n && i <= 99; ++i)
            p.set(QStringLiteral("inertial transceiver_radio_channel_activity %1 %2").arg(id).arg(i),
                  i % 3 == 0 ? QStringLiteral("1") : QStringLiteral("0"));
    }
    *reply = Ok;
    return true;
}

// A sensor that is not there does not follow a channel change.
bool sensorChannel(SimParameterStore &p, const QString &text, QByteArray *reply)
{
    const QString prefix = QStringLiteral("milvor2 set inertial sensor_radio_channel ");
    if (!text.startsWith(prefix))
        return false;
    const QString rest = text.mid(prefix.size());
    // The channel is the last word and the id is everything before it, so ids with spaces work.
    const int blank = rest.lastIndexOf(QLatin1Char(' '));
    const QString id = rest.left(blank);
    const QString present = storedValue(p, QStringLiteral("inertial sensor_present ") + id);
    // A sensor without a sensor_present entry is unknown.
    if (present.isNull()) {
        *reply = err("no such sensor");
        return true;
    }
    // A sensor that is not present gets an ok reply but keeps its old channel.
    if (present == QLatin1String("yes"))
        p.set(QStringLiteral("inertial sensor_radio_channel ") + id, rest.mid(blank + 1));
    *reply = Ok;
    return true;
}

// "milvor2 inertial delete_sensor <vendor> <model> <serial>": the sensor
// leaves the list and its body.
bool deleteSensor(SimParameterStore &p, const QString &text, QByteArray *reply)
{
    const QString prefix = QStringLiteral("milvor2 inertial delete_sensor ");
    if (!text.startsWith(prefix))
        return false;
    // The id must match the listed text exactly, quotes and spacing included.
    const QString id = text.mid(prefix.size());
    const int n = storedValue(p, QStringLiteral("inertial number_of_sensors")).toInt();
    QStringList ids;
    for (int i = 1; i <= n && i <= 99; ++i)
        ids << storedValue(p, QStringLiteral("inertial sensor d") + twoDigits(i));
    const int index = ids.indexOf(id);
    if (index < 0) {
        *reply = err("no such sensor");
        return true;
    }
    const QString body = storedValue(p, QStringLiteral("inertial body_of_sensor ") + id);
    // Both sides of the body link are cleared.
    if (!body.isNull() && body != QLatin1String("none"))
        p.set(QStringLiteral("body inertial_sensor ") + body, QStringLiteral("none"));
    p.set(QStringLiteral("inertial body_of_sensor ") + id, QStringLiteral("none"));
    ids.removeAt(index);
    // The remaining ids move up to close the gap. The old last dNN entry stays in the store above
    // the new count, and so do the sensor's other parameters, so sensorChannel still knows it.
    for (int i = 0; i < ids.size(); ++i)
        p.set(QStringLiteral("inertial sensor d") + twoDigits(i + 1), ids.at(i));
    p.set(QStringLiteral("inertial number_of_sensors"), QString::number(ids.size()));
    *reply = Ok;
    return true;
}

// "milvor2 inertial scan_sensors": the scannable sensors on the channel
// set by "inertial scan_transceiver_channel t01 ..." are found; the count
// reads -1 for two polls first.
bool scanSensors(SimParameterStore &p, const QString &text, QByteArray *reply)
{
    if (text != QLatin1String("milvor2 inertial scan_sensors"))
        return false;
    // The last word of the t01 setting picks the channel; "usb" means channel 0.
    const QStringList setting = SimParameterStore::splitWords(storedValue(p, QStringLiteral("inertial scan_transceiver_channel t01")));
    const QString last = setting.value(setting.size() - 1);
    const int channel = last == QLatin1String("usb") ? 0 : last.toInt();
    int found = 0;
    // Each scannable entry reads "<vendor> <model> <serial> <channel> <storage>"; entries with
    // fewer than five words or on another channel are skipped.
    for (const QString &entry : storedValue(p, QStringLiteral("sim inertial scannable")).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList words = SimParameterStore::splitWords(entry);
        if (words.size() < 5 || words.at(3).toInt() != channel)
            continue;
        ++found;
        // The scanned entry keeps the id and the channel, e.g. "0x5476 0x0021 '0003' 35"; entries
        // left from an earlier, larger scan stay above the new count.
        p.set(QStringLiteral("inertial scanned_sensor d") + twoDigits(found), words.mid(0, 4).join(QLatin1Char(' ')));
    }
    p.set(QStringLiteral("sim inertial scan_found"), QString::number(found));
    p.set(QStringLiteral("sim inertial scan_polls"), QStringLiteral("2"));
    *reply = Ok;
    return true;
}

bool scannedCount(SimParameterStore &p, const QString &text, QByteArray *reply)
{
    if (text != QLatin1String("milvor2 get inertial number_of_scanned_sensors"))
        return false;
    const int polls = storedValue(p, QStringLiteral("sim inertial scan_polls")).toInt();
    QString value = storedValue(p, QStringLiteral("sim inertial scan_found"));
    // Each pending poll is used up by one read, so after a scan the reads give -1, -1 and then the
    // found count.
    if (polls > 0) {
        p.set(QStringLiteral("sim inertial scan_polls"), QString::number(polls - 1));
        value = QStringLiteral("-1");
    }
    *reply = "milvor2 set inertial number_of_scanned_sensors " + (value.isEmpty() ? QByteArray("0") : value.toLatin1());
    return true;
}

// "milvor2 inertial add_sensor <vendor> <model> <serial> <channel>": a
// scannable sensor joins the list (refused when it is there already).
bool addSensor(SimParameterStore &p, const QString &text, QByteArray *reply)
{
    const QString prefix = QStringLiteral("milvor2 inertial add_sensor ");
    if (!text.startsWith(prefix))
        return false;
    const QStringList words = SimParameterStore::splitWords(text.mid(prefix.size()));
    const int n = storedValue(p, QStringLiteral("inertial number_of_sensors")).toInt();
    // The first three words form the id; the fourth must be the channel, and exactly four words
    // are required.
    const QString id = words.mid(0, 3).join(QLatin1Char(' '));
    bool listed = false;
    for (int i = 1; i <= n && i <= 99; ++i)
        listed = listed || storedValue(p, QStringLiteral("inertial sensor d") + twoDigits(i)) == id;
    QString storage;
    for (const QString &entry : storedValue(p, QStringLiteral("sim inertial scannable")).split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (SimParameterStore::splitWords(entry).mid(0, 3).join(QLatin1Char(' ')) == id)
            storage = SimParameterStore::splitWords(entry).value(4);
    // Refused when the form is wrong, the id is already listed, the sensor is not scannable or 99
    // sensors are listed.
    if (words.size() != 4 || listed || storage.isEmpty() || n >= 99) {
        *reply = err("sensor cannot be added");
        return true;
    }
    SimSensor s;
    s.id = id;
    const int channel = words.at(3).toInt();
    // Channel 0 means a cable connection with no transceiver and channel "usb"; any other channel
    // links the sensor to the first transceiver and keeps the channel text as sent.
    s.transceiver = channel == 0 ? QStringLiteral("none") : storedValue(p, QStringLiteral("inertial transceiver d01"));
    s.radioChannel = channel == 0 ? QStringLiteral("usb") : words.at(3);
    s.hasStorage = storage == QLatin1String("yes");
    // Descriptions stay as the scannable list wrote them.
    const QString vendorDesc = storedValue(p, QStringLiteral("inertial sensor_vendor_desc ") + words.at(0));
    const QString modelDesc = storedValue(p, QStringLiteral("inertial sensor_model_desc %1 %2").arg(words.at(0), words.at(1)));
    // The new sensor takes number n + 1.
    writeSensor([&p](const QString &name, const QString &value) { p.set(name, value); }, n + 1, s);
    if (!vendorDesc.isNull())
        p.set(QStringLiteral("inertial sensor_vendor_desc ") + words.at(0), vendorDesc);
    if (!modelDesc.isNull())
        p.set(QStringLiteral("inertial sensor_model_desc %1 %2").arg(words.at(0), words.at(1)), modelDesc);
    p.set(QStringLiteral("inertial number_of_sensors"), QString::number(n + 1));
    *reply = Ok;
    return true;
}

// A warm-up started with "inertial warmup yes" begins at 0; every read of
// "inertial warmup_status" while it runs shows it a tenth further, and at
// 1.0 it has ended ("inertial warmup" reads "no").
bool warmup(SimParameterStore &p, const QString &text, QByteArray *reply)
{
    // Starting a warm-up always restarts it from 0.
    if (text == QLatin1String("milvor2 set inertial warmup yes")) {
        p.set(QStringLiteral("inertial warmup"), QStringLiteral("yes"));
        p.set(QStringLiteral("inertial warmup_status"), QStringLiteral("0.000"));
        *reply = Ok;
        return true;
    }
    // Reads while no warm-up runs, or with no step stored, fall through to the stored status.
    if (text != QLatin1String("milvor2 get inertial warmup_status")
        || storedValue(p, QStringLiteral("inertial warmup")) != QLatin1String("yes")
        || storedValue(p, QStringLiteral("sim inertial warmup_step")).isNull())
        return false;
    const double step = storedValue(p, QStringLiteral("sim inertial warmup_step")).toDouble();
    // Each read adds the step to the stored three-decimal text and caps the sum at 1.0; with step
    // 0.100 the reads show 0.100, 0.200 and so on.
    const double now = qMin(1.0, storedValue(p, QStringLiteral("inertial warmup_status")).toDouble() + step);
    p.set(QStringLiteral("inertial warmup_status"), QString::number(now, 'f', 3));
    // Reaching 1.0 ends the warm-up; later reads fall through to the stored 1.000.
    if (now >= 1.0)
        p.set(QStringLiteral("inertial warmup"), QStringLiteral("no"));
    *reply = "milvor2 set inertial warmup_status " + QByteArray::number(now, 'f', 3);
    return true;
}

// The ids of the listed sensors.
QStringList listedSensors(SimParameterStore &p)
{
    QStringList ids;
    const int n = storedValue(p, QStringLiteral("inertial number_of_sensors")).toInt();
    // Capped at 99 entries, like the other list loops.
    for (int i = 1; i <= n && i <= 99; ++i)
        ids << storedValue(p, QStringLiteral("inertial sensor d") + twoDigits(i));
    return ids;
}

// "milvor2 inertial accept_new_sensor_gyro <id>" and "milvor2 inertial
// accept_new_sensor_handeye <id>": ok for a listed sensor; the hand-eye one
// also becomes the sensor's hand-eye calibration. "sim inertial
// refuse_accept" yes refuses both.
bool acceptNew(SimParameterStore &p, const QString &text, QByteArray *reply)
{
    const QString gyro = QStringLiteral("milvor2 inertial accept_new_sensor_gyro ");
    const QString handEye = QStringLiteral("milvor2 inertial accept_new_sensor_handeye ");
    const bool isGyro = text.startsWith(gyro);
    if (!isGyro && !text.startsWith(handEye))
        return false;
    const QString id = text.mid(isGyro ? gyro.size() : handEye.size());
    // "sim inertial refuse_accept" set to yes refuses every accept, listed sensor or not.
    if (!listedSensors(p).contains(id) || storedValue(p, QStringLiteral("sim inertial refuse_accept")) == QLatin1String("yes")) {
        *reply = err("no new calibration");
        return true;
    }
    // Only the hand-eye accept changes state, copying the new rotation text; the gyro accept just
    // answers ok.
    if (!isGyro)
        p.set(QStringLiteral("inertial sensor_handeye ") + id, storedValue(p, QStringLiteral("inertial new_sensor_handeye ") + id));
    *reply = Ok;
    return true;
}

// At the end of a gyro run every sensor marked for it is done, with a
// residual of 0.0123 degrees (or "sim inertial gyro_residual <id>").
void gyroFinished(SimParameterStore &p)
{
    // Only listed sensors whose sensor_gyro_calibrate reads "yes" finish; each gets progress
    // 1.000.
    for (const QString &id : listedSensors(p)) {
        if (storedValue(p, QStringLiteral("inertial sensor_gyro_calibrate ") + id) != QLatin1String("yes"))
            continue;
        p.set(QStringLiteral("inertial sensor_gyro_progress ") + id, QStringLiteral("1.000"));
        const QString residual = storedValue(p, QStringLiteral("sim inertial gyro_residual ") + id);
        // A stored "sim inertial gyro_residual <id>" replaces the 0.0123 default.
        p.set(QStringLiteral("inertial new_sensor_gyro_residual ") + id, residual.isNull() ? QStringLiteral("0.0123") : residual);
    }
}

// At the end of a hand-eye run the sensor in hand-eye mode has its new
// rotation, residual and delay.
void handEyeFinished(SimParameterStore &p)
{
    // Every listed sensor marked for hand-eye gets the same fixed results.
    for (const QString &id : listedSensors(p)) {
        if (storedValue(p, QStringLiteral("inertial sensor_handeye_calibrate ") + id) != QLatin1String("yes"))
            continue;
        p.set(QStringLiteral("inertial new_sensor_handeye_residual ") + id, QStringLiteral("0.123456"));
        p.set(QStringLiteral("inertial new_sensor_delay ") + id, QStringLiteral("12.5"));
        // Twelve numbers in the layout of writeSensor's default "0 0 0 1 0 0 0 1 0 0 0 1".
        p.set(QStringLiteral("inertial new_sensor_handeye ") + id,
              QStringLiteral("0.1 0.2 0.3 1 0 0 0 0.8 0.6 0 -0.6 0.8"));
    }
}

} // namespace

void installGyrofusion(ControllerSim &sim)
{
    // The sub-handlers claim disjoint commands, so the order only decides which one is tried
    // first; the first that returns true ends the chain.
    sim.addCommandHandler([](SimState &state, const QByteArray &command, QByteArray *reply) {
        const QString text = QString::fromLatin1(command);
        return assignSensor(state.params, text, reply) || scanChannels(state.params, text, reply)
               || sensorChannel(state.params, text, reply) || deleteSensor(state.params, text, reply)
               || scanSensors(state.params, text, reply) || scannedCount(state.params, text, reply)
               || addSensor(state.params, text, reply) || warmup(state.params, text, reply)
               || acceptNew(state.params, text, reply);
    });
}

void setTransceivers(ControllerSim &sim, const QList<SimTransceiver> &transceivers)
{
    // Writes the count and entries for the given list only; transceivers numbered above it keep
    // their parameters.
    sim.setParameter(QStringLiteral("inertial number_of_transceivers"), QString::number(transceivers.size()));
    for (int i = 0; i < transceivers.size(); ++i) {
        const SimTransceiver &t = transceivers.at(i);
        // The first two words of the id name the vendor and model for the shared description
        // parameters.
        const QStringList words = t.id.split(QLatin1Char(' '));
        const QString vendor = words.value(0), model = words.value(1);
        sim.setParameter(QStringLiteral("inertial transceiver d") + twoDigits(i + 1), t.id);
        sim.setParameter(QStringLiteral("inertial transceiver_version ") + t.id, t.version);
        sim.setParameter(QStringLiteral("inertial transceiver_vendor_desc ") + vendor, quoted(t.vendorDescription));
        sim.setParameter(QStringLiteral("inertial transceiver_model_desc %1 %2").arg(vendor, model),
                         quoted(t.modelDescription));
        sim.setParameter(QStringLiteral("inertial number_of_transceiver_available_radio_channels ") + t.id,
                         QString::number(t.availableChannels.size()));
        for (int c = 0; c < t.availableChannels.size(); ++c) {
            // Available channels are listed by tNN index, with the channel number as the value.
            const QString tNN = QStringLiteral(" t") + twoDigits(c + 1);
            sim.setParameter(QStringLiteral("inertial transceiver_available_radio_channel ") + t.id + tNN,
                             QString::number(t.availableChannels.at(c)));
            // The activity is asked by the channel's index without letters.
            sim.setParameter(QStringLiteral("inertial transceiver_radio_channel_activity %1 %2").arg(t.id).arg(c + 1),
                             QString::number(t.activity.value(c, 0)));
        }
        sim.setParameter(QStringLiteral("inertial transceiver_present ") + t.id, yesNo(t.present));
        sim.setParameter(QStringLiteral("inertial transceiver_radio_channel ") + t.id, QString::number(t.channel));
        sim.setParameter(QStringLiteral("inertial transceiver_suggested_radio_channel ") + t.id,
                         QString::number(t.suggestedChannel));
    }
}

void setSensors(ControllerSim &sim, const QList<SimSensor> &sensors)
{
    // Sensors are numbered from 1 in list order, so the first one is d01.
    sim.setParameter(QStringLiteral("inertial number_of_sensors"), QString::number(sensors.size()));
    for (int i = 0; i < sensors.size(); ++i)
        writeSensor([&sim](const QString &name, const QString &value) { sim.setParameter(name, value); }, i + 1,
                    sensors.at(i));
}

void setScannableSensors(ControllerSim &sim, const QList<SimScannableSensor> &sensors)
{
    QStringList entries;
    for (const SimScannableSensor &s : sensors) {
        const QStringList words = s.sensor.id.split(QLatin1Char(' '));
        // Descriptions go to the shared vendor and model names at once and overwrite those of
        // listed sensors with the same vendor or model.
        sim.setParameter(QStringLiteral("inertial sensor_vendor_desc ") + words.value(0),
                         quoted(s.sensor.vendorDescription));
        sim.setParameter(QStringLiteral("inertial sensor_model_desc %1 %2").arg(words.value(0), words.value(1)),
                         quoted(s.sensor.modelDescription));
        // Each entry is "<id> <channel> <yes|no>", five words for a three-word id, as scanSensors
        // and addSensor parse it; entries are joined by ';'.
        entries << QStringLiteral("%1 %2 %3").arg(s.sensor.id).arg(s.channel).arg(yesNo(s.hasStorage));
    }
    sim.setParameter(QStringLiteral("sim inertial scannable"), entries.join(QLatin1Char(';')));
}

void setWakeupModes(ControllerSim &sim, const QList<SimWakeupMode> &modes)
{
    sim.setParameter(QStringLiteral("inertial number_of_wakeup_modes"), QString::number(modes.size()));
    for (int i = 0; i < modes.size(); ++i) {
        sim.setParameter(QStringLiteral("inertial wakeup_mode t") + twoDigits(i + 1), modes.at(i).name);
        // Descriptions are wrapped in single quotes; the default names already carry their own.
        sim.setParameter(QStringLiteral("inertial wakeup_mode_desc ") + modes.at(i).name,
                         QLatin1Char('\'') + modes.at(i).description + QLatin1Char('\''));
    }
}

QList<SimWakeupMode> defaultWakeupModes()
{
    // Names include their single quotes, matching how writeSensor stores sensor_wakeup_mode and
    // the availability names.
    return {{QStringLiteral("'wm_usb'"), QStringLiteral("usb")},
            {QStringLiteral("'wm_tap'"), QStringLiteral("tap")},
            {QStringLiteral("'wm_radio'"), QStringLiteral("radio")}};
}

void addInertialCalibrations(ControllerSim &sim)
{
    SimCalibrationType gyro = oneStepCalibration(QStringLiteral("inertial_gyro"), QStringLiteral("Inertial sensor calibration"),
                                                 QStringLiteral("Keep the sensors still"), 300, 100);
    // Runs when a gyro calibration ends and writes the results for the marked sensors.
    gyro.finished = gyroFinished;
    addCalibrationType(sim, gyro);
    SimCalibrationType handEye = oneStepCalibration(QStringLiteral("inertial_handeye"), QStringLiteral("Hybrid body calibration"),
                                                    QStringLiteral("Move and rotate the body"), 300, 100);
    handEye.finished = handEyeFinished;
    addCalibrationType(sim, handEye);
}

void simarea::gyrofusion(ControllerSim &sim)
{
    installGyrofusion(sim);
    addInertialCalibrations(sim);
    setWakeupModes(sim, defaultWakeupModes());
    SimTransceiver transceiver;
    transceiver.availableChannels.clear();
    // Sixteen channels, 11 to 26.
    for (int c = 11; c <= 26; ++c)
        transceiver.availableChannels << c;
    setTransceivers(sim, {transceiver});
    SimSensor second;
    // second is listed first (d01) and sits on body standard b01; first keeps the default id and
    // gets a low battery; cable connects over usb with only the usb wake-up mode.
    second.id = QStringLiteral("0x5476 0x0021 '0002'");
    second.transceiver = transceiver.id;
    second.body = QStringLiteral("standard b01");
    SimSensor first;
    first.transceiver = transceiver.id;
    first.battery = 0.15;
    SimSensor cable;
    cable.id = QStringLiteral("oxa imu3 '00B4417A'");
    cable.modelDescription = QStringLiteral("IMU cable");
    cable.radioChannel = QStringLiteral("usb");
    cable.wakeupMode = QStringLiteral("'wm_usb'");
    cable.wakeupModes = QStringList{QStringLiteral("'wm_usb'")};
    setSensors(sim, {second, first, cable});
    sim.setParameter(QStringLiteral("inertial available"), QStringLiteral("yes"));
    // The controller has finished its warm-up since it started.
    sim.setParameter(QStringLiteral("inertial warmup"), QStringLiteral("no"));
    sim.setParameter(QStringLiteral("inertial frequency"), QStringLiteral("100.000"));
    sim.setParameter(QStringLiteral("inertial limit frequency"), QStringLiteral("10.000 500.000"));
    sim.setParameter(QStringLiteral("tracking pulse"), QStringLiteral("synchronous_cameras"));
    sim.setParameter(QStringLiteral("inertial number_of_scan_channels"), QStringLiteral("0"));
    // With warmup "no", reads of the status fall through to this stored 1.000; the step only
    // applies after "inertial warmup yes".
    sim.setParameter(QStringLiteral("inertial warmup_status"), QStringLiteral("1.000"));
    sim.setParameter(QStringLiteral("sim inertial warmup_step"), QStringLiteral("0.100"));
    // With the scan channel "usb", a scan looks for scannable entries on channel 0.
    sim.setParameter(QStringLiteral("inertial scan_transceiver_channel t01"), QStringLiteral("usb"));
    SimScannableSensor onRadio;
    onRadio.sensor.id = QStringLiteral("0x5476 0x0021 '0003'");
    // A scan finds onRadio only once the t01 scan channel is set to 35.
    onRadio.channel = 35;
    SimScannableSensor onCable;
    onCable.sensor.id = QStringLiteral("oxa imu3 '00C1'");
    onCable.sensor.modelDescription = QStringLiteral("IMU cable");
    setScannableSensors(sim, {onRadio, onCable});
    // Set only when nothing has set it before, so an existing value is kept.
    if (!sim.hasParameter(QStringLiteral("pulsebox output_frequency")))
        sim.setParameter(QStringLiteral("pulsebox output_frequency"), QStringLiteral("60.00"));
}
