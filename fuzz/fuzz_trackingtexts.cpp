// The controller texts the tracking dialogs take apart: hovrik device
// slots, references of tools, fixed angles and the 5DOF central axis, and
// typed angles. Links trackingdialogs.

#include "bodyadmintexts.h"
#include "trackingtexts.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A reply value: at most 199 characters, NUL-terminated.
    QByteArray text(reinterpret_cast<const char *>(data), int(qMin<size_t>(size, 199)));
    text.truncate(int(qstrlen(text.constData())));
    const QString value = QString::fromLatin1(text);

    const HovrikDevice device = parseHovrikDevice(value);
    if (device.kind == HovrikDevice::Radio && device.serial.size() != 5)
        __builtin_trap();
    if (device.kind == HovrikDevice::SerialPort && !device.port.startsWith(QLatin1String("COM")))
        __builtin_trap();
    const QString reference = referenceIdText(value);
    if (!reference.isEmpty() && !reference.startsWith(QLatin1String("MR")))
        __builtin_trap();

    const FixedAngles angles = parseFixedAngles(value);
    for (float angle : angles.angle)
        angleText(angle);
    hasFixedAngle(value);
    const QString checked = checkedAngleText(value);
    bool ok = false;
    const double shown = checked.toDouble(&ok);
    if (!ok || shown < -20.0 || shown > 20.0)
        __builtin_trap();

    double axis[3];
    parseCentralAxis(value, axis);
    const int index = centralAxisIndex(axis);
    if (index < -1 || index > 5)
        __builtin_trap();
    centralAxisText(axis);
    return 0;
}
