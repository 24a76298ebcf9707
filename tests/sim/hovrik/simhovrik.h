#ifndef MILVOR2_SIMHOVRIK_H
#define MILVOR2_SIMHOVRIK_H

// What the simulated controller offers the hand-held device (Hovrik)
// settings and display, beyond the body model of the tracking area (which
// keeps "hovrik number_of_devices", "hovrik max_number_of_devices",
// "hovrik device bNN", "hovrik filter" and the MultiUser family):
// - the devices it can use: "hovrik number_of_serial_ports",
//   "hovrik serial_port dNN", "hovrik number_of_oxawpan_devices",
//   "hovrik oxawpan_device dNN" ("none" or "<vendor> <model> <serial>"),
//   "oxawpan device_model_desc <vendor> <model>" (quoted);
// - "hovrik changed_oxawpan_devices": "yes" once after the radio devices
//   changed (setHovrikRadioDevices with announce), "no" otherwise;
// - the radio: "oxawpan available", "oxawpan number_of_transceivers",
//   "oxawpan transceiver dNN", "oxawpan transceiver_present <record>";
// - "milvor2 set hovrik device bNN" in its three forms ("none",
//   "hovrik1 <serial>", "oxawpan <vendor> <model> <serial>") for bodies up to
//   "hovrik number_of_devices"; any other form or body is an error reply;
// - the target parameters per body ("hovrik has_target_parameter bNN",
//   "hovrik target_max_sync_groups bNN", "hovrik target_sync_groups bNN",
//   "hovrik target_max_flash_intensity bNN", "hovrik target_flash_intensity
//   bNN", the last two of each kind settable); a body without them reads
//   "no";
// - "hovrik output_6df" and "output available 6df|6df2";
// - scripted "6df2" and "6df" lines with buttons and joystick values, and
//   malformed forms of them.
// The camera modulated-flash family is the cameras area's.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class ControllerSim;

struct SimHovrikRadioDevice
{
    QString vendor = QStringLiteral("0x00c7");
    QString model = QStringLiteral("0x0021");
    QString serial = QStringLiteral("417");
    QString description = QStringLiteral("Hovrik radio");   // stored quoted; empty: unreadable
    bool none = false;                                      // the record reads "none"
    QString record() const { return none ? QStringLiteral("none") : vendor + ' ' + model + ' ' + serial; }
};

// "hovrik number_of_serial_ports" and "hovrik serial_port dNN".
void setHovrikSerialPorts(ControllerSim &sim, const QStringList &serials);
// The radio devices; announce makes the next "hovrik
// changed_oxawpan_devices" read "yes".
void setHovrikRadioDevices(ControllerSim &sim, const QList<SimHovrikRadioDevice> &devices, bool announce = false);
// One transceiver, present or not, and "oxawpan available".
void setHovrikRadio(ControllerSim &sim, bool available, bool transceiverPresent);

// The hovrik bodies with their devices ("none", "hovrik1 <serial>",
// "oxawpan <vendor> <model> <serial>"), all calibrated, and
// "hovrik number_of_devices".
void setHovrikBodies(ControllerSim &sim, const QStringList &devices);

struct SimHovrikTargets
{
    int maxSyncGroups = 4;
    int syncGroups = 1;
    int maxFlashIntensity = 8;
    int flashIntensity = 4;
};
// Body number from 1.
void setHovrikTargets(ControllerSim &sim, int body, const SimHovrikTargets &targets);

// One device of a "6df2" or "6df" line.
struct SimHovrikDevice
{
    int id = 0;
    double quality = 1.0;          // -1: not tracked
    int buttonCount = 8;           // "6df2"
    unsigned buttonBits = 0;       // button 1 = bit 0; "6df": the whole byte
    QList<double> joystick = {0.0, 0.0};   // "6df2"
    double position[3] = {0, 0, 0};
};

QByteArray simHovrikLine(int calibrated, const QList<SimHovrikDevice> &devices);   // "6df2"
QByteArray simHovrikOldLine(const QList<SimHovrikDevice> &devices);                // "6df"

struct SimHovrikLineCase
{
    QByteArray name;
    QByteArray line;
};
// Malformed and boundary lines by name.
QList<SimHovrikLineCase> simHovrikLineCases();

namespace simarea {
// One serial port ("tty01"), two radio devices, no target parameters, the
// old output format off; the radio and the bodies as the other areas leave
// them.
void hovrik(ControllerSim &sim);
}

#endif
