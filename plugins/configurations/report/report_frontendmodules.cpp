// [Frontend modules (loaded)]: the modules named in the main program's
// version line; no controller query.

#include "exportconfiguration.h"

#include "reporttext.h"

void ExportConfiguration::writeFrontendModules()
{
    appendLine(QStringLiteral("[Frontend modules (loaded)]"));
    for (const QString &line : frontendModuleLines(frontendVersionInfo))
        appendLine(line);
    appendLine(QString());
}
