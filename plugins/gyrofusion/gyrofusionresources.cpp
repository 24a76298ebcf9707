/*
 * Registers the gyrofusionpictures resource bundle for the plugin's widgets.
 */
#include "gyrofusionresources.h"

#include <QtGlobal>

void initGyrofusionResources()
{
    Q_INIT_RESOURCE(gyrofusionpictures);
}
