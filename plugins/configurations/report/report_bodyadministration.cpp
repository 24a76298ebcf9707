// [Body Administration]: the bodies of every type.
// For now its header line and the empty line that ends it; the section's
// lines come with a change of their own.

#include "exportconfiguration.h"

void ExportConfiguration::writeBodyAdministration()
{
    appendLine(QStringLiteral("[Body Administration]"));
    appendLine(QString());
}
