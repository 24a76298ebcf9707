#ifndef MILVOR2_CAMERASETTINGSMODULE_H
#define MILVOR2_CAMERASETTINGSMODULE_H

// The cameras plugin: one entry, "C&ameras" in "&Settings", that opens the
// camera settings dialog. The dialog is built with the entry, on the host's
// first menuEntries call, and registers its receiver for the main program's
// start-up message then.

#include "modulebase.h"

class CameraSettingsDlg;

class CameraSettingsModule : public ModuleBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)

public:
    QString moduleName() override;
    QString moduleVersion() override;
    void aboutToShutdown() override;

protected:
    void buildGui() override;

private:
    // The entry's widget; deleted by the base in releaseModuleGui.
    QPointer<CameraSettingsDlg> m_dialog;
};

#endif
