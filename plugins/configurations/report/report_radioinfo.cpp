// [OXA radio info]: the radio transceivers.
// For now its header line and the empty line that ends it; the section's
// lines come with a change of their own.

#include "exportconfiguration.h"

void ExportConfiguration::writeRadioInfo()
{
    appendLine(QStringLiteral("[OXA radio info]"));
    appendLine(QString());
}
