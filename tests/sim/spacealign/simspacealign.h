#ifndef MILVOR2_SIMSPACEALIGN_H
#define MILVOR2_SIMSPACEALIGN_H

// What the simulated controller offers the room adjustment beyond the room
// calibration (spacelearn area: "tracking extra_rotation|translation|scaling"
// and "tracking room cNN") and the cameras ("tracking has_room cNN"):
// - "spacelearn last_coordinate_type" beside "spacelearn coordinate_type";
// - the tools the reference point matching measures with: the tools and
//   tool lines of the probekit area ("probekit number_of_tools",
//   "probekit tip_calibrated bNN", "probekit measurement_duration bNN",
//   "probekit measurement_tip_tolerance bNN", "milvor2 probekit
//   start_measurement bNN", "6dmt2"/"6dmt"), scripted here as still tools;
// - on request Hovrik lines "6df2" and "6df" with button words. A kind
//   reaches the front end only while its "output active chmon <kind>" is
//   "yes".

#include <QList>

class ControllerSim;

struct SimTool
{
    bool tipCalibrated = true;
    double measurementDuration = 1.0;   // seconds
    double tipTolerance = 1.5;          // mm
    double position[3] = {120.0, -40.0, -1500.0};
    double jitter = 0.0;                // largest random offset per axis and frame, mm
    bool tracked = true;                // quality 1.0, else -1
    unsigned buttons = 0;               // button word; bit 0 is the measurement flag
    // Seconds into a measurement after which the tool is lost (quality -1)
    // until the measurement ends; negative: never.
    double lostAfter = -1;
};

// The tools ("probekit number_of_tools" and the parameters of each, b01 …)
// and their lines, through the probekit area's one tool line model.
void setSimTools(ControllerSim &sim, const QList<SimTool> &tools);
// Changes one tool (number from 1) while the simulator runs.
void updateSimTool(ControllerSim &sim, int number, const SimTool &tool);
// One Hovrik in "6df2" and "6df" lines with this button word (0: none
// pressed); replaces the simulator's own Hovrik lines.
void setSimHovrikButtons(ControllerSim &sim, unsigned buttons);
// Number of "start_measurement" commands taken per tool since setSimTools.
int simToolMeasurementsStarted(ControllerSim &sim, int number);

namespace simarea {
// Unless the probekit area has set up its tools already, one
// tip-calibrated tool b01 held still; "ts" and "6dmt2" lines on the "chmon"
// channel; "spacelearn last_coordinate_type" "normal".
void spacealign(ControllerSim &sim);
}

#endif
