// [Controller settings]: the controller's own settings.
// For now its header line and the empty line that ends it; the section's
// lines come with a change of their own.

#include "exportconfiguration.h"

void ExportConfiguration::writeControllerSettings()
{
    appendLine(QStringLiteral("[Controller settings]"));
    appendLine(QString());
}
