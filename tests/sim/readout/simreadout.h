#ifndef MILVOR2_SIMREADOUT_H
#define MILVOR2_SIMREADOUT_H

// What the simulated controller offers the data display:
// - "output available <kind>" for every line kind it produces; the lines of
//   a kind go out only while "output active chmon <kind>" is "yes";
// - "standard fixed_angle_present";
// - the MultiUser chain ("hovrik multiuser_available", "hovrik multiuser",
//   "hovrik multiuser_with_head_available", "hovrik multiuser_with_head",
//   "body number_of_bodies multiuserhovrik_head",
//   "body calibrated multiuserhovrik_head bNN");
// - the inertial sensors ("inertial number_of_sensors", "inertial sensor
//   dNN", "inertial body_of_sensor <id>", "inertial sensor_present <id>",
//   "inertial sensor_battery <id>", "inertial sensor_temperature <id>",
//   "body inertial_sensor standard bNN"), the id being the sensor's whole,
//   multi-word text;
// - scripted "6d", "6di" and "3d" lines with known poses, and malformed
//   forms of them.
//
// Body names, calibration and filter flags come from the bodies and tracking
// areas.

#include <QByteArray>
#include <QList>
#include <QString>

class ControllerSim;

// One body of a "6d" or "6di" line. The rotation is built from the angles as
// Rx(rx) * Ry(ry) * Rz(rz), written column by column.
struct SimReadoutBody
{
    int id = 0;
    double quality = 1.0;    // "6d": -1 not tracked; "6di": the error value
    int state = 2;           // "6di" only
    double position[3] = {0, 0, 0};
    double angles[3] = {0, 0, 0};   // rx, ry, rz in degrees
};

struct SimReadoutMarker
{
    int id = 0;
    double quality = 1.0;
    double position[3] = {0, 0, 0};
};

// The nine rotation values of the angles (degrees), column by column.
void simReadoutRotation(const double angles[3], double rotation[9]);

QByteArray simBodyLine(const QList<SimReadoutBody> &bodies);           // "6d"
QByteArray simInertialBodyLine(const QList<SimReadoutBody> &bodies);   // "6di"
QByteArray simMarkerLine(const QList<SimReadoutMarker> &markers);      // "3d"

// While the kind is active, every frame sends these lines in place of the
// built-in ones; an empty list brings those back.
void setReadoutLines(ControllerSim &sim, const QString &kind, const QList<QByteArray> &lines);

// MultiUser with a head: every step of the chain "yes" and these head
// targets; headTargets empty switches MultiUser off.
void setMultiUserHead(ControllerSim &sim, const QList<bool> &headTargetsCalibrated);

struct SimReadoutSensor
{
    QString text = QStringLiteral("oxa imu3 '00B4417A'");   // the sensor id
    int body = 0;               // standard body number 1..; 0: none
    bool present = true;
    double battery = 0.5;       // fraction
    double temperature = 36.4;  // degrees Celsius
    double level = 0.953;       // temperature level, fraction
};

// The sensors as "inertial sensor d01" ... and their bodies. Inertial
// tracking is made available when there are any.
void setReadoutSensors(ControllerSim &sim, const QList<SimReadoutSensor> &sensors);

// Malformed and boundary lines by name.
struct SimReadoutLineCase
{
    QByteArray name;
    QByteArray line;
};
QList<SimReadoutLineCase> simReadoutLineCases();

namespace simarea {
void readout(ControllerSim &sim);
}

#endif
