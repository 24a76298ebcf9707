// [Vidavododiv Odav settings]: the vidavododiv odavs.
// For now its header line and the empty line that ends it; the section's
// lines come with a change of their own.

#include "exportconfiguration.h"

void ExportConfiguration::writeProbekitSettings()
{
    appendLine(QStringLiteral("[Vidavododiv Odav settings]"));
    appendLine(QString());
}
