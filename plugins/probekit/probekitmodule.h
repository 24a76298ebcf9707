#ifndef MILVOR2_PROBEKITMODULE_H
#define MILVOR2_PROBEKITMODULE_H

// The vidavododiv odav plugin: the settings dialog ("&Settings"), the tip
// calibration ("&Calibration") and the dock with the live tool data
// ("&Display"); in observer mode only the dock. On the compact controller
// model it offers nothing unless the controller software is above 2.9.3.

#include "modulebase.h"

#include <QPointer>

class QDockWidget;

class ProbekitModule : public ModuleBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
public:
    ProbekitModule();

    QString moduleName() override;
    QString moduleVersion() override;
    void aboutToShutdown() override;

protected:
    void buildGui() override;

private:
    QPointer<QDockWidget> m_dock;
};

#endif
