/*
 * Simulates the controller's radio parameters on top of the parameter store. setAirlink writes a
 * SimAirlink's availability, radio, channel and units under "oxawpan" names; simarea::airlink does
 * so with the default radio and registers handleAirlink, which intercepts setting the channel and
 * reading changed_devices and steps a pending channel change along on each channel read. The
 * pending change is kept in store parameters under "sim oxawpan" names, so the handler has no
 * state of its own. When the handler returns false the store answers the command.
 */
#include "simairlink.h"

#include "controllersim.h"
#include "simparameters.h"

namespace {

const char ChannelName[] = "oxawpan radio_channel";
const char RadioName[] = "oxawpan radio";
const char ChangedName[] = "oxawpan changed_devices";
// The channel a change is heading for and how many reads still give 0; kept
// in the store, so that the handler needs no state of its own.
const char PendingChannelName[] = "sim oxawpan pending_channel";
const char PendingReadsName[] = "sim oxawpan pending_reads";

// Zero-pads to two digits: 3 gives "03".
QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QByteArray errorReply(int code, const char *text)
{
    return "milvor2 err " + QByteArray::number(code) + " \"" + text + '"';
}

// Writes the unit count, then for each unit, numbered from d01, its id "vendor model serial" and
// the parameters keyed by vendor, by vendor and model, and by id; for the default transceiver
// "oxawpan transceiver d01" is "oxa tr1 4711". device_free is written only for devices.
void putUnits(ControllerSim &sim, const char *kind, const char *countName, const QList<SimRadioUnit> &units)
{
    const QString k = QLatin1String(kind);
    sim.setParameter(QLatin1String(countName), QString::number(units.size()));
    for (int i = 0; i < units.size(); ++i) {
        const SimRadioUnit &u = units.at(i);
        const QString id = u.vendor + QLatin1Char(' ') + u.model + QLatin1Char(' ') + u.serial;
        sim.setParameter(QStringLiteral("oxawpan %1 d%2").arg(k, twoDigits(i + 1)), id);
        sim.setParameter(QStringLiteral("oxawpan %1_vendor_desc %2").arg(k, u.vendor), quoted(QStringLiteral("OXA Motion")));
        sim.setParameter(QStringLiteral("oxawpan %1_model_desc %2 %3").arg(k, u.vendor, u.model), quoted(u.description));
        sim.setParameter(QStringLiteral("oxawpan %1_version %2").arg(k, id), u.version);
        if (k == QLatin1String("device"))
            sim.setParameter(QStringLiteral("oxawpan device_free %1").arg(id), u.free);
        sim.setParameter(QStringLiteral("oxawpan %1_present %2").arg(k, id), u.present);
    }
}

// Channels 11 to 26 inclusive.
bool isRadioChannel(int channel)
{
    return channel >= 11 && channel <= 26;
}

// Answers only commands with at least four words, "milvor2" first and "oxawpan" third; returning
// true means the reply was set here.
bool handleAirlink(SimState &state, const QByteArray &command, QByteArray *reply)
{
    const QStringList words = SimParameterStore::splitWords(QString::fromLatin1(command));
    if (words.size() < 4 || words.at(0) != QLatin1String("milvor2") || words.at(2) != QLatin1String("oxawpan"))
        return false;
    SimParameterStore &params = state.params;
    const QString verb = words.at(1);
    const QString name = words.at(3);
    if (verb == QLatin1String("set") && name == QLatin1String("radio_channel") && words.size() == 5) {
        bool ok = false;
        const int requested = words.at(4).toInt(&ok);
        // Accepts 0, -1 and 11..26; any other number, or a word that is not one, gets error -3 and
        // changes nothing.
        if (!ok || !(requested == 0 || requested == -1 || isRadioChannel(requested))) {
            *reply = errorReply(-3, "invalid channel");
            return true;
        }
        // 0 and -1 both settle on 13.
        const int target = isRadioChannel(requested) ? requested : 13;
        params.set(QLatin1String(PendingChannelName), QString::number(target));
        params.set(QLatin1String(PendingReadsName), QString::number(SimAirlink::settlingReads));
        params.set(QLatin1String(ChannelName), QStringLiteral("0"));
        *reply = "milvor2 ok";
        return true;
    }
    // With settlingReads at 3, a set leaves the count at 3 and the channel at 0; reads one to
    // three count down to 0 and still answer 0, and the fourth read moves the pending channel into
    // the channel and into "oxawpan radio", keeping its second word, the PAN ID, then clears the
    // pending channel.
    if (verb == QLatin1String("get") && name == QLatin1String("radio_channel") && words.size() == 4) {
        const QString pending = params.value(QLatin1String(PendingChannelName));
        if (!pending.isEmpty()) {
            const int left = params.value(QLatin1String(PendingReadsName)).toInt();
            if (left > 0) {
                params.set(QLatin1String(PendingReadsName), QString::number(left - 1));
            } else {
                params.set(QLatin1String(ChannelName), pending);
                const QStringList radio = SimParameterStore::splitWords(params.value(QLatin1String(RadioName)));
                params.set(QLatin1String(RadioName), pending + QLatin1Char(' ') + radio.value(1));
                params.set(QLatin1String(PendingChannelName), QString());
            }
        }
        // The value was only updated here, so the store's own answer already carries it.
        return false;   // the store answers
    }
    // A value never set reads as "no"; after each read it is reset to "no", so a "yes" is seen
    // once.
    if (verb == QLatin1String("get") && name == QLatin1String("changed_devices") && words.size() == 4) {
        const QString value = params.value(QLatin1String(ChangedName));
        *reply = "milvor2 set oxawpan changed_devices " + (value.isNull() ? QByteArray("no") : value.toLatin1());
        params.set(QLatin1String(ChangedName), QStringLiteral("no"));
        return true;
    }
    return false;
}

}

