#ifndef MILVOR2_SIMSPACELEARN_H
#define MILVOR2_SIMSPACELEARN_H

// The simulated controller's room calibration: the "spacelearn ..." settings
// and results, the room adjustment ("tracking extra_rotation",
// "extra_translation", "extra_scaling"), and several configurations, each
// with its own cameras and per-camera room calibration.
//
// installSpacelearn() writes the settings into the store and adds a handler
// for:
// - "config active_config": get, and set to switch; a switch rewrites
//   "camera number_of_cameras", "camera camera cNN" and "config desc" for
//   the configuration now active (refused while measuring or calibrating);
// - "milvor2 get tracking room cNN" of the active configuration, word 5
//   "none" for an uncalibrated camera, and the same text as a command
//   ("milvor2 set tracking room cNN <values>");
// - "milvor2 spacelearn accept_new_calibration": every camera's "spacelearn
//   new cNN" becomes its room calibration, "spacelearn last_date" now;
// - sets of the room adjustment, checked for their number of values and
//   refused for the parameters the script names.
// The run itself is the calibration type "room" (roomCalibrationType(),
// tests/sim/calibration), with "status camera_progress cNN".

#include <QList>
#include <QString>
#include <QStringList>

class ControllerSim;
struct SimCalibrationType;

struct SimRoomCamera
{
    QString model = QStringLiteral("arc6");
    QString serial;
    QString room;                 // "tracking room cNN" value; "none": uncalibrated
};

struct SimRoomConfiguration
{
    QString id;                   // "config config tNN"
    QString description;          // without quotes
    QString owner;
    QString password = QStringLiteral("no"); // "yes", "no"; empty: the read fails
    QList<SimRoomCamera> cameras;
};

struct SimSpacelearnScript
{
    // The first is active at the start.
    QList<SimRoomConfiguration> configurations;
    // "extra_rotation", "extra_translation", "extra_scaling": sets refused.
    QStringList refusedAdjustments;
};

// Three configurations of four "arc6" cameras, all calibrated; the active one
// is "default", the third password protected.
SimSpacelearnScript defaultSpacelearnScript();

void installSpacelearn(ControllerSim &sim, const SimSpacelearnScript &script);

// A room calibration value of the controller's form (eleven numbers); other
// variants give other numbers.
QString simRoomCalibration(int camera, int variant = 1);

// The room calibration run: one step of 3 s, no pause, camera progress.
SimCalibrationType roomCalibrationType();

// What a configuration holds now (the room calibrations the front end set
// included); an empty list for an unknown identifier.
QList<SimRoomCamera> simRoomCameras(ControllerSim &sim, const QString &configurationId);

namespace simarea {
// installSpacelearn with the default script and the "room" run.
void spacelearn(ControllerSim &sim);
}

#endif
