// The tracking settings' preferences file reader. Links trackingdialogs.

#include "fuzzsupport.h"
#include "trackingpreferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = writeScratchFile(data, size, "trackingsettings-preferences.xml");
    TrackingPreferences preferences;
    QString error;
    readTrackingPreferences(path, &preferences, &error);
    // An unreadable file never leaves the fixed angle offered.
    if (!error.isEmpty() && preferences.fixedAngleVisible)
        __builtin_trap();
    return 0;
}
