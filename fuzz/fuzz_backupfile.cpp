// Full backup files: the strict element readers and the check of the values
// a restore would send.

#include "fullbackup.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = writeScratchFile(data, size, "backup.xml");
    BackendVersions versions;
    FullBackup backup(nullptr, &versions);
    if (backup.readFromFile(path)) {
        backup.checkValues();
        backup.isCompatible();
    }
    return 0;
}
