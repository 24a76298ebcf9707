// [Room calibration]: the room calibration.
// For now its header line and the empty line that ends it; the section's
// lines come with a change of their own.

#include "exportconfiguration.h"

void ExportConfiguration::writeSpacelearnSettings()
{
    appendLine(QStringLiteral("[Room calibration]"));
    appendLine(QString());
}
