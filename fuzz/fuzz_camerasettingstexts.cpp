// The camera settings dialog's readings of controller replies and table
// cells: tab titles from camera identity replies, missing camera values,
// sync group cells. Input: one reply, value or cell text.

#include "camerasettingstexts.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromLatin1(reinterpret_cast<const char *>(data), int(size));
    CameraSettingsTexts::tabTitle(text, int(size % 100));
    QString type;
    QString serial;
    CameraSettingsTexts::missingCamera(text, &type, &serial);
    CameraSettingsTexts::syncGroup(text);
    return 0;
}
