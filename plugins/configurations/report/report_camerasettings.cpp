// [Camera settings]: the settings of every camera.
// For now its header line and the empty line that ends it; the section's
// lines come with a change of their own.

#include "exportconfiguration.h"

void ExportConfiguration::writeCameraSettings()
{
    appendLine(QStringLiteral("[Camera settings]"));
    appendLine(QString());
}
