// The preferences file reader.

#include "fuzzsupport.h"
#include "preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The fuzzed bytes are written to disk as the whole preferences file.
    const QString path = writeScratchFile(data, size, "current-preferences.xml");
    Preferences prefs;
    int warnings = 0;
    // The reader's warnings are only counted, and the count is never checked.
    readPreferences(prefs, path, path + ".missing", [&warnings](const QString &, const QString &) { ++warnings; });
    return 0;
}
