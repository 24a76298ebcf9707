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
// sensor_default <sensor>" succeeds for a sensor with storage;
// "milvor2 set standard number_of_bodies N" (N up to
// "standard max_number_of_bodies") resizes the standard bodies, new ones
// uncalibrated.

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

// The default: installTracking, the filter for standard and hovrik bodies
// with the default presets, modes and limits, ten standard bodies at most,
// the global filter of standard bodies on, inertial tracking available with
// its warm-up running, no hovrik device, the configuration changeable
// (unless the store says otherwise), and the extras of the bodies area's
// two standard bodies (active, no target library, no sensor, filter off).
namespace simarea {
void tracking(ControllerSim &sim);
}

#endif
