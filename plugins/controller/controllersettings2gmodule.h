#ifndef MILVOR2_CONTROLLERSETTINGS2GMODULE_H
#define MILVOR2_CONTROLLERSETTINGS2GMODULE_H

// The controller plugin: one entry, "Co&ntroller" in "&Settings", disabled
// while measuring, that opens the controller settings dialog. The dialog is
// built with the entry, on the host's first menuEntries call.

#include "modulebase.h"

class ControllerSettings2GDialog;

class ControllerSettings2GModule : public ModuleBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)

public:
    QString moduleName() override;
    QString moduleVersion() override;

protected:
    void buildGui() override;
};

#endif
