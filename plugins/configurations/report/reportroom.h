#ifndef MILVOR2_REPORTROOM_H
#define MILVOR2_REPORTROOM_H

// Cell forms of the room calibration and room adjustment tables.

#include <QString>

// "c" and the camera number with at least two digits: c01, c12, c105.
inline QString cameraLabel(int camera)
{
    return QStringLiteral("c%1").arg(camera, 2, 10, QLatin1Char('0'));
}

// Padded with blanks on the right to width and cut there.
inline QString cutCell(const QString &text, int width)
{
    return text.leftJustified(width, QLatin1Char(' '), true);
}

// A number the controller sent as a double: the shorter of fixed and
// exponent notation, 6 significant digits, no trailing zeros.
inline QString reportDouble(double value)
{
    return QString::number(value, 'g', 6);
}

#endif
