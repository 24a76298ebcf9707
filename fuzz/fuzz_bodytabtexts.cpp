// The controller texts the body tables take apart: inertial sensor texts
// (model, device), quoted descriptions and filter preset names.
// Links bodyadmintabs (and filterdialog).

#include "bodyrecords.h"
#include "trackingsupport.h"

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

    const QString model = sensorModel(value);
    const QString device = sensorDeviceId(value);
    if (model.size() > value.size() || device.size() > value.size() || device.contains(QLatin1Char('\'')))
        __builtin_trap();
    const QString description = tracking::withoutDoubleQuotes(text.constData());
    if (description.contains(QLatin1Char('"')))
        __builtin_trap();
    BodyRowRecord row;
    row.calibrated = !value.isEmpty();
    row.inertialSensor = value;
    row.targetLibrary = description;
    calibrationTextOf(row);
    customFilterText(tracking::isHybridPreset(value), 0.5, 0.0335, description);
    return 0;
}
