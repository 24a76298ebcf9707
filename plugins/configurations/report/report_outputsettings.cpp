// [Output settings]: the output channels.
// For now its header line and the empty line that ends it; the section's
// lines come with a change of their own.

#include "exportconfiguration.h"

void ExportConfiguration::writeOutputSettings()
{
    appendLine(QStringLiteral("[Output settings]"));
    appendLine(QString());
}
