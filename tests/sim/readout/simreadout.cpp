/*
 * Simulates the data display's view of the controller. Builders format "6d", "6di" and "3d" lines
 * from body and marker poses. Each body's angles become a column-by-column rotation matrix through
 * simReadoutRotation. setReadoutLines gives the simulator a per-frame generator that returns those
 * lines, and the setters write the MultiUser and inertial-sensor parameters. simarea::readout
 * fills in defaults only where the store has no value, so areas installed earlier keep their
 * settings.
 */
#include "simreadout.h"

#include "controllersim.h"

#include <cmath>

namespace {

const double Degree = M_PI / 180.0;

QByteArray num(double value, int decimals)
{
    // A value smaller than half the last printed decimal is forced to zero, so it never prints as
    // "-0.000". For example, -0.0004 at 3 decimals is below 0.0005 and prints "0.000".
    if (std::fabs(value) < 0.5 * std::pow(10.0, -decimals))
        value = 0.0;
    return QByteArray::number(value, 'f', decimals);
}

QByteArray positionGroup(const double p[3])
{
    return '[' + num(p[0], 3) + ' ' + num(p[1], 3) + ' ' + num(p[2], 3) + ']';
}

QByteArray rotationGroup(const double angles[3])
{
    // Nine values at 6 decimals, in column order. Zero angles give "[1.000000 0.000000 0.000000
    // 0.000000 1.000000 ...]".
    double r[9];
    simReadoutRotation(angles, r);
    QByteArray text = "[";
    for (int k = 0; k < 9; ++k) {
        if (k)
            text += ' ';
        text += num(r[k], 6);
    }
    return text + ']';
}

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

void setIfMissing(ControllerSim &sim, const QString &name, const QString &value)
{
    // Never overwrites, so whichever area sets a name first decides its value.
    if (!sim.hasParameter(name))
        sim.setParameter(name, value);
}

}

void simReadoutRotation(const double angles[3], double r[9])
{
    const double ca = std::cos(angles[0] * Degree), sa = std::sin(angles[0] * Degree);
    const double cb = std::cos(angles[1] * Degree), sb = std::sin(angles[1] * Degree);
    const double cc = std::cos(angles[2] * Degree), sc = std::sin(angles[2] * Degree);
    // M = Rx(a) * Ry(b) * Rz(c); r[3 * column + row] = M[row][column].
    const double m[3][3] = {
        {cb * cc, -cb * sc, sb},
        {sa * sb * cc + ca * sc, -sa * sb * sc + ca * cc, -sa * cb},
        {-ca * sb * cc + sa * sc, ca * sb * sc + sa * cc, ca * cb},
    };
    // Stored column by column. For ry=90, sb=1 and cb=0, so m[0][2]=1 lands in r[6], the first row
    // of the third column.
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            r[3 * column + row] = m[row][column];
}

QByteArray simBodyLine(const QList<SimReadoutBody> &bodies)
{
    QByteArray line = "6d " + QByteArray::number(bodies.size());
    for (const SimReadoutBody &b : bodies) {
        // Per body: [id quality][x y z rx ry rz] with 3 decimals, then the nine-value rotation
        // group. The angles therefore appear twice: as numbers, and through the matrix.
        line += " [" + QByteArray::number(b.id) + ' ' + num(b.quality, 3) + "][" + num(b.position[0], 3) + ' '
                + num(b.position[1], 3) + ' ' + num(b.position[2], 3) + ' ' + num(b.angles[0], 3) + ' '
                + num(b.angles[1], 3) + ' ' + num(b.angles[2], 3) + ']' + rotationGroup(b.angles);
    }
    return line;
}

QByteArray simInertialBodyLine(const QList<SimReadoutBody> &bodies)
{
    QByteArray line = "6di " + QByteArray::number(bodies.size());
    for (const SimReadoutBody &b : bodies) {
        // Unlike "6d", the first group carries the integer state before the quality, and the
        // position group holds no angles.
        line += " [" + QByteArray::number(b.id) + ' ' + QByteArray::number(b.state) + ' ' + num(b.quality, 3) + ']'
                + positionGroup(b.position) + rotationGroup(b.angles);
    }
    return line;
}

QByteArray simMarkerLine(const QList<SimReadoutMarker> &markers)
{
    QByteArray line = "3d " + QByteArray::number(markers.size());
    for (const SimReadoutMarker &m : markers)
        line += " [" + QByteArray::number(m.id) + ' ' + num(m.quality, 3) + ']' + positionGroup(m.position);
    return line;
}

void setReadoutLines(ControllerSim &sim, const QString &kind, const QList<QByteArray> &lines)
{
    if (lines.isEmpty()) {
        sim.setScriptedLines(kind, nullptr);
        return;
    }
    // The frame number passed to the generator is ignored, so every frame repeats the same lines.
    // The list is captured by value and stays valid after the caller's copy is gone.
    sim.setScriptedLines(kind, [lines](quint64) { return lines; });
}

