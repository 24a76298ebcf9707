// [Tracking settings]: the tracking options.
// For now its header line and the empty line that ends it; the section's
// lines come with a change of their own.

#include "exportconfiguration.h"

void ExportConfiguration::writeTrackingSettings()
{
    appendLine(QStringLiteral("[Tracking settings]"));
    appendLine(QString());
}
