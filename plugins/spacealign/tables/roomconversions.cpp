#include "roomconversions.h"

#include <QByteArray>
#include <QList>

#include <cmath>

void anglesToMatrix(double rx, double ry, double rz, double *r)
{
    const double a = rx / RoomDegreesPerRadian, b = ry / RoomDegreesPerRadian, c = rz / RoomDegreesPerRadian;
    const double sa = std::sin(a), ca = std::cos(a);
    const double sb = std::sin(b), cb = std::cos(b);
    const double sc = std::sin(c), cc = std::cos(c);
    r[0] = cb * cc;
    r[1] = -cb * sc;
    r[2] = sb;
    r[3] = sa * sb * cc + ca * sc;
    r[4] = ca * cc - sa * sb * sc;
    r[5] = -sa * cb;
    r[6] = sa * sc - ca * sb * cc;
    r[7] = ca * sb * sc + sa * cc;
    r[8] = ca * cb;
}

void snapMatrix(double *r)
{
    double snapped[9];
    for (int i = 0; i < 9; ++i) {
        bool near = false;
        for (double target : {-1.0, 0.0, 1.0}) {
            if (std::fabs(r[i] - target) < 1e-6) {
                snapped[i] = target == 0 ? 0.0 : target;
                near = true;
                break;
            }
        }
        if (!near)
            return;
    }
    for (int i = 0; i < 9; ++i)
        r[i] = snapped[i];
}

void fieldsToRecord(const FineFields &f, RoomTransformation &record)
{
    // + 0.0: an offset of 0 goes to the controller as "0.000", not "-0.000".
    record.translation[0] = -f.x + 0.0;
    record.translation[1] = -f.y + 0.0;
    record.translation[2] = -f.z + 0.0;
    anglesToMatrix(f.rx, f.ry, f.rz, record.rotation);
    snapMatrix(record.rotation);
    record.scaling = f.scaling;
}

FineFields recordToFields(const RoomTransformation &record)
{
    const double k = RoomDegreesPerRadian;
    const double *r = record.rotation;
    FineFields f;
    f.x = -record.translation[0];
    f.y = -record.translation[1];
    f.z = -record.translation[2];
    // A controller value a hair above 1 would give no angle at all.
    const double r2 = r[2] > 1 ? 1 : r[2] < -1 ? -1 : r[2];
    f.ry = std::asin(r2) * k;
    if ((r[5] == 0 && r[8] == 0) || (r[1] == 0 && r[0] == 0)) {
        f.rx = std::atan2(r[7], r[4]) * k;
        f.rz = 0;
    } else {
        f.rx = -std::atan2(r[5], r[8]) * k;
        f.rz = -std::atan2(r[1], r[0]) * k;
    }
    for (double *angle : {&f.rx, &f.ry, &f.rz})
        if (*angle > -180.01 && *angle < -180)
            *angle = 180;
    f.scaling = record.scaling;
    return f;
}

bool recordMatchesFields(const RoomTransformation &record, const FineFields &f)
{
    if (record.translation[0] != -f.x + 0.0 || record.translation[1] != -f.y + 0.0
        || record.translation[2] != -f.z + 0.0)
        return false;
    double r[9];
    anglesToMatrix(f.rx, f.ry, f.rz, r);
    snapMatrix(r);
    for (int i = 0; i < 9; ++i)
        if (std::trunc(r[i] * 100000) != std::trunc(record.rotation[i] * 100000))
            return false;
    return true;
}

bool isIdentityTransform(const RoomTransformation &t)
{
    const RoomTransformation identity;
    for (int i = 0; i < 3; ++i)
        if (std::fabs(t.translation[i] - identity.translation[i]) > 1e-6)
            return false;
    for (int i = 0; i < 9; ++i)
        if (std::fabs(t.rotation[i] - identity.rotation[i]) > 1e-6)
            return false;
    return std::fabs(t.scaling - 1) <= 1e-6;
}

namespace {

bool readNumbers(const char *text, double *values, int count)
{
    const QList<QByteArray> sections = QByteArray(text).split(' ');
    for (int i = 0; i < count; ++i) {
        bool ok = false;
        values[i] = i < sections.size() ? sections.at(i).toDouble(&ok) : 0;
        if (!ok || !std::isfinite(values[i]))
            return false;
    }
    return true;
}

}

bool readRotationText(const char *text, double *rotation)
{
    if (readNumbers(text, rotation, 9))
        return true;
    const RoomTransformation identity;
    for (int i = 0; i < 9; ++i)
        rotation[i] = identity.rotation[i];
    return false;
}

bool readTranslationText(const char *text, double *translation)
{
    if (readNumbers(text, translation, 3))
        return true;
    translation[0] = translation[1] = translation[2] = 0;
    return false;
}

bool scalingNeedsWideRange(double scaling)
{
    return scaling > 1.05 || scaling < 0.95;
}
