/*
 * Registers the compiled "rigidlearn" resource file with Qt's resource system.
 */
#include "rigidlearnresources.h"

#include <QtGlobal>

void initRigidlearnResources()
{
    Q_INIT_RESOURCE(rigidlearn);
}
