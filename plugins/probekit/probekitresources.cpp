/*
 * Registers the probekit resource file with Qt's resource system.
 */
#include "probekitresources.h"

#include <QtGlobal>

void initProbekitResources()
{
    Q_INIT_RESOURCE(probekit);
}
