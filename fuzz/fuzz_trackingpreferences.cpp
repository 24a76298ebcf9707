// The tracking settings' preferences file reader. Links trackingdialogs.

#include "fuzzsupport.h"
#include "trackingpreferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = writeScratchFile(data, size, "trackingsettings-preferences.xml");
    TrackingPreferences preferences;
    QString error;
    bool fileStays = false;
    readTrackingPreferences(path, &preferences, &error, &fileStays);
    // An unreadable file never leaves the fixed angle offered.
    if (!error.isEmpty() && preferences.fixedAngleVisible)
        __builtin_trap();
    // Only a refused file is held back from the writes.
    if (fileStays && error.isEmpty())
        __builtin_trap();
    return 0;
}
