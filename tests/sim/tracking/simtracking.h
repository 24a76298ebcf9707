#ifndef MILVOR2_SIMTRACKING_H
#define MILVOR2_SIMTRACKING_H

// The simulated controller's body administration and 6DOF filter.
//
// It extends the body model of the bodies area (tests/sim/bodies): a body
// keeps the parameters that area writes ("body desc", "body calibrated",
// "body number_of_marker", markers ...) and gains "body active",
// "body recalibrated", "body targetlib_name", "body inertial_sensor" and the
// per-body filter settings "body filter6d_enabled / _preset / _strength /
// _prediction / _mode". A body whose marker count is "0" (its geometry was
// deleted) reads as not calibrated, whatever "body calibrated" holds.
//
// The filter family: "filter6d available <type>", the preset and mode tables
// ("filter6d number_of_presets", "filter6d preset_id tNN",
// "filter6d preset_desc <id>", the same for modes) and the limits
// ("filter6d limit strength_min" ..., prediction in seconds). Setting a named
// preset on a body also sets its strength, prediction and mode; a custom
// preset (its id holds "preset6d_" and "_custom") keeps them. Which presets
// and modes a body may use ("body filter6d_preset_available <body> <id>",
// "body filter6d_mode_available <body> <id>"): hybrid ones (id holding
// "hybrid") only with an inertial sensor, and with a sensor only the hybrid
// ones, "preset6d_default" and "preset6d_med_pred".
//
// Commands beyond gets and sets: "milvor2 body switch <type> bNN <type> bMM"
// swaps every "body ..." parameter of the two bodies;
// "milvor2 body calibrate_from_targetlib <type> bNN <name>" restores a body
// calibrated from that target library entry; "milvor2 set inertial
// sensor_default <sensor>" succeeds for a sensor with storage. The numbers
// of bodies "standard number_of_bodies", "hovrik number_of_devices",
// "digisense number_of_hands", "probekit number_of_tools" and
// "probekit number_of_references" (each up to its "max_number_of_...")
// resize their body type, new bodies uncalibrated; while the multi-user mode
// with head targets is on ("hovrik multiuser_with_head" yes), the head
// targets ("multiuserhovrik_head") follow the number of hovrik devices.
//
// Per type, a body also has "standard fixed_angle bNN" (six words: flag and
// angle of rx, ry, rz), "hovrik device bNN" ("none", "hovrik1 com12" on a
// serial port, "<kind> <vendor> <model> <serial>" by radio) or
// "probekit reference_of_tool bNN" ("none" or the reference as "bNN").
// Tracking options: "standard calculate_marker", "tracking auto_start",
// "tracking auto_restart", "tracking axis_5dof_central" (three numbers).

#include "simbodies.h"

#include <QList>
#include <QString>

class ControllerSim;

struct SimFilterPreset
{
    QString id;
    QString description;        // without quotes
    double strength = 0.5;      // named presets only
    double prediction = 0;      // seconds
    QString mode;
};

struct SimFilterMode
{
    QString id;
    QString description;        // without quotes
};

// Settings of one body beyond those of the bodies area.
struct SimBodyExtras
{
    bool active = true;
    bool recalibrated = false;
    QString targetLibrary;      // empty: "none"
    QString inertialSensor;     // empty: "none"; "<maker> <model> '<serial>'"
    bool filterEnabled = false;
    QString filterPreset = QStringLiteral("preset6d_default");
    double filterStrength = 0.5;
    double filterPrediction = 0;
    QString filterMode = QStringLiteral("mode6d_adaptive_fast");
    // Kept for one body type each.
    QString fixedAngle = QStringLiteral("no 0.000000 no 0.000000 no 0.000000");   // standard
    QString hovrikDevice = QStringLiteral("none");                                 // hovrik
    QString toolReference = QStringLiteral("none");                                // probekit
};

struct SimTrackedBody
{
    SimBody body;               // a calibrated body without markers gets four
    SimBodyExtras extras;
};

struct SimInertialSensor
{
    QString text;               // "<maker> <model> '<serial>'"
    QString modelDescription;   // of "<maker> <model>", without quotes
    bool present = true;
    bool hasStorage = true;
    QString handEye = QStringLiteral("none");
};

// The command handler; call once per simulator.
void installTracking(ControllerSim &sim);

// "system protocol_version", e.g. "v1.21".
void setProtocolVersion(ControllerSim &sim, const QString &version);

void setFilterTables(ControllerSim &sim, const QList<SimFilterPreset> &presets, const QList<SimFilterMode> &modes);
QList<SimFilterPreset> defaultFilterPresets();
QList<SimFilterMode> defaultFilterModes();

void setBodyExtras(ControllerSim &sim, const QString &type, int number, const SimBodyExtras &extras);
// setBody of the bodies area and the extras.
void setTrackedBody(ControllerSim &sim, const SimTrackedBody &body);
// "body number_of_bodies <type>" (and "standard number_of_bodies" for the
// standard type, "hovrik number_of_devices" for hovrik) with the bodies.
void setTrackedBodies(ControllerSim &sim, const QString &type, const QList<SimTrackedBody> &bodies);

void setInertialSensor(ControllerSim &sim, const SimInertialSensor &sensor);

// "hovrik multiuser_available", "hovrik multiuser_with_head_available",
// "hovrik multiuser" and "hovrik multiuser_with_head".
struct SimMultiUser
{
    bool available = false;
    bool withHeadAvailable = false;
    bool active = false;
    bool withHead = false;
};
void setMultiUser(ControllerSim &sim, const SimMultiUser &mode);

// "oxawpan device_model_desc <vendor> <model>" of a radio device.
void setDeviceModelDescription(ControllerSim &sim, const QString &vendor, const QString &model,
                               const QString &description);

// "probekit reference_of_tool bNN": reference 0 is "none".
void setToolReference(ControllerSim &sim, int tool, int reference);

// "probekit max_number_of_tools" and "probekit max_number_of_references"
// share one body limit: each reads the smaller of perKind and total minus the
// other kind's number, and follows every change of the numbers.
void setProbekitBodyLimit(ControllerSim &sim, int total, int perKind);
// The two maxima again, after the numbers were set from outside a command.
void updateProbekitLimits(ControllerSim &sim);

// The compact model: "system model" ZENTIQ with the software version, e.g.
// "v2.9.3".
void setCompactController(ControllerSim &sim, const QString &software);

// The default: installTracking, the filter for standard and hovrik bodies
// with the default presets, modes and limits, ten standard bodies at most,
// the global filter of standard bodies on, inertial tracking available with
// its warm-up running, no hovrik device (20 at most, global filter on,
// multi-user mode unavailable), hands and vidavododiv odavs available
// without bodies (4 each at most), the tracking options off with the 5DOF
// central axis "0.000 0.000 1.000", the configuration changeable (unless
// the store says otherwise), and the extras of the bodies area's two
// standard bodies (active, no target library, no sensor, filter off, no
// fixed angle).
namespace simarea {
void tracking(ControllerSim &sim);
}

#endif
