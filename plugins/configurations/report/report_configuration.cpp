// [Configuration]: the configurations stored on the controller (queryConfigurations).
// For now its header line and the empty line that ends it; the section's
// lines come with a change of their own.

#include "exportconfiguration.h"

void ExportConfiguration::writeConfiguration()
{
    appendLine(QStringLiteral("[Configuration]"));
    appendLine(QString());
}