void setMultiUserHead(ControllerSim &sim, const QList<bool> &headTargetsCalibrated)
{
    // One switch for all four steps of the chain: any target at all turns every step on.
    const QString on = headTargetsCalibrated.isEmpty() ? QStringLiteral("no") : QStringLiteral("yes");
    for (const char *name : {"hovrik multiuser_available", "hovrik multiuser", "hovrik multiuser_with_head_available",
                             "hovrik multiuser_with_head"})
        sim.setParameter(QLatin1String(name), on);
    sim.setParameter(QStringLiteral("body number_of_bodies multiuserhovrik_head"),
                     QString::number(headTargetsCalibrated.size()));
    // Targets are numbered from b01, so headTargetsCalibrated[0] sets "... b01".
    for (int t = 0; t < headTargetsCalibrated.size(); ++t)
        sim.setParameter(QStringLiteral("body calibrated multiuserhovrik_head b") + twoDigits(t + 1),
                         headTargetsCalibrated.at(t) ? QStringLiteral("yes") : QStringLiteral("no"));
}

void setReadoutSensors(ControllerSim &sim, const QList<SimReadoutSensor> &sensors)
{
    sim.setParameter(QStringLiteral("inertial number_of_sensors"), QString::number(sensors.size()));
    // An empty list leaves "inertial available" as it was; it is never set to "no" here.
    if (!sensors.isEmpty())
        sim.setParameter(QStringLiteral("inertial available"), QStringLiteral("yes"));
    for (int i = 0; i < sensors.size(); ++i) {
        const SimReadoutSensor &s = sensors.at(i);
        sim.setParameter(QStringLiteral("inertial sensor d") + twoDigits(i + 1), s.text);
        // The sensor's whole text is the key suffix. A body of 3 maps it to "standard b03", and
        // body 0 maps it to "none" and writes no body link.
        sim.setParameter(QStringLiteral("inertial body_of_sensor ") + s.text,
                         s.body > 0 ? QStringLiteral("standard b") + twoDigits(s.body) : QStringLiteral("none"));
        sim.setParameter(QStringLiteral("inertial sensor_present ") + s.text,
                         s.present ? QStringLiteral("yes") : QStringLiteral("no"));
        sim.setParameter(QStringLiteral("inertial sensor_battery ") + s.text, QString::number(s.battery, 'f', 3));
        sim.setParameter(QStringLiteral("inertial sensor_temperature ") + s.text,
                         QString::number(s.temperature, 'f', 1) + QLatin1Char(' ') + QString::number(s.level, 'f', 3));
        if (s.body > 0)
            sim.setParameter(QStringLiteral("body inertial_sensor standard b") + twoDigits(s.body), s.text);
    }
}

QList<SimReadoutLineCase> simReadoutLineCases()
{
    SimReadoutBody first;
    first.position[0] = 10;
    // Drops the leading "6d 1" (4 characters) and keeps " [0 1.000][10.000 ...][...]". Each case
    // can then glue a valid body after its own header.
    const QByteArray good = simBodyLine({first}).mid(4); // " [0 ...]...": one body's groups
    return {
        {"6d count missing", "6d"},
        {"6d count not a number", "6d x " + good},
        {"6d negative count", "6d -3"},
        {"6d count above 1000", "6d 1001" + good},
        {"6d second body cut short", "6d 2" + good + " [1 1.000][1 2 3]"},
        {"6di error missing", "6di 1 [0 2][1 2 3][1 0 0 0 1 0 0 0 1]"},
        {"3d count not a number", "3d many [1 1.000][1 2 3]"},
        {"3d second marker cut short", "3d 2 [1 1.000][1 2 3] [2 1.000][4 5]"},
    };
}

void simarea::readout(ControllerSim &sim)
{
    // Every line kind is marked available unless an earlier area has already decided it.
    for (const char *kind : {"fr", "ts", "6d", "3d", "6dcal", "6di", "6df", "6df2", "6dmt", "6dmt2", "6dmtr", "glcal",
                             "gl", "6dj", "2dmon"})
        setIfMissing(sim, QStringLiteral("output available ") + QLatin1String(kind), QStringLiteral("yes"));
    setIfMissing(sim, QStringLiteral("standard fixed_angle_present"), QStringLiteral("no"));
    setIfMissing(sim, QStringLiteral("hovrik multiuser_available"), QStringLiteral("no"));
    setIfMissing(sim, QStringLiteral("hovrik multiuser"), QStringLiteral("no"));
    setIfMissing(sim, QStringLiteral("hovrik multiuser_with_head_available"), QStringLiteral("no"));
    setIfMissing(sim, QStringLiteral("hovrik multiuser_with_head"), QStringLiteral("no"));
    setIfMissing(sim, QStringLiteral("body number_of_bodies multiuserhovrik_head"), QStringLiteral("0"));
    setIfMissing(sim, QStringLiteral("inertial number_of_sensors"), QStringLiteral("0"));
}
