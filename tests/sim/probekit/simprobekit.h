#ifndef MILVOR2_SIMPROBEKIT_H
#define MILVOR2_SIMPROBEKIT_H

// What the simulated controller offers the vidavododiv odav plugins, beyond
// the body model of the tracking area (which keeps "probekit number_of_tools"
// and "probekit number_of_references" with their shared body limit, and
// "probekit reference_of_tool bNN"):
// - per tool "probekit device bNN" ("none" or "oxawpan <vendor> <model>
//   <serial>", settable in those two forms for tools up to the number of
//   tools), "probekit tip_radius", "probekit tip_calibrated" and the point
//   measurement parameters "probekit measurement_duration",
//   "measurement_tip_tolerance", "measurement_start_simulation",
//   "measurement_start_angle", "measurement_start_lead_time";
// - the radio devices: "probekit number_of_oxawpan_devices", "probekit
//   oxawpan_device dNN" in the same layout as a tool's device, and
//   "oxawpan device_model_desc <vendor> <model>" (quoted), and the settings
//   report's "oxawpan device_vendor_desc <vendor>" and "oxawpan
//   device_model_desc <model>";
// - "probekit output_6dmt": "yes" makes the tool lines "6dmt", "no" "6dmt2";
// - the "probekit" calibration: one step of the calibration runs, which
//   leaves "probekit calibration_body_id" and "probekit
//   calibration_tip_residual"; "milvor2 probekit accept_new_calibration"
//   then marks that tool's tip calibrated (an error reply without a new
//   calibration);
// - "milvor2 probekit start_measurement bNN" and "stop_measurement bNN" for
//   tools up to the number of tools;
// - the tool lines of a measurement ("6dmt" or "6dmt2", and "6dmtr"): one
//   entry per tool and per reference, each tool following its script of
//   phases (quality, buttons, position, rotation) from the measurement
//   start, a tool without a script tracked and still; a started
//   measurement (only while tracking) sets button 1 for the tool's
//   measurement duration and holds the tool's pose where it was, as an
//   operator holds the tool still. This is the simulator's one model of the
//   tool lines: the room adjustment's area scripts its tools through it.

#include <QList>
#include <QString>

class ControllerSim;

struct SimProbekitTool
{
    bool bodyCalibrated = true;
    bool tipCalibrated = true;
    int reference = 0;                      // 1..; 0: none
    QString device = QStringLiteral("none"); // as "probekit device bNN" reads
    double tipRadius = 1.0;
    double duration = 1.0;
    double tipTolerance = 1.5;
    bool startSimulation = false;
    double startAngle = 30;
    double leadTime = 0.2;
};

// The tools, with their bodies, and "probekit number_of_tools".
void setProbekitTools(ControllerSim &sim, const QList<SimProbekitTool> &tools);
// The references ("body calibrated probekit_reference bNN") and
// "probekit number_of_references".
void setProbekitReferences(ControllerSim &sim, const QList<bool> &calibrated);

struct SimProbekitRadio
{
    QString vendor = QStringLiteral("0x00c7");
    QString model = QStringLiteral("0x0031");
    QString serial = QStringLiteral("42");
    QString description = QStringLiteral("Vidavododiv radio");   // without quotes
};
void setProbekitRadioDevices(ControllerSim &sim, const QList<SimProbekitRadio> &devices);

// The result a "probekit" calibration run leaves.
void setProbekitCalibrationResult(ControllerSim &sim, const QString &bodyId, const QString &residual);

// One phase of a tool's line script.
struct SimToolPhase
{
    int ms = 1000;
    double quality = 1.0;                    // -1: not tracked
    unsigned buttons = 0;                    // button 1 = bit 0
    double position[3] = {0, 0, 0};
    double rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};

struct SimToolScript
{
    QList<SimToolPhase> phases;              // the last phase holds on, unless looped
    bool loop = false;
    double jitter = 0;                       // largest random offset per axis and line, mm
    // Seconds into a started measurement after which the tool is lost
    // (quality -1) until the measurement ends; negative: never.
    double lostAfter = -1;
};

// The tool lines' scripts, tool 1 first; restarted at each measurement start
// (and now). An empty list: every tool tracked and still.
void setProbekitToolScripts(ControllerSim &sim, const QList<SimToolScript> &tools);

// Replaces one tool's script (number from 1) without restarting the clock.
void setProbekitToolScript(ControllerSim &sim, int number, const SimToolScript &script);
// Whether the tool lines are installed (the probekit area or a script).
bool probekitToolLinesInstalled(ControllerSim &sim);
// "start_measurement" commands taken for tool number since setProbekitTools.
int probekitMeasurementsStarted(ControllerSim &sim, int number);

// Tracked and released, then a hold of button 1 at quality 1 at position
// for holdMs, then released again.
SimToolScript simToolHold(const double *position, int leadMs, int holdMs);

// The default below with a tip calibration run of calibrationRunMs (and a
// sixth of it calculating). Call before the simulator starts.
void installProbekit(ControllerSim &sim, int calibrationRunMs);

namespace simarea {
// The body limit of six with four of each kind; two tools (b01 with its tip
// calibrated and reference b01 and a radio device, b02 without), one
// calibrated reference, two radio devices, the new output format, a tip
// calibration of 3 s that calibrates b02, and a tool 1 that repeats a hold
// long enough for a point and one too short.
void probekit(ControllerSim &sim);
}

#endif
