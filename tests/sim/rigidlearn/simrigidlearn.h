#ifndef MILVOR2_SIMRIGIDLEARN_H
#define MILVOR2_SIMRIGIDLEARN_H

// What the body calibration dialog needs of the simulated controller beyond
// the body model (simbodies.h) and the calibration runs (simcalibration.h):
//
// - the custom calibration's "rigidlearn ..." parameters (target types,
//   coordinate types, the kind of calibration, the marker quality) and
//   "milvor2 rigidlearn accept_new_calibration <type> bNN", which copies the
//   new calibration into the body and is refused when there is none or the
//   body does not exist;
// - "status number_of_marker" rising by one with every read while a
//   calibration runs (status "cal"), up to the new calibration's markers;
// - "config is_changeable" (yes), which the dialog reads for the lock;
// - the target library: "targetlib ..." parameters of the targets and the
//   groups, "milvor2 targetlib check_custom_calibration" and
//   "milvor2 targetlib reset_target_status_tracked" (every target untracked);
// - per body type the maximum "<type> max_<countParameter>", the setting
//   "<type> <countParameter> <n>" that resizes the type's body list (new
//   bodies uncalibrated, bodies that come back keep what the store still
//   holds of them; refused above the maximum), "body inertial_sensor" per
//   body, and "milvor2 body calibrate_from_targetlib <type> bNN tNN"
//   (refused for a body or target that does not exist).
//
// Everything else is answered from the parameter store, so a test changes a
// tracked state or a similarity with ControllerSim::setParameter.

#include <QList>
#include <QString>
#include <QStringList>

class ControllerSim;

struct SimLibraryTarget
{
    QString shortName;                          // as the controller sends it
    QString longName;                           // without quotes
    QString bodyType = QStringLiteral("standard"); // "targetlib target_bodytype"
    QStringList aliases;
    QString calibrated = QStringLiteral("none"); // "standard b01" or "none"
    QString calibratedCustom = QStringLiteral("none");
    QString tracked = QStringLiteral("no");      // "yes <n> <similarity>" when seen
    bool shown = false;                         // seen in an identification run ("sim targetlib shown")
};

struct SimTargetGroup
{
    QString name;                               // without quotes
    QStringList members;                        // target ids ("t01")
};

struct SimTargetLibrary
{
    QList<SimLibraryTarget> targets;            // t01, t02, ... in this order
    QList<SimTargetGroup> groups;               // g01, g02, ...
};

struct SimIdAndText
{
    QString id;
    QString text;                               // without quotes
};

// "t01"
QString simTargetId(int number);

// Replaces the library in the store.
void setTargetLibrary(ControllerSim &sim, const SimTargetLibrary &library);
// Seven targets in three groups; one target in two groups, one with aliases,
// one calibrated into standard b01, one seen with a good similarity.
SimTargetLibrary defaultTargetLibrary();

// "rigidlearn number_of_target_types" and the ids and descriptions.
void setTargetTypes(ControllerSim &sim, const QList<SimIdAndText> &types);
void setCoordinateTypes(ControllerSim &sim, const QList<SimIdAndText> &types);

// The command handlers without any default state.
void installRigidlearn(ControllerSim &sim);

namespace simarea {
// installRigidlearn, the parameters of the custom calibration, the default
// library and a maximum of 20 standard bodies, none with an inertial sensor.
void rigidlearn(ControllerSim &sim);
}

#endif
