// [Inertial settings]: the inertial sensors.
// For now its header line and the empty line that ends it; the section's
// lines come with a change of their own.

#include "exportconfiguration.h"

void ExportConfiguration::writeInertialSettings()
{
    appendLine(QStringLiteral("[Inertial settings]"));
    appendLine(QString());
}
