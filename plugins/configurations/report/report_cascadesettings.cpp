// [Cascaded System]: the cascaded controllers.
// For now its header line and the empty line that ends it; the section's
// lines come with a change of their own.

#include "exportconfiguration.h"

void ExportConfiguration::writeCascadeSettings()
{
    appendLine(QStringLiteral("[Cascaded System]"));
    appendLine(QString());
}
