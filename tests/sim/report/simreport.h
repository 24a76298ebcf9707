#ifndef MILVOR2_SIMREPORT_H
#define MILVOR2_SIMREPORT_H

// What the controller settings report asks of the simulated controller.
//
// Fixture controllers are state files in fixtures/, one per scenario, each
// holding every parameter the report's sections read (system, pulsebox,
// spacelearn, camera, tracking room, targetlib, body, inertial, config,
// "system extra"). A test starts a ControllerSim on one of them
// (reportFixture("full")) and installs this area. A later section adds its
// parameters to the fixtures it needs, and a new scenario is a new file.
//
// Per parameter, a state file (or a test) may make a get fail instead of
// answering, through the parameter's value:
//   <parameter> = @error               "milvor2 err -2 "unknown parameter""
//   <parameter> = @error <rest>        "milvor2 err <rest>"
//   <parameter> = @silent              no reply at all (use a short
//                                      IOManager::setDefaultTimeoutUs)
// Only gets whose words match the parameter exactly are affected
// ("system net" fails, "system net ip" still answers).
//
// Commands: "milvor2 targetlib check_custom_calibration" answers
// "milvor2 ok" (a test makes it fail with ControllerSim::overrideReply).

#include <QByteArray>
#include <QString>

class ControllerSim;

// The path of fixtures/<name>.txt.
QString reportFixture(const QString &name);

// The handler for the targetlib command and for @error and @silent values.
// Call once per simulator.
void installReport(ControllerSim &sim);

// Makes the get of parameter fail: an error reply, or none at all.
void setParameterError(ControllerSim &sim, const QString &parameter, const QByteArray &errorRest = QByteArray());
void setParameterSilent(ControllerSim &sim, const QString &parameter);

namespace simarea {
// installReport, and the parameters of the "full" fixture that the state
// does not hold yet, so that controller-sim answers a whole report.
void report(ControllerSim &sim);
}

#endif
