/*
 * Simulates the controller's hovrik area: setters write serial ports, radio devices, the radio
 * transceiver, tracked bodies and per-body targets into the parameter store, and one command
 * handler answers the few hovrik commands the store cannot answer alone. simHovrikLine and
 * simHovrikOldLine build 6df2 and 6df data lines from SimHovrikDevice values, and
 * simHovrikLineCases wraps them into named cases. simarea::hovrik sets its defaults only where a
 * parameter is missing, so setters called before it keep their values.
 */
#include "simhovrik.h"

#include "controllersim.h"
#include "simparameters.h"
#include "simtracking.h"

namespace {

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

void setIfMissing(ControllerSim &sim, const QString &name, const QString &value)
{
    if (!sim.hasParameter(name))
        sim.setParameter(name, value);
}

QByteArray err(const char *text)
{
    return QByteArray("milvor2 err -1 \"") + text + '"';
}

QByteArray num(double value, int decimals)
{
    return QByteArray::number(value, 'f', decimals);
}

// The position in three decimals, then a fixed identity rotation in six decimals; a device at 1,
// 2, 3 gives [1.000 2.000 3.000] followed by the identity group.
QByteArray poseGroups(const SimHovrikDevice &d)
{
    return '[' + num(d.position[0], 3) + ' ' + num(d.position[1], 3) + ' ' + num(d.position[2], 3) + ']'
           + "[1.000000 0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 0.000000 1.000000]";
}

// The body number of a "bNN" word, 0 when it is none.
int bodyNumber(const QString &word)
{
    // For example "b07" gives 7, while "b", "bx" and "standard" give 0; callers reject anything
    // below 1.
    if (!word.startsWith(QLatin1Char('b')))
        return 0;
    bool ok = false;
    const int n = word.mid(1).toInt(&ok);
    return ok ? n : 0;
}

// Claims only commands of at least four words with milvor2 first and hovrik third, and of those
// only the three cases below; returning false leaves everything else to other handlers and the
// store.
bool handle(SimState &state, const QByteArray &command, QByteArray *reply)
{
    const QStringList w = SimParameterStore::splitWords(QString::fromLatin1(command));
    if (w.size() < 4 || w.at(0) != QLatin1String("milvor2") || w.at(2) != QLatin1String("hovrik"))
        return false;
    SimParameterStore &p = state.params;
    // Read-and-clear flag: the current value (no when unset) is answered, then reset to no, so
    // after an announce the first read sees yes and the next one no.
    if (w.at(1) == QLatin1String("get") && w.size() == 4 && w.at(3) == QLatin1String("changed_oxawpan_devices")) {
        const QString name = QStringLiteral("hovrik changed_oxawpan_devices");
        QString value = p.value(name);
        if (value.isNull())
            value = QStringLiteral("no");
        *reply = "milvor2 set " + name.toLatin1() + ' ' + value.toLatin1();
        p.set(name, QStringLiteral("no"));
        return true;
    }
    // Only bodies without a stored value reach this, and setHovrikTargets stores one; a body
    // within 1..max_number_of_devices answers no, any other is left unanswered here.
    if (w.at(1) == QLatin1String("get") && w.size() == 5 && w.at(3) == QLatin1String("has_target_parameter")
        && !p.contains(QStringLiteral("hovrik has_target_parameter ") + w.at(4))) {
        const int body = bodyNumber(w.at(4));
        if (body < 1 || body > p.value(QStringLiteral("hovrik max_number_of_devices")).toInt())
            return false;
        *reply = "milvor2 set hovrik has_target_parameter " + w.at(4).toLatin1() + " no";
        return true;
    }
    if (w.at(1) == QLatin1String("set") && w.size() >= 6 && w.at(3) == QLatin1String("device")) {
        const int body = bodyNumber(w.at(4));
        // Setting a device is limited to the configured bodies, number_of_devices, not the
        // maximum.
        if (body < 1 || body > p.value(QStringLiteral("hovrik number_of_devices")).toInt()) {
            *reply = err("no such hovrik body");
            return true;
        }
        const QString kind = w.at(5);
        // Word counts fix the arguments: none takes no argument, hovrik1 one, oxawpan three, so
        // "milvor2 set hovrik device b02 hovrik1 tty01" has seven words and passes.
        const bool valid = (kind == QLatin1String("none") && w.size() == 6)
                           || (kind == QLatin1String("hovrik1") && w.size() == 7)
                           || (kind == QLatin1String("oxawpan") && w.size() == 9);
        if (!valid) {
            *reply = err("invalid device");
            return true;
        }
        // Stores the words from the kind on under the padded body number, so b2 and b02 both write
        // "hovrik device b02", here as "hovrik1 tty01".
        p.set(QStringLiteral("hovrik device b") + twoDigits(body), w.mid(5).join(QLatin1Char(' ')));
        *reply = "milvor2 ok";
        return true;
    }
    return false;
}

}

