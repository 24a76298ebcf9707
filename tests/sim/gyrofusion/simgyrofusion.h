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
QList<SimWakeupMode> defaultWakeupModes();

// The default: installGyrofusion, the three wake-up modes, one present
// transceiver with two radio sensors (serials '0002' on standard b01, then
// '0001') and one sensor on a cable; inertial tracking available, its
// warm-up finished.
namespace simarea {
void gyrofusion(ControllerSim &sim);
}

#endif
