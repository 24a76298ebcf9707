#ifndef MILVOR2_NETWORK_NETWORKSETTINGS2GMODULE_H
#define MILVOR2_NETWORK_NETWORKSETTINGS2GMODULE_H

// The network plugin: "&Output" in "&Settings" opens the output settings
// dialog. The dialog is built with the menu entry, so routing that the
// controller has switched on starts with the program.

#include "modulebase.h"

#include <QPointer>

class NetworkDialog;

class NetworkSettings2GModule : public ModuleBase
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
    QPointer<NetworkDialog> m_dialog;
};

#endif