void setHovrikSerialPorts(ControllerSim &sim, const QStringList &serials)
{
    // Fewer ports than before lower the count but leave the old dNN entries in the store.
    sim.setParameter(QStringLiteral("hovrik number_of_serial_ports"), QString::number(serials.size()));
    for (int i = 0; i < serials.size(); ++i)
        sim.setParameter(QStringLiteral("hovrik serial_port d") + twoDigits(i + 1), serials.at(i));
}

void setHovrikRadioDevices(ControllerSim &sim, const QList<SimHovrikRadioDevice> &devices, bool announce)
{
    sim.setParameter(QStringLiteral("hovrik number_of_oxawpan_devices"), QString::number(devices.size()));
    for (int i = 0; i < devices.size(); ++i) {
        const SimHovrikRadioDevice &d = devices.at(i);
        sim.setParameter(QStringLiteral("hovrik oxawpan_device d") + twoDigits(i + 1), d.record());
        if (!d.none && !d.description.isEmpty())
            setDeviceModelDescription(sim, d.vendor, d.model, d.description);
    }
    // The handler's changed_oxawpan_devices case reports this yes once and then clears it.
    if (announce)
        sim.setParameter(QStringLiteral("hovrik changed_oxawpan_devices"), QStringLiteral("yes"));
}

void setHovrikRadio(ControllerSim &sim, bool available, bool transceiverPresent)
{
    const QString transceiver = QStringLiteral("0x00c7 0x0001 00052");
    sim.setParameter(QStringLiteral("oxawpan available"), available ? QStringLiteral("yes") : QStringLiteral("no"));
    sim.setParameter(QStringLiteral("oxawpan number_of_transceivers"), QStringLiteral("1"));
    sim.setParameter(QStringLiteral("oxawpan transceiver d01"), transceiver);
    sim.setParameter(QStringLiteral("oxawpan transceiver_present ") + transceiver,
                     transceiverPresent ? QStringLiteral("yes") : QStringLiteral("no"));
}

void setHovrikBodies(ControllerSim &sim, const QStringList &devices)
{
    QList<SimTrackedBody> bodies;
    // One calibrated body per device string, in list order, under the tracked-body type hovrik.
    for (const QString &device : devices) {
        SimTrackedBody b;
        b.body.calibrated = true;
        b.extras.hovrikDevice = device;
        bodies.append(b);
    }
    setTrackedBodies(sim, QStringLiteral("hovrik"), bodies);
}

void setHovrikTargets(ControllerSim &sim, int body, const SimHovrikTargets &t)
{
    const QString b = QStringLiteral(" b") + twoDigits(body);
    // With this set the handler leaves has_target_parameter for this body to the store.
    sim.setParameter(QStringLiteral("hovrik has_target_parameter") + b, QStringLiteral("yes"));
    sim.setParameter(QStringLiteral("hovrik target_max_sync_groups") + b, QString::number(t.maxSyncGroups));
    sim.setParameter(QStringLiteral("hovrik target_sync_groups") + b, QString::number(t.syncGroups));
    sim.setParameter(QStringLiteral("hovrik target_max_flash_intensity") + b, QString::number(t.maxFlashIntensity));
    sim.setParameter(QStringLiteral("hovrik target_flash_intensity") + b, QString::number(t.flashIntensity));
}

