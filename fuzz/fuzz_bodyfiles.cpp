// Body calibration files: the check, both record readers and the readers of
// the attribute sections.

#include "bodycalfile.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = writeScratchFile(data, size, "standard b01.txt");
    const QString id = QStringLiteral("standard b01");

    BodyCalFile::isBodyCalibrationFile(path);
    oxa_body6dcal_type cal;
    clearBody6dcal(&cal);
    BodyCalFile::readScript(path, &cal);
    BodyCalFile::readNative(path, &cal);
    if (BodyCalFile::readBodyFile(path, &cal) == 0)
        BodyCalFile::targetTypeForLoading(BodyCalFile::typeText(id, path), cal);
    BodyCalFile::displayText(path, id);
    BodyCalFile::minStereoMarkers(path);
    BodyCalFile::tipResidual(path);
    return 0;
}
