#ifndef MILVOR2_SIMCALIBRATION_H
#define MILVOR2_SIMCALIBRATION_H

// Calibration runs of the simulated controller, generic over the calibration
// type: "milvor2 cal <type> start|start_step sNN|stop", the "cal ..."
// parameters of each type and the run's "status ..." values. A run's state
// follows the time elapsed since its start (or since its last start_step),
// computed whenever a command arrives.

#include <QList>
#include <QString>

#include <functional>

class ControllerSim;
class SimParameterStore;

struct SimCalibrationStep
{
    QString pause = QStringLiteral("no 5");   // "cal step_pause <type> sNN"
    QString description;                      // "cal step_desc <type> sNN", quotes included
    QString duration = QStringLiteral("10.0"); // "cal step_duration <type> sNN" (seconds)
    int runMs = 200;                          // how long the step really takes
    // A stall: at this fraction of the step (0 to 1) the progress stops for
    // stallMs, then goes on; the step takes runMs + stallMs. Negative: none.
    double stallAt = -1.0;
    int stallMs = 0;
};

struct SimCalibrationType
{
    QString name;                             // "body", "digisense", "reflex_scan", ...
    QString description;                      // "cal type_desc <type>", quotes included
    QString available = QStringLiteral("yes"); // "cal available <type>"
    QList<SimCalibrationStep> steps;
    QString numberOfSteps;                    // "cal number_of_steps"; empty: steps.size()
    int pause1Ms = 0;                         // "pause 1" this long after the start
    // Before each further step hold "pause N" until "start_step sNN"; without
    // it the next step follows at once.
    bool holdBeforeNextStep = false;
    int calculateMs = 100;                    // after the last step: "cal" at progress 1
    QString ending = QStringLiteral("none");  // status active and step_active afterwards
    QString error = QStringLiteral("-12 \"Calibration failed\""); // "status err" after an "err" ending
    // "status camera_progress cNN" for the cameras of "camera
    // number_of_cameras": each camera's own share of the run, the first
    // done earliest, every one at 1 when the run has ended.
    bool cameraProgress = false;
    // What a run leaves in the store when it reaches its ending (not when
    // stopped); runs with the simulator's state locked.
    std::function<void(SimParameterStore &params)> finished;
    // What changes in the store as soon as a run starts, the same way.
    std::function<void(SimParameterStore &params)> started;
};

struct SimCalibrationScript
{
    QList<SimCalibrationType> types;
};

// Adds the types' parameters to the store and a command handler for the
// runs. Call once per simulator, before the front end connects.
void installCalibration(ControllerSim &sim, const SimCalibrationScript &script);

// Adds one type to the runs of this simulator (installing them when no
// type is there yet), so that an area can bring its own calibration type.
// Call before the simulator starts.
void addCalibrationType(ControllerSim &sim, const SimCalibrationType &type);

// A calibration of one step that runs runMs and then calculates for
// calculateMs; descriptions without quotes.
SimCalibrationType oneStepCalibration(const QString &name, const QString &description, const QString &stepDescription,
                                      int runMs, int calculateMs);

// A body calibration of one step that runs 3 s and a target library
// identification of 5 s, as a person sees them (the targets whose "sim
// targetlib shown tNN" reads "yes" are held into the cameras: they are
// tracked from the start of the identification), and a static reflex scan of
// one step (1.5 s, no pause) that leaves one scanned area ("camera
// number_of_scanned_areas cNN", "camera scanned_area cNN t01") for every
// camera whose "camera static_reflex_skip cNN" reads "yes" and none for the
// others.
SimCalibrationScript defaultCalibrationScript();

namespace simarea {
// installCalibration with the default script.
void calibration(ControllerSim &sim);
}

#endif