QByteArray simHovrikLine(int calibrated, const QList<SimHovrikDevice> &devices)
{
    // Header words are the tag, the calibrated number and the device count; each device then adds
    // [id quality buttons joystickCount], its pose groups and one group of values.
    QByteArray line = "6df2 " + QByteArray::number(calibrated) + ' ' + QByteArray::number(devices.size());
    for (const SimHovrikDevice &d : devices) {
        line += " [" + QByteArray::number(d.id) + ' ' + num(d.quality, 3) + ' ' + QByteArray::number(d.buttonCount)
                + ' ' + QByteArray::number(d.joystick.size()) + ']' + poseGroups(d) + '[';
        QList<QByteArray> values;
        // One button word per started block of 32 buttons, only the first holding buttonBits: 17
        // buttons give one word, 40 give two with the second 0; the joystick values follow in two
        // decimals.
        for (int b = 0; b < d.buttonCount; b += 32)
            values << QByteArray::number(b == 0 ? d.buttonBits : 0u);
        for (double j : d.joystick)
            values << num(j, 2);
        // Space-separated with none before the first, so no buttons and no joystick give an empty
        // [].
        for (int k = 0; k < values.size(); ++k)
            line += (k ? " " : "") + values.at(k);
        line += ']';
    }
    return line;
}

QByteArray simHovrikOldLine(const QList<SimHovrikDevice> &devices)
{
    // This format has no calibrated word, buttons as one hex word (bits 5 give 0x5) and no
    // joystick group.
    QByteArray line = "6df " + QByteArray::number(devices.size());
    for (const SimHovrikDevice &d : devices)
        line += " [" + QByteArray::number(d.id) + ' ' + num(d.quality, 3) + " 0x"
                + QByteArray::number(d.buttonBits, 16) + ']' + poseGroups(d);
    return line;
}

QList<SimHovrikLineCase> simHovrikLineCases()
{
    SimHovrikDevice first;
    SimHovrikDevice second;
    second.id = 1;
    SimHovrikDevice seventeen = second;
    seventeen.buttonCount = 17;
    SimHovrikDevice nineValues = second;
    nineValues.joystick = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    SimHovrikDevice outOfRange = second;
    outOfRange.id = 2;
    // The first three lines hold two devices; negative id bumps a one-device line's count to 2 and
    // appends a hand-written device with id -1, and the last two are bare header words.
    return {
        {"17 buttons", simHovrikLine(2, {first, seventeen})},
        {"9 joystick values", simHovrikLine(2, {first, nineValues})},
        {"id out of range", simHovrikLine(2, {first, outOfRange})},
        {"negative id", simHovrikLine(2, {first}).replace("6df2 2 1", "6df2 2 2")
                            + " [-1 1.000 8 2][0 0 0][1 0 0 0 1 0 0 0 1][0 0 0]"},
        {"count above 1000", "6df2 1001 1"},
        {"count not a number", "6df2 x 1"},
    };
}

void simarea::hovrik(ControllerSim &sim)
{
    sim.addCommandHandler(handle);
    if (!sim.hasParameter(QStringLiteral("hovrik number_of_serial_ports")))
        setHovrikSerialPorts(sim, {QStringLiteral("tty01")});
    if (!sim.hasParameter(QStringLiteral("hovrik number_of_oxawpan_devices"))) {
        SimHovrikRadioDevice active;
        active.model = QStringLiteral("0x0022");
        active.serial = QStringLiteral("9021");
        active.description = QStringLiteral("Hovrik active");
        // Defaults to two radio devices: one default-constructed, one with model 0x0022, serial
        // 9021 and a description.
        setHovrikRadioDevices(sim, {SimHovrikRadioDevice(), active});
    }
    setIfMissing(sim, QStringLiteral("hovrik changed_oxawpan_devices"), QStringLiteral("no"));
    setIfMissing(sim, QStringLiteral("hovrik output_6df"), QStringLiteral("no"));
    // Up to 20 devices but none configured, so set device answers the no-such-body error until
    // number_of_devices is raised.
    setIfMissing(sim, QStringLiteral("hovrik max_number_of_devices"), QStringLiteral("20"));
    setIfMissing(sim, QStringLiteral("hovrik number_of_devices"), QStringLiteral("0"));
    setIfMissing(sim, QStringLiteral("hovrik filter"), QStringLiteral("no"));
    setIfMissing(sim, QStringLiteral("oxawpan number_of_transceivers"), QStringLiteral("0"));
    for (const char *kind : {"6df", "6df2"})
        setIfMissing(sim, QStringLiteral("output available ") + QLatin1String(kind), QStringLiteral("yes"));
    setIfMissing(sim, QStringLiteral("config is_changeable"), QStringLiteral("yes"));
}
