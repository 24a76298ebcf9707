#ifndef MILVOR2_SIMPULSEBOX_H
#define MILVOR2_SIMPULSEBOX_H

// The simulated controller's sync card ("pulsebox" families): one card with
// named modes, the sources it offers, internal frequency, external divisor,
// output channels with delays (milliseconds) and idle behaviour, and the
// measured input frequency. Plain gets and sets come from the parameter
// store; the area adds
// - the old single-card reply "milvor2 get pulsebox pulsebox", answered as
//   «"<model text>" <serial>» only while "system protocol_version" is below
//   0.13 (an unknown parameter from then on, as the card list replaced it);
// - a refusal of "pulsebox source dNN <key>" for a source the card does not
//   offer ("pulsebox has_source dNN <key>" not "yes").

#include <QList>
#include <QString>

class ControllerSim;

struct SimPulseboxMode
{
    QString key;
    QString description;   // sent in double quotes
};

struct SimPulseboxChannel
{
    QString delay;         // milliseconds, as the controller writes it
    bool activeDuringIdle = false;
};

struct SimPulsebox
{
    QString modelCode = QStringLiteral("0x0201");
    QString modelText = QStringLiteral("Pulsebox 2");
    QString serial = QStringLiteral("2201");
    QList<SimPulseboxMode> modes{{QStringLiteral("m50"), QStringLiteral("50 Hz video")},
                                {QStringLiteral("m60"), QStringLiteral("60 Hz internal")}};
    QString activeMode = QStringLiteral("none");
    QStringList sources{QStringLiteral("internal"), QStringLiteral("video"), QStringLiteral("ttl"),
                        QStringLiteral("ttlinv")};
    QString source = QStringLiteral("video");
    QString maxInternalFrequency = QStringLiteral("120.000000");
    QString internalFrequency = QStringLiteral("60.000000");
    QString externalDivisor = QStringLiteral("1");
    QString maxExternalDivisor = QStringLiteral("4");
    QString maxOutputDelay = QStringLiteral("20.000000");
    QList<SimPulseboxChannel> channels{{QStringLiteral("0.250000"), true},
                                       {QStringLiteral("1.500000"), false},
                                       {QStringLiteral("0.000000"), false}};
    QString hasInputFrequency = QStringLiteral("yes");
    QString inputFrequency = QStringLiteral("video 59.94");
};

// Writes the card into the parameter store (every source key gets its
// "has_source" answer, "yes" exactly for those in sources).
void setPulsebox(ControllerSim &sim, const SimPulsebox &card);

namespace simarea {
void pulsebox(ControllerSim &sim);
}

#endif
