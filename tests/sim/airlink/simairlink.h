#ifndef MILVOR2_SIMAIRLINK_H
#define MILVOR2_SIMAIRLINK_H

// The simulated controller's OXA radio ("oxawpan" families): availability,
// "oxawpan radio" as «<channel> 0x<PAN ID>», the radio channel, the
// transceivers and the radio devices with model texts, versions and states.
// Beside the parameter store the area adds
// - a channel change: after "milvor2 set oxawpan radio_channel <n>" the
//   controller reads 0 for SimAirlink::settlingReads reads of the channel,
//   then the new channel (13 for "auto", 0 or -1), which "oxawpan radio"
//   then reports too; a channel that is neither one of 11..26 nor auto is
//   refused;
// - "oxawpan changed_devices" reads "yes" once after the devices changed
//   (setAirlinkDevicesChanged), then "no".

#include <QList>
#include <QString>

class ControllerSim;

struct SimRadioUnit
{
    QString vendor = QStringLiteral("oxa");
    QString model;
    QString serial;
    QString description;     // model text, sent in double quotes
    QString version = QStringLiteral("v1.0.3");
    QString free = QStringLiteral("no");        // devices only
    QString present = QStringLiteral("yes");
};

struct SimAirlink
{
    enum { settlingReads = 3 };
    QString available = QStringLiteral("yes");
    int channel = 13;
    QString panId = QStringLiteral("0xBEEF");
    QList<SimRadioUnit> transceivers;
    QList<SimRadioUnit> devices;

    SimAirlink();
};

// Writes the radio into the parameter store.
void setAirlink(ControllerSim &sim, const SimAirlink &radio);
// The next read of "oxawpan changed_devices" answers "yes".
void setAirlinkDevicesChanged(ControllerSim &sim);

namespace simarea {
void airlink(ControllerSim &sim);
}

#endif