// The default radio: one transceiver and two devices, a "hv3" with serial 7 and an "imu3" with
// serial 1234567 marked free; all use the vendor "oxa" from SimRadioUnit.
SimAirlink::SimAirlink()
{
    SimRadioUnit transceiver;
    transceiver.model = QStringLiteral("tr1");
    transceiver.serial = QStringLiteral("4711");
    transceiver.description = QStringLiteral("OXA radio transceiver");
    transceivers << transceiver;

    SimRadioUnit flystick;
    flystick.model = QStringLiteral("hv3");
    flystick.serial = QStringLiteral("7");
    flystick.description = QStringLiteral("Hovrik 3");
    SimRadioUnit sensor;
    sensor.model = QStringLiteral("imu3");
    sensor.serial = QStringLiteral("1234567");
    sensor.description = QStringLiteral("Inertial sensor 3");
    sensor.version = QStringLiteral("V0.0.0");
    sensor.free = QStringLiteral("yes");
    devices << flystick << sensor;
}

// Also clears any pending channel change and the changed flag, so the radio written starts
// settled.
void setAirlink(ControllerSim &sim, const SimAirlink &radio)
{
    sim.setParameter(QStringLiteral("oxawpan available"), radio.available);
    sim.setParameter(QLatin1String(RadioName), QString::number(radio.channel) + QLatin1Char(' ') + radio.panId);
    sim.setParameter(QLatin1String(ChannelName), QString::number(radio.channel));
    sim.setParameter(QLatin1String(PendingChannelName), QString());
    sim.setParameter(QLatin1String(PendingReadsName), QStringLiteral("0"));
    sim.setParameter(QLatin1String(ChangedName), QStringLiteral("no"));
    putUnits(sim, "transceiver", "oxawpan number_of_transceivers", radio.transceivers);
    putUnits(sim, "device", "oxawpan number_of_devices", radio.devices);
}

void setAirlinkDevicesChanged(ControllerSim &sim)
{
    sim.setParameter(QLatin1String(ChangedName), QStringLiteral("yes"));
}

// The values must be in the store before the handler's channel reads can step them along.
void simarea::airlink(ControllerSim &sim)
{
    setAirlink(sim, SimAirlink());
    sim.addCommandHandler(handleAirlink);
}
