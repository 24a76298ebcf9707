#ifndef MILVOR2_HOSTPROPERTIES_H
#define MILVOR2_HOSTPROPERTIES_H

// What the plugin host does to a module it loaded, before it asks for the
// menu entries: the four properties, in the host's order.

#include "backendversions.h"
#include "iomanager.h"
#include "moduleinterface.h"

#include <QVariant>
#include <QWidget>

inline void setHostProperties(ModuleInterface *module, IOManager *io, QWidget *window, BackendVersions *versions,
                              bool observer)
{
    module->setModuleProperty("CommandManager", QVariant::fromValue<IOManager *>(io));
    module->setModuleProperty("ModuleParent", QVariant::fromValue<QWidget *>(window));
    module->setModuleProperty("BackendVersions", QVariant::fromValue<BackendVersions *>(versions));
    module->setModuleProperty("ObserverMode", observer);
}

#endif
