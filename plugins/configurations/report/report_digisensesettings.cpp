// [Digisense settings]: finger tracking.
// For now its header line and the empty line that ends it; the section's
// lines come with a change of their own.

#include "exportconfiguration.h"

void ExportConfiguration::writeDigisenseSettings()
{
    appendLine(QStringLiteral("[Digisense settings]"));
    appendLine(QString());
}
