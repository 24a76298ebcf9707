#ifndef MILVOR2_PULSEBOXSETTINGSMODULE_H
#define MILVOR2_PULSEBOXSETTINGSMODULE_H

// The pulsebox plugin: one entry, "&Pulsebox" (Shift+F7) in "&Settings",
// that opens the sync card dialog. Offered on every controller and in
// observer mode too; the dialog tells when there is no card.

#include "modulebase.h"

class PulseboxDialog;

class PulseboxSettingsModule : public ModuleBase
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
