// [Pulsebox settings]: the sync card.
// For now its header line and the empty line that ends it; the section's
// lines come with a change of their own.

#include "exportconfiguration.h"

void ExportConfiguration::writePulseboxSettings()
{
    appendLine(QStringLiteral("[Pulsebox settings]"));
    appendLine(QString());
}
