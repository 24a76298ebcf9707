/*
 * Registers the probekitext resources with Qt's resource system.
 */
#include "probekitextresources.h"

#include <QtGlobal>

void initProbekitextResources()
{
    Q_INIT_RESOURCE(probekitext);
}
