// [Network informations]: the controller's network.
// For now its header line and the empty line that ends it; the section's
// lines come with a change of their own.

#include "exportconfiguration.h"

void ExportConfiguration::writeNetworkInformations()
{
    appendLine(QStringLiteral("[Network informations]"));
    appendLine(QString());
}
