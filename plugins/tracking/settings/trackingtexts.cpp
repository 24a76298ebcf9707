/*
 * Converts between controller reply texts and the values the dialogs show and send. The six-row
 * table of unit vectors is in the order of the axis combo's items, so an item's index selects its
 * vector.
 */
#include "trackingtexts.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

const double AxisVectors[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};

}

FixedAngles parseFixedAngles(const QString &reply)
{
    // Single blanks separate the words; empty words are kept in place.
    const QStringList words = reply.split(QLatin1Char(' '));
    FixedAngles angles;
    for (int k = 0; k < 3; ++k) {
        // A missing word reads as empty and so as off: "yes 5 no" gives rx on at 5, ry off at 0,
        // rz off at 0.
        angles.axisOn[k] = words.value(2 * k) == QLatin1String("yes");
        bool ok = false;
        const float value = words.value(2 * k + 1).toFloat(&ok);
        angles.angle[k] = ok ? value : 0.0f;
    }
    return angles;
}

bool hasFixedAngle(const QString &reply)
{
    const FixedAngles angles = parseFixedAngles(reply);
    return angles.axisOn[0] || angles.axisOn[1] || angles.axisOn[2];
}

QString angleText(float angle)
{
    return QString::asprintf("%1.2f", double(angle));
}

QString checkedAngleText(const QString &typed)
{
    bool ok = false;
    const double value = typed.toDouble(&ok);
    // Both limits are allowed: "20" gives "20.00", while "20.01" or "abc" gives "0.00".
    if (!ok || value < -20.0 || value > 20.0)
        return QStringLiteral("0.00");
    return angleText(float(value));
}

void parseCentralAxis(const QString &reply, double vector[3])
{
    // Unlike parseFixedAngles, empty words are skipped, so repeated blanks do not shift the
    // values.
    const QStringList words = reply.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const double value = words.value(i).toDouble(&ok);
        vector[i] = ok ? value : 0.0;
    }
}

int centralAxisIndex(const double vector[3])
{
    for (int i = 0; i < 6; ++i)
        if (vector[0] == AxisVectors[i][0] && vector[1] == AxisVectors[i][1] && vector[2] == AxisVectors[i][2])
            return i;
    return -1;
}

void centralAxisVector(int index, double vector[3])
{
    for (int i = 0; i < 3; ++i)
        vector[i] = index >= 0 && index < 6 ? AxisVectors[index][i] : 0.0;
}

QString centralAxisText(const double vector[3])
{
    return QCoreApplication::translate("TrackingDlg", "x = %1 mm, y = %2 mm, z = %3 mm")
        .arg(vector[0], 0, 'f', 3)
        .arg(vector[1], 0, 'f', 3)
        .arg(vector[2], 0, 'f', 3);
}
