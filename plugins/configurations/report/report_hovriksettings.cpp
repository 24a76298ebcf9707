// [Hovrik settings]: the hand-held devices.
// For now its header line and the empty line that ends it; the section's
// lines come with a change of their own.

#include "exportconfiguration.h"

void ExportConfiguration::writeHovrikSettings()
{
    appendLine(QStringLiteral("[Hovrik settings]"));
    appendLine(QString());
}
