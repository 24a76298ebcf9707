#include "simdatalines.h"

#include <cmath>

namespace {

const double kDegree = M_PI / 180.0;
// Largest payload of an IPv4 UDP datagram is 65507 bytes; stay below it.
const int kMaxDatagramBytes = 65000;
const int kFingersPerHand = 3;
const int kJointsPerHuman = 6;

// Fixed-point with '.' whatever the locale; no "-0.000" for tiny negatives.
QByteArray num(double value, int decimals)
{
    if (std::fabs(value) < 0.5 * std::pow(10.0, -decimals))
        value = 0.0;
    return QByteArray::number(value, 'f', decimals);
}

QByteArray integer(qint64 value)
{
    return QByteArray::number(value);
}

struct Pose
{
    double position[3];
    double angles[3];      // eta, theta, phi in degrees
    double rotation[9];    // column by column
};

// Objects drift slowly on small circles and turn a little, so that a display
// shows movement; object i is 150 mm beside object i - 1. Each kind of object
// (family) has a row of its own, 250 mm apart.
Pose pose(double seconds, int i, int family)
{
    const double t = seconds * 0.5 + i + 0.7 * family;
    Pose p;
    p.position[0] = 150.0 * i + 40.0 * std::cos(t);
    p.position[1] = 40.0 * std::sin(t) + 250.0 * family;
    p.position[2] = -1800.0 + 60.0 * i;
    const double eta = 10.0 * std::sin(seconds * 0.3 + family);
    const double theta = 5.0 * std::cos(seconds * 0.2 + i);
    const double phi = 30.0 * i + 20.0 * std::sin(seconds * 0.4) + 15.0 * family;
    p.angles[0] = eta;
    p.angles[1] = theta;
    p.angles[2] = phi;

    // R = Rz(phi) * Ry(theta) * Rx(eta).
    const double ca = std::cos(eta * kDegree), sa = std::sin(eta * kDegree);
    const double cb = std::cos(theta * kDegree), sb = std::sin(theta * kDegree);
    const double cc = std::cos(phi * kDegree), sc = std::sin(phi * kDegree);
    const double r[9] = {
        cc * cb,                sc * cb,                -sb,
        cc * sb * sa - sc * ca, sc * sb * sa + cc * ca, cb * sa,
        cc * sb * ca + sc * sa, sc * sb * ca - cc * sa, cb * ca,
    };
    for (int k = 0; k < 9; ++k)
        p.rotation[k] = r[k];
    return p;
}

// A pose moved by an offset in the object's own frame.
Pose offsetPose(const Pose &base, double dx, double dy, double dz)
{
    Pose p = base;
    const double *r = base.rotation;
    p.position[0] += r[0] * dx + r[3] * dy + r[6] * dz;
    p.position[1] += r[1] * dx + r[4] * dy + r[7] * dz;
    p.position[2] += r[2] * dx + r[5] * dy + r[8] * dz;
    return p;
}

QByteArray group(std::initializer_list<QByteArray> values)
{
    QByteArray text = "[";
    bool first = true;
    for (const QByteArray &v : values) {
        if (!first)
            text += ' ';
        text += v;
        first = false;
    }
    return text + ']';
}

QByteArray positionGroup(const Pose &p)
{
    return group({num(p.position[0], 3), num(p.position[1], 3), num(p.position[2], 3)});
}

QByteArray positionAnglesGroup(const Pose &p)
{
    return group({num(p.position[0], 3), num(p.position[1], 3), num(p.position[2], 3), num(p.angles[0], 3),
                  num(p.angles[1], 3), num(p.angles[2], 3)});
}

QByteArray rotationGroup(const Pose &p)
{
    QByteArray text = "[";
    for (int k = 0; k < 9; ++k) {
        if (k)
            text += ' ';
        text += num(p.rotation[k], 6);
    }
    return text + ']';
}

// Buttons pressed now and then: button b of object i is down for one second
// in every 2 + b.
int buttonBits(double seconds, int i, int buttons)
{
    int bits = 0;
    for (int b = 0; b < buttons && b < 32; ++b) {
        if ((qint64(seconds) + i) % (2 + b) == 0)
            bits |= 1 << b;
    }
    return bits;
}

// A Hovrik's buttons: all devices press at once, in the last second of
// every twenty, each its own button and the next one at the next press. The
// nineteen seconds between leave every button up, as a tool's point
// measurement needs: a Hovrik button starts it anew, and one held spoils it.
int hovrikButtonBits(double seconds, int i, int buttons)
{
    const qint64 s = qint64(seconds);
    if (buttons <= 0 || s % 20 != 19)
        return 0;
    return 1 << int((s / 20 + i) % qMin(buttons, 32));
}

QByteArray countLine(const char *kind, int n)
{
    return QByteArray(kind) + ' ' + integer(n);
}

QByteArray frLine(const SimFrame &f)
{
    return "fr " + integer(qint64(f.counter));
}

QByteArray tsLine(const SimFrame &f)
{
    return "ts " + num(f.seconds, 6);
}

QByteArray sixDCalLine(const SimFrame &f)
{
    return countLine("6dcal", f.bodies);
}

// [id quality][x y z eta theta phi][rotation]
QByteArray sixDLine(const SimFrame &f)
{
    QByteArray line = countLine("6d", f.bodies);
    for (int i = 0; i < f.bodies; ++i) {
        const Pose p = pose(f.seconds, i, 0);
        line += ' ' + group({integer(i), "1.000"}) + positionAnglesGroup(p) + rotationGroup(p);
    }
    return line;
}

// [id quality][x y z]
QByteArray threeDLine(const SimFrame &f)
{
    QByteArray line = countLine("3d", f.markers);
    for (int m = 0; m < f.markers; ++m) {
        const double x = -200.0 + 100.0 * m + 5.0 * std::sin(f.seconds + m);
        const double y = 30.0 * std::cos(f.seconds * 0.7);
        const double z = -1400.0 + 10.0 * m;
        line += ' ' + group({integer(m + 1), "1.000"}) + group({num(x, 3), num(y, 3), num(z, 3)});
    }
    return line;
}

// [id state error][x y z][rotation]; state 2: optical and inertial agree.
QByteArray sixDiLine(const SimFrame &f)
{
    QByteArray line = countLine("6di", f.bodies);
    for (int i = 0; i < f.bodies; ++i) {
        const Pose p = pose(f.seconds, i, 1);
        const double error = 0.05 + 0.02 * std::fabs(std::sin(f.seconds + i));
        line += ' ' + group({integer(i), "2", num(error, 3)}) + positionGroup(p) + rotationGroup(p);
    }
    return line;
}

// Hand-held devices, old format: [id quality buttons][x y z][rotation].
QByteArray sixDfLine(const SimFrame &f)
{
    QByteArray line = countLine("6df", f.bodies);
    for (int i = 0; i < f.bodies; ++i) {
        const Pose p = pose(f.seconds, i, 2);
        line += ' ' + group({integer(i), "1.000", integer(hovrikButtonBits(f.seconds, i, 4))}) + positionGroup(p)
                + rotationGroup(p);
    }
    return line;
}

// Hand-held devices: ncal n, [id quality buttons joysticks][x y z][rotation]
// [button word, joystick values].
QByteArray sixDf2Line(const SimFrame &f)
{
    const int buttons = 8;
    QByteArray line = "6df2 " + integer(f.bodies) + ' ' + integer(f.bodies);
    for (int i = 0; i < f.bodies; ++i) {
        const Pose p = pose(f.seconds, i, 2);
        const double jx = std::sin(f.seconds * 0.9 + i);
        const double jy = std::cos(f.seconds * 0.6 + i);
        line += ' ' + group({integer(i), "1.000", integer(buttons), "2"}) + positionGroup(p) + rotationGroup(p)
                + group({integer(hovrikButtonBits(f.seconds, i, buttons)), num(jx, 2), num(jy, 2)});
    }
    return line;
}

// Tools, old format: [id quality buttons][x y z][rotation].
QByteArray sixDmtLine(const SimFrame &f)
{
    QByteArray line = countLine("6dmt", f.bodies);
    for (int i = 0; i < f.bodies; ++i) {
        const Pose p = pose(f.seconds, i, 3);
        line += ' ' + group({integer(i), "1.000", integer(buttonBits(f.seconds, i, 4))}) + positionGroup(p)
                + rotationGroup(p);
    }
    return line;
}

// Tools: ncal n, [id quality buttons tipRadius][x y z][rotation]
// [button word][covariance of the tip position].
QByteArray sixDmt2Line(const SimFrame &f)
{
    const int buttons = 4;
    QByteArray line = "6dmt2 " + integer(f.bodies) + ' ' + integer(f.bodies);
    for (int i = 0; i < f.bodies; ++i) {
        const Pose p = pose(f.seconds, i, 3);
        const double variance = 0.010 + 0.002 * i;
        line += ' ' + group({integer(i), "1.000", integer(buttons), "1.500"}) + positionGroup(p) + rotationGroup(p)
                + group({integer(buttonBits(f.seconds, i, buttons))})
                + group({num(variance, 4), num(variance, 4), num(variance * 1.5, 4), "0.0010", "0.0000",
                         "-0.0005"});
    }
    return line;
}

// References of the tools: ncal n, [id quality][x y z][rotation].
QByteArray sixDmtrLine(const SimFrame &f)
{
    QByteArray line = "6dmtr " + integer(f.bodies) + ' ' + integer(f.bodies);
    for (int i = 0; i < f.bodies; ++i) {
        const Pose p = pose(f.seconds, i, 4);
        line += ' ' + group({integer(i), "1.000"}) + positionGroup(p) + rotationGroup(p);
    }
    return line;
}

QByteArray glCalLine(const SimFrame &f)
{
    return countLine("glcal", f.bodies);
}

// Hands: [id quality leftRight fingers][x y z][rotation], then per finger
// [x y z][rotation][tip radius, three phalanx lengths with the two angles
// between them].
QByteArray glLine(const SimFrame &f)
{
    QByteArray line = countLine("gl", f.bodies);
    for (int i = 0; i < f.bodies; ++i) {
        const Pose hand = pose(f.seconds, i, 5);
        line += ' ' + group({integer(i), "1.000", integer(i % 2), integer(kFingersPerHand)}) + positionGroup(hand)
                + rotationGroup(hand);
        for (int k = 0; k < kFingersPerHand; ++k) {
            const double bend = 20.0 + 15.0 * std::sin(f.seconds * 1.1 + k);
            const Pose tip = offsetPose(hand, 60.0 + 10.0 * k, -25.0 + 25.0 * k, -10.0);
            line += group({num(tip.position[0], 3), num(tip.position[1], 3), num(tip.position[2], 3)})
                    + rotationGroup(tip)
                    + group({"8.000", num(45.0 - 5.0 * k, 3), num(bend, 3), num(28.0 - 3.0 * k, 3),
                             num(bend * 0.8, 3), num(22.0 - 2.0 * k, 3)});
        }
    }
    return line;
}

// Human models: ncal n, [id joints], then per joint [jointId quality]
// [x y z eta theta phi][rotation].
QByteArray sixDjLine(const SimFrame &f)
{
    QByteArray line = "6dj " + integer(f.bodies) + ' ' + integer(f.bodies);
    for (int i = 0; i < f.bodies; ++i) {
        const Pose pelvis = pose(f.seconds, i, 6);
        line += ' ' + group({integer(i), integer(kJointsPerHuman)});
        for (int j = 0; j < kJointsPerHuman; ++j) {
            const Pose joint = offsetPose(pelvis, 0.0, 0.0, 90.0 * j);
            line += group({integer(j), "1.000"}) + positionAnglesGroup(joint) + rotationGroup(joint);
        }
    }
    return line;
}

// One line per camera: frame counter, [camera aspect intensity markers],
// then per marker [id x y size rating], x and y in the camera image's units
// 0 to 999 whatever the number of markers and cameras.
QList<QByteArray> twoDMonLines(const SimFrame &f)
{
    QList<QByteArray> lines;
    for (int c = 0; c < f.cameras; ++c) {
        QByteArray line = "2dmon " + integer(qint64(f.counter)) + ' '
                          + group({integer(c), "1.333", integer(simMonitorIntensity(c)), integer(f.markers)});
        for (int m = 0; m < f.markers; ++m) {
            const double x = 200.0 + 90.0 * m + 30.0 * c + 4.0 * std::sin(f.seconds + m);
            const double y = 480.0 + 20.0 * std::cos(f.seconds * 0.7) - 15.0 * (c % 20);
            line += ' ' + group({integer(m), integer(qRound(x) % 1000), integer(qRound(y)), integer(8 + m % 3),
                                 integer(2 + (m + c) % 7)});
        }
        lines.append(line);
    }
    return lines;
}

struct DataKind
{
    const char *name;
    QByteArray (*line)(const SimFrame &);          // one line per frame
    QList<QByteArray> (*lines)(const SimFrame &);  // or several
};

// Order of the lines within a frame.
const DataKind kKinds[] = {
    {"fr", frLine, nullptr},
    {"ts", tsLine, nullptr},
    {"6d", sixDLine, nullptr},
    {"3d", threeDLine, nullptr},
    {"6dcal", sixDCalLine, nullptr},
    {"6di", sixDiLine, nullptr},
    {"6df", sixDfLine, nullptr},
    {"6df2", sixDf2Line, nullptr},
    {"6dmt", sixDmtLine, nullptr},
    {"6dmt2", sixDmt2Line, nullptr},
    {"6dmtr", sixDmtrLine, nullptr},
    {"glcal", glCalLine, nullptr},
    {"gl", glLine, nullptr},
    {"6dj", sixDjLine, nullptr},
    {"2dmon", nullptr, twoDMonLines},
};

QList<QByteArray> frameLines(const SimFrame &frame, const QStringList &activeKinds, const SimScriptedLines &scripted)
{
    QList<QByteArray> lines;
    for (const DataKind &kind : kKinds) {
        if (!activeKinds.contains(QLatin1String(kind.name)))
            continue;
        const auto script = scripted.constFind(QLatin1String(kind.name));
        if (script != scripted.constEnd()) {
            for (const QByteArray &line : *script)
                lines.append(line + "\r\n");
        } else if (kind.line) {
            lines.append(kind.line(frame) + "\r\n");
        } else {
            for (const QByteArray &line : kind.lines(frame))
                lines.append(line + "\r\n");
        }
    }
    return lines;
}

}

int simMonitorIntensity(int camera)
{
    return 120 + 10 * camera;
}

QStringList simDataKinds()
{
    QStringList kinds;
    for (const DataKind &kind : kKinds)
        kinds.append(QLatin1String(kind.name));
    return kinds;
}

QByteArray simFrameDatagram(const SimFrame &frame, const QStringList &activeKinds, const SimScriptedLines &scripted)
{
    QByteArray datagram;
    for (const QByteArray &line : frameLines(frame, activeKinds, scripted))
        datagram += line;
    return datagram;
}

QList<QByteArray> simFrameDatagrams(const SimFrame &frame, const QStringList &activeKinds,
                                    const SimScriptedLines &scripted)
{
    QList<QByteArray> datagrams;
    QByteArray current;
    for (const QByteArray &line : frameLines(frame, activeKinds, scripted)) {
        if (!current.isEmpty() && current.size() + line.size() > kMaxDatagramBytes) {
            datagrams.append(current);
            current.clear();
        }
        current += line;
    }
    if (!current.isEmpty())
        datagrams.append(current);
    return datagrams;
}
