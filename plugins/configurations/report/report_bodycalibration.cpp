// [Body calibration]: the body calibration.
// For now its header line and the empty line that ends it; the section's
// lines come with a change of their own.

#include "exportconfiguration.h"

void ExportConfiguration::writeBodyCalibration()
{
    appendLine(QStringLiteral("[Body calibration]"));
    appendLine(QString());
}
