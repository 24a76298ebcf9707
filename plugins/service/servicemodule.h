#ifndef MILVOR2_SERVICEMODULE_H
#define MILVOR2_SERVICEMODULE_H

// The service plugin: "De&bug" / "&Service" opens the dialog that records
// the controller's log output. The host loads it only with MENUE/SHOW_SERVICE
// set (its name contains "GUI Service"); in observer mode it offers nothing.

#include "modulebase.h"

#include <QPointer>

class ServiceModuleDlg;

class ServiceModule : public ModuleBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
public:
    ServiceModule();

    QString moduleName() override;
    QString moduleVersion() override;
    // Stops logging and writes the preferences while the connection works.
    void aboutToShutdown() override;

protected:
    void buildGui() override;

private:
    QPointer<ServiceModuleDlg> m_dialog;
};

#endif
