#ifndef MILVOR2_MOXUPDATEMODULE_H
#define MILVOR2_MOXUPDATEMODULE_H

// The controller update plugin: "Wh&at's New?" in "&About" and "&Controller
// update" in "&Tools" (observer mode: What's New alone). When its entries
// are built it decides once what opens by itself after start-up: the
// update wizard when an update is pending, else the what's new dialog, and
// the warning about a controller on its DHCP fallback address.

#include "modulebase.h"

class MoxUpdateWizard;
class NewFeatureDialog;

class MoxUpdateModule : public ModuleBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)

public:
    QString moduleName() override { return tr("GUI Controller Update"); }
    QString moduleVersion() override { return QStringLiteral("v%1.%2.%3").arg(1).arg(1).arg(9); }
    void aboutToShutdown() override;

    // No controller update pending (nothing to offer, the ZENTIQ window
    // 2.7.0 to 2.8.0, or every controller current).
    bool controllersUpToDate();
    // False only when "system net" is "dhcp" and the controller's address
    // is 192.168.0.1.
    bool checkControllerNetwork();

protected:
    void buildGui() override;

private:
    MoxUpdateWizard *m_wizard = nullptr;
    NewFeatureDialog *m_newFeatureDialog = nullptr;
};

#endif
