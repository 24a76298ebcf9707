// [Room adjustments]: the room adjustments.
// For now its header line and the empty line that ends it; the section's
// lines come with a change of their own.

#include "exportconfiguration.h"

void ExportConfiguration::writeSpacealignSettings()
{
    appendLine(QStringLiteral("[Room adjustments]"));
    appendLine(QString());
}
