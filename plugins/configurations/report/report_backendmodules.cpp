// [Backend modules (loaded)]: the controller's loaded modules.
// For now its header line and the empty line that ends it; the section's
// lines come with a change of their own.

#include "exportconfiguration.h"

void ExportConfiguration::writeBackendModules()
{
    appendLine(QStringLiteral("[Backend modules (loaded)]"));
    appendLine(QString());
}
