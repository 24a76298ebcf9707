/*
 * Seeds the simulated controller's output parameters and answers the two output commands whose
 * reply is more than a store lookup. simarea::output fills each missing per-channel setting,
 * writes defaultOutputTypes through setOutputTypes when no type count exists, and then completes
 * any type list another area wrote. Its command handler tries setChannelDestination, then
 * getMonitorDestination; each returns false for commands it does not own, so later handlers and
 * the store still see them. setIfMissing keeps values an earlier area or a test set, which lets
 * this area run after them.
 */
#include "simoutput.h"

#include "controllersim.h"
#include "simparameters.h"

#include <QRegularExpression>

namespace {

QString channelName(int number)
{
    // Zero-padded to two digits: 3 gives "ch03", the "chNN" form the handlers match.
    return QStringLiteral("ch%1").arg(number, 2, 10, QLatin1Char('0'));
}

void setIfMissing(ControllerSim &sim, const QString &name, const QString &value)
{
    if (!sim.hasParameter(name))
        sim.setParameter(name, value);
}

QString yesNo(bool on)
{
    return on ? QStringLiteral("yes") : QStringLiteral("no");
}

// "milvor2 set output net chNN <udp|multicast> <host> <port>"
bool setChannelDestination(SimState &state, const QString &command, QByteArray *reply)
{
    // Static, so each pattern is built once; form captures the channel, the kind, the host (my_ip
    // or a single-quoted word with no spaces or inner quotes) and the port.
    static const QRegularExpression form(
        QStringLiteral("^milvor2 set output net (ch\\d\\d) (udp|multicast) (my_ip|'[^' ]*') (\\d+)$"));
    // The looser prefix decides ownership: any command naming a "ch" plus digit is answered here,
    // so a malformed one gets the error reply rather than reaching the store's plain set.
    static const QRegularExpression anyChannel(QStringLiteral("^milvor2 set output net ch\\d"));
    if (!anyChannel.match(command).hasMatch())
        return false;
    const QRegularExpressionMatch m = form.match(command);
    // Refused: a command outside the form, a port above 65535, or multicast to my_ip; e.g. "...
    // ch02 udp my_ip 70000" fails on its port.
    if (!m.hasMatch() || m.captured(4).toUInt() > 65535
        || (m.captured(2) == QLatin1String("multicast") && m.captured(3) == QLatin1String("my_ip"))) {
        *reply = "milvor2 err -3 \"bad destination\"";
        return true;
    }
    QString host = m.captured(3);
    // my_ip becomes the sending client's address; a quoted host loses its first and last
    // character, so "'srv'" is stored as "srv".
    if (host == QLatin1String("my_ip"))
        host = state.peer.toString();
    else
        host = host.mid(1, host.size() - 2);
    // Stored as "<kind> <host> <port>", the three-word layout getMonitorDestination splits.
    state.params.set(QStringLiteral("output net ") + m.captured(1),
                     m.captured(2) + QLatin1Char(' ') + host + QLatin1Char(' ') + m.captured(4));
    *reply = "milvor2 ok";
    return true;
}

bool getMonitorDestination(SimState &state, const QString &command, QByteArray *reply)
{
    if (command != QLatin1String("milvor2 get output net chmon"))
        return false;
    // Only a three-word value whose middle word is my_ip is rewritten; "none" or a literal host is
    // echoed unchanged.
    QStringList words = SimParameterStore::splitWords(state.params.value(QStringLiteral("output net chmon")));
    if (words.size() == 3 && words.at(1) == QLatin1String("my_ip"))
        words[1] = state.peer.toString();
    *reply = "milvor2 set output net chmon " + words.join(QLatin1Char(' ')).toLatin1();
    return true;
}

}

