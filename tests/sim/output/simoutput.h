#ifndef MILVOR2_SIMOUTPUT_H
#define MILVOR2_SIMOUTPUT_H

// The simulated controller's UDP output channels.
//
// Parameters (gets and plain sets through the store): "output net_via_router"
// (yes/no), "output number_of_types", "output type tNN" (the type's id),
// "output type_desc <id>" (in double quotes), "output available <id>", and per
// channel chNN (ch01..ch05) "output net chNN" ("none" or
// "<udp|multicast> <host> <port>"), "output net_active chNN",
// "output net_divisor chNN" and "output active chNN <id>".
//
// Sets with behaviour: "output net chNN udp my_ip <port>" stores the address
// of the client that sent it; "output net chNN udp '<host>' <port>" and
// "... multicast '<host>' <port>" store the host without its quotes; any
// other form is refused. A get of "output net chmon" reports the monitor
// channel's destination with the client's address in place of "my_ip", as
// the controller does. The data lines of "chmon" come from the core: each
// frame begins with its "fr" line when "fr" is active there.

#include <QList>
#include <QString>

class ControllerSim;

struct SimOutputType
{
    QString id;
    QString description;
    bool available = true;
};

enum { SimOutputChannels = 5 };

// The types a current controller reports, in its order.
QList<SimOutputType> defaultOutputTypes();
// Replaces the type list; every channel gets "output active chNN <id> = no"
// for types it has no value for.
void setOutputTypes(ControllerSim &sim, const QList<SimOutputType> &types);
// One channel's settings as the controller reports them.
void setOutputChannel(ControllerSim &sim, int number, const QString &net, bool active, int divisor = 1,
                      const QStringList &selectedTypes = QStringList());

namespace simarea {
// Installs the defaults above (where the state has none) and the handlers.
void output(ControllerSim &sim);
}

#endif
