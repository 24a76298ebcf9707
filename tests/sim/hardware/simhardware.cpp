/*
 * Writes a scripted cascade of slaves into the simulator's parameter store and claims "milvor2
 * reinit" with a fixed reply; simarea::hardware runs this with an empty default script.
 */
#include "simhardware.h"

#include "controllersim.h"

#include <QStringList>

namespace {

// Slot words are one-based and padded to two digits: index 3 gives "d03".
QString slaveWord(int index)
{
    return QStringLiteral("d%1").arg(index, 2, 10, QLatin1Char('0'));
}

}

void installHardware(ControllerSim &sim, const SimHardwareScript &script)
{
    // The count includes slaves with an empty id; those are skipped below but still use up their
    // slot, so with three slaves and the second empty, d02 stays unset while d01 and d03 are
    // written.
    sim.setParameter(QStringLiteral("cascade number_of_connected_slaves"), QString::number(script.slaves.size()));
    // An empty wolSlaves makes the read fail with an unknown-parameter error instead of storing an
    // empty value.
    if (script.wolSlaves.isEmpty())
        sim.overrideReply(QStringLiteral("milvor2 get cascade wol_slaves"), "milvor2 err -2 \"unknown parameter\"");
    else
        sim.setParameter(QStringLiteral("cascade wol_slaves"), script.wolSlaves);

    for (int i = 0; i < script.slaves.size(); ++i) {
        const SimCascadeSlave &slave = script.slaves.at(i);
        if (slave.id.isEmpty())
            continue;
        sim.setParameter(QStringLiteral("cascade connected_slave ") + slaveWord(i + 1), slave.id);
        if (!slave.serial.isEmpty())
            sim.setParameter(QStringLiteral("cascade connected_slave_controller ") + slave.id,
                             QStringLiteral("20 ") + slave.serial);
        if (!slave.hostname.isEmpty())
            sim.setParameter(QStringLiteral("system hostname_slave ") + slave.id, slave.hostname);
        if (!slave.version.isEmpty())
            sim.setParameter(QStringLiteral("system version_slave ") + slave.id, slave.version);
        if (script.controllerVersions.contains(slave.id))
            sim.setParameter(QStringLiteral("system controller_version_slave ") + slave.id,
                             script.controllerVersions.value(slave.id));
        sim.setParameter(QStringLiteral("cascade connected_slave_available ") + slave.id,
                         script.unavailable.contains(slave.id) ? QStringLiteral("no") : QStringLiteral("yes"));
    }

    // The search itself takes its time: the reply follows after reinitMs,
    // while other commands are answered meanwhile.
    if (script.reinitMs > 0)
        sim.delayReply(QStringLiteral("milvor2 reinit"), script.reinitMs);
    const QByteArray reply = script.reinitReply;
    // The reply is captured by value; an empty one still claims the command, so no other handler
    // answers it.
    sim.addCommandHandler([reply](SimState &, const QByteArray &command, QByteArray *out) {
        if (command != "milvor2 reinit")
            return false;
        *out = reply.isEmpty() ? QByteArray() : reply;
        return true;
    });
}

void simarea::hardware(ControllerSim &sim)
{
    installHardware(sim, SimHardwareScript());
}
