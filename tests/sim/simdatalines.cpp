#include "simdatalines.h"

#include <cmath>

namespace {

const double kDegree = M_PI / 180.0;

// Fixed-point with '.' whatever the locale; no "-0.000" for tiny negatives.
QByteArray num(double value, int decimals)
{
    if (std::fabs(value) < 0.5 * std::pow(10.0, -decimals))
        value = 0.0;
    return QByteArray::number(value, 'f', decimals);
}

QByteArray frLine(const SimFrame &f)
{
    return "fr " + QByteArray::number(f.counter);
}

QByteArray tsLine(const SimFrame &f)
{
    return "ts " + num(f.seconds, 6);
}

// Bodies drift slowly on small circles and turn a little, so that a display
// shows movement; body i is 150 mm beside body i - 1.
QByteArray sixDLine(const SimFrame &f)
{
    QByteArray line = "6d " + QByteArray::number(f.bodies);
    for (int i = 0; i < f.bodies; ++i) {
        const double t = f.seconds * 0.5 + i;
        const double x = 150.0 * i + 40.0 * std::cos(t);
        const double y = 40.0 * std::sin(t);
        const double z = -1800.0 + 60.0 * i;
        const double eta = 10.0 * std::sin(f.seconds * 0.3);
        const double theta = 5.0 * std::cos(f.seconds * 0.2 + i);
        const double phi = 30.0 * i + 20.0 * std::sin(f.seconds * 0.4);

        // R = Rz(phi) * Ry(theta) * Rx(eta), written column by column.
        const double ca = std::cos(eta * kDegree), sa = std::sin(eta * kDegree);
        const double cb = std::cos(theta * kDegree), sb = std::sin(theta * kDegree);
        const double cc = std::cos(phi * kDegree), sc = std::sin(phi * kDegree);
        const double r[9] = {
            cc * cb,                sc * cb,                -sb,
            cc * sb * sa - sc * ca, sc * sb * sa + cc * ca, cb * sa,
            cc * sb * ca + sc * sa, sc * sb * ca - cc * sa, cb * ca,
        };

        line += " [" + QByteArray::number(i) + " 1.000][" + num(x, 3) + ' ' + num(y, 3) + ' '
                + num(z, 3) + ' ' + num(eta, 3) + ' ' + num(theta, 3) + ' ' + num(phi, 3) + "][";
        for (int k = 0; k < 9; ++k) {
            if (k)
                line += ' ';
            line += num(r[k], 6);
        }
        line += ']';
    }
    return line;
}

QByteArray threeDLine(const SimFrame &f)
{
    QByteArray line = "3d " + QByteArray::number(f.markers);
    for (int m = 0; m < f.markers; ++m) {
        const double x = -200.0 + 100.0 * m + 5.0 * std::sin(f.seconds + m);
        const double y = 30.0 * std::cos(f.seconds * 0.7);
        const double z = -1400.0 + 10.0 * m;
        line += " [" + QByteArray::number(m + 1) + " 1.000][" + num(x, 3) + ' ' + num(y, 3) + ' '
                + num(z, 3) + ']';
    }
    return line;
}

struct DataKind
{
    const char *name;
    QByteArray (*line)(const SimFrame &);
};

// Order of the lines within a datagram. New kinds go after 3d.
const DataKind kKinds[] = {
    {"fr", frLine},
    {"ts", tsLine},
    {"6d", sixDLine},
    {"3d", threeDLine},
};

}

QByteArray simFrameDatagram(const SimFrame &frame, const QStringList &activeKinds)
{
    QByteArray datagram;
    for (const DataKind &kind : kKinds) {
        if (activeKinds.contains(QLatin1String(kind.name)))
            datagram += kind.line(frame) + "\r\n";
    }
    return datagram;
}