// The list order becomes the t01, t02, ... numbering in setOutputTypes; descriptions keep their
// double quotes as part of the value, and only "6di" is unavailable.
QList<SimOutputType> defaultOutputTypes()
{
    return {
        {QStringLiteral("fr"), QStringLiteral("\"frame counter\"")},
        {QStringLiteral("ts"), QStringLiteral("\"timestamp\"")},
        {QStringLiteral("6dcal"), QStringLiteral("\"number of calibrated bodies\"")},
        {QStringLiteral("6d"), QStringLiteral("\"6DOF data of standard bodies\"")},
        {QStringLiteral("3d"), QStringLiteral("\"3DOF data of markers\"")},
        {QStringLiteral("6df2"), QStringLiteral("\"6DOF data of Hovriks\"")},
        {QStringLiteral("6dmt"), QStringLiteral("\"6DOF data of Vidavododiv Odavs\"")},
        {QStringLiteral("gl"), QStringLiteral("\"data of hands\"")},
        {QStringLiteral("glcal"), QStringLiteral("\"number of calibrated hands\"")},
        {QStringLiteral("6di"), QStringLiteral("\"6DOF data of inertial bodies\""), false},
        {QStringLiteral("2dmon"), QStringLiteral("\"2D monitor data\"")},
        {QStringLiteral("6dj"), QStringLiteral("\"6DOF data of human models\"")},
    };
}

void setOutputTypes(ControllerSim &sim, const QList<SimOutputType> &types)
{
    // The count, each tNN, description and availability are overwritten, while per-channel active
    // flags only fill gaps, so a channel's existing selection of a type survives.
    sim.setParameter(QStringLiteral("output number_of_types"), QString::number(types.size()));
    for (int i = 0; i < types.size(); ++i) {
        const SimOutputType &t = types.at(i);
        sim.setParameter(QStringLiteral("output type t%1").arg(i + 1, 2, 10, QLatin1Char('0')), t.id);
        sim.setParameter(QStringLiteral("output type_desc ") + t.id, t.description);
        sim.setParameter(QStringLiteral("output available ") + t.id, yesNo(t.available));
        for (int channel = 1; channel <= SimOutputChannels; ++channel)
            setIfMissing(sim, QStringLiteral("output active %1 %2").arg(channelName(channel), t.id),
                         QStringLiteral("no"));
    }
}

// Net, active flag and divisor are written as given; selected types are only switched on, so types
// active from before stay active.
void setOutputChannel(ControllerSim &sim, int number, const QString &net, bool active, int divisor,
                      const QStringList &selectedTypes)
{
    const QString ch = channelName(number);
    sim.setParameter(QStringLiteral("output net ") + ch, net);
    sim.setParameter(QStringLiteral("output net_active ") + ch, yesNo(active));
    sim.setParameter(QStringLiteral("output net_divisor ") + ch, QString::number(divisor));
    for (const QString &id : selectedTypes)
        sim.setParameter(QStringLiteral("output active %1 %2").arg(ch, id), QStringLiteral("yes"));
}

namespace simarea {

void output(ControllerSim &sim)
{
    setIfMissing(sim, QStringLiteral("output net_via_router"), QStringLiteral("no"));
    for (int channel = 1; channel <= SimOutputChannels; ++channel) {
        const QString ch = channelName(channel);
        setIfMissing(sim, QStringLiteral("output net ") + ch, QStringLiteral("none"));
        setIfMissing(sim, QStringLiteral("output net_active ") + ch, QStringLiteral("no"));
        setIfMissing(sim, QStringLiteral("output net_divisor ") + ch, QStringLiteral("1"));
    }
    if (!sim.hasParameter(QStringLiteral("output number_of_types")))
        setOutputTypes(sim, defaultOutputTypes());
    // Another area may have listed types of its own: complete them.
    const int count = sim.parameter(QStringLiteral("output number_of_types")).toInt();
    // A gap in the numbering (an empty tNN) is skipped rather than completed under an empty id.
    for (int i = 1; i <= count; ++i) {
        const QString id = sim.parameter(QStringLiteral("output type t%1").arg(i, 2, 10, QLatin1Char('0')));
        if (id.isEmpty())
            continue;
        // The description defaults to the id in quotes: type "xy" gets "\"xy\"".
        setIfMissing(sim, QStringLiteral("output type_desc ") + id, QLatin1Char('"') + id + QLatin1Char('"'));
        setIfMissing(sim, QStringLiteral("output available ") + id, QStringLiteral("yes"));
        for (int channel = 1; channel <= SimOutputChannels; ++channel)
            setIfMissing(sim, QStringLiteral("output active %1 %2").arg(channelName(channel), id), QStringLiteral("no"));
    }
    // The command is read as Latin-1; || stops at the first function that claims it, and false
    // from both leaves the command to the next handler.
    sim.addCommandHandler([](SimState &state, const QByteArray &command, QByteArray *reply) {
        const QString text = QString::fromLatin1(command);
        return setChannelDestination(state, text, reply) || getMonitorDestination(state, text, reply);
    });
}

}
