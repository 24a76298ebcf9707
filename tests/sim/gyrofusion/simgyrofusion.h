#ifndef MILVOR2_SIMGYROFUSION_H
#define MILVOR2_SIMGYROFUSION_H

// The simulated controller's inertial model: radio transceivers (USB
// dongles) and inertial sensors, behind a transceiver or on a USB cable, as
// parameters of the store, and the body side of a sensor kept two-way.
//
// Transceivers: "inertial number_of_transceivers", "inertial transceiver dNN"
// (the id "<vendor> <model> '<serial>'"), "inertial transceiver_version
// <id>", "inertial transceiver_vendor_desc <vendor>", "inertial
// transceiver_model_desc <vendor> <model>" (quoted, starting "Dongle (USB)"),
// "inertial number_of_transceiver_available_radio_channels <id>", "inertial
// transceiver_available_radio_channel <id> tNN", "inertial
// transceiver_present <id>", "inertial transceiver_radio_channel <id>",
// "inertial transceiver_suggested_radio_channel <id>", "inertial
// transceiver_radio_channel_activity <id> tNN".
//
// Sensors: "inertial number_of_sensors", "inertial sensor dNN", and per id
// body, transceiver ("none" on a cable), vendor and model descriptions,
// presence, temperature ("T fraction"), battery, output frequency, version,
// wake-up mode and which modes it can use, radio channel ("usb" on a
// cable), hand-eye calibration, sleep time-out, delay, storage.
//
// Wake-up modes: "inertial number_of_wakeup_modes", "inertial wakeup_mode
// tNN" (quoted names), "inertial wakeup_mode_desc <mode>".
//
// The add dialog's scan: "inertial number_of_scan_channels", "inertial
// scan_transceiver_channel t01 <transceiver id> <channel>|usb", then the
// asynchronous "milvor2 inertial scan_sensors" (delay it with delayReply)
// finds the scannable sensors of that channel: "inertial
// number_of_scanned_sensors" reads -1 twice, then their number, and
// "inertial scanned_sensor dNN" is "<id> <channel>". "milvor2 inertial
// add_sensor <id> <channel>" adds a scannable sensor that is not listed yet
// (err otherwise), with its storage as the scannable list says.
//
// Warm-up: "milvor2 set inertial warmup yes" starts it at "inertial
// warmup_status" 0; each read of the status while it runs grows it by "sim
// inertial warmup_step" (0.1), and at 1.0 "inertial warmup" turns "no".
//
// A sensor's channel set is accepted but not followed while the sensor is
// not present; "milvor2 inertial delete_sensor <id>" removes a sensor from
// the list and from its body. "inertial limit frequency" is "10.000
// 500.000", "inertial frequency" 100. "tracking pulse" ("synchronous_cameras",
// "frequency <Hz>" or "inertial_sensor <id>") starts synchronous to the
// cameras, whose "pulsebox output_frequency" is 60 unless the pulsebox area
// says otherwise.
//
// "milvor2 set body inertial_sensor <type> bNN <id>|none" keeps "inertial
// body_of_sensor <id>" in step: the body's old sensor and the sensor's old
// body are freed. An unknown body or sensor is refused.
//
// "inertial available", "inertial warmup" and "config is_changeable" are
// plain parameters; the bodies, their numbers, names, calibration and filter
// come from the bodies and tracking areas.

#include <QList>
#include <QString>
#include <QStringList>

class ControllerSim;

struct SimTransceiver
{
    QString id = QStringLiteral("0x5476 0x0010 '00A1'");
    QString vendorDescription = QStringLiteral("OXA");
    QString modelDescription = QStringLiteral("Dongle (USB) radio transceiver");
    QString version = QStringLiteral("'v1.2.0'");
    QList<int> availableChannels = {11, 26};
    bool present = true;
    int channel = 12;
    int suggestedChannel = 15;
    QList<double> activity;    // per available channel; empty: all 0
};

struct SimSensor
{
    QString id = QStringLiteral("0x5476 0x0021 '0001'");
    QString vendorDescription = QStringLiteral("OXA");
    QString modelDescription = QStringLiteral("IMU radio");
    QString body = QStringLiteral("none");            // "standard b03"
    QString transceiver = QStringLiteral("none");     // none: on a USB cable
    bool present = true;
    double temperature = 36.4;
    double temperatureLevel = 0.953;
    double battery = 0.8;
    double outputFrequency = 100;
    QString version = QStringLiteral("'v2.0.1'");
    QString wakeupMode = QStringLiteral("'wm_radio'");
    QStringList wakeupModes = {QStringLiteral("'wm_tap'"), QStringLiteral("'wm_radio'")};
    QString radioChannel = QStringLiteral("12");      // "usb" on a cable
    QString handEye = QStringLiteral("none");
    bool hasStorage = true;
};

// A sensor the add dialog's scan can find: on a radio channel, or 0 for USB.
struct SimScannableSensor
{
    SimSensor sensor;
    int channel = 0;
    bool hasStorage = true;
};

struct SimWakeupMode
{
    QString name;          // with its single quotes
    QString description;   // stored with single quotes around it
};

// The command handler; call once per simulator.
void installGyrofusion(ControllerSim &sim);

// Replace the transceivers or sensors of the store (the old ones stay as
// parameters but are no longer counted). A sensor's body, when given, also
// gets the sensor as its "body inertial_sensor".
void setTransceivers(ControllerSim &sim, const QList<SimTransceiver> &transceivers);
void setSensors(ControllerSim &sim, const QList<SimSensor> &sensors);
void setWakeupModes(ControllerSim &sim, const QList<SimWakeupMode> &modes);
// What a scan finds ("sim inertial scannable"), with their descriptions.
void setScannableSensors(ControllerSim &sim, const QList<SimScannableSensor> &sensors);
QList<SimWakeupMode> defaultWakeupModes();

// The calibration types "inertial_gyro" and "inertial_handeye" on the
// simulator's calibration runs (one step of 300 ms, 100 ms calculation).
// The gyro run ends with every sensor marked "inertial
// sensor_gyro_calibrate <id> yes" at progress 1 with a residual ("sim
// inertial gyro_residual <id>", 0.0123 by default); the hand-eye run with
// the new rotation ("inertial new_sensor_handeye <id>", twelve values),
// residual 0.123456 and delay 12.5 of the sensor in hand-eye mode. The
// accept commands ("milvor2 inertial accept_new_sensor_gyro|handeye <id>")
// answer ok for a listed sensor unless "sim inertial refuse_accept" is yes.
void addInertialCalibrations(ControllerSim &sim);

// The default: installGyrofusion, the two calibration types, the three wake-up modes, one present
// transceiver with two radio sensors (serials '0002' on standard b01, then
// '0001') and one sensor on a cable; a scan finds '0003' on channel 35 and
// '00C1' on USB; inertial tracking available, its warm-up finished.
namespace simarea {
void gyrofusion(ControllerSim &sim);
}

#endif
