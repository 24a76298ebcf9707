#ifndef MILVOR2_HOVRIK2GMODULE_H
#define MILVOR2_HOVRIK2GMODULE_H

// The hovrik plugin: "&Hovrik" in "&Settings" opens the Hovrik settings
// (disabled while measuring; not offered in observer mode), and the dock
// "Hovrik Display" with the devices' live data is shown and hidden from
// "&Display" / "&Hovrik".

#include "modulebase.h"

#include <QPointer>

class QDockWidget;

class Hovrik2GModule : public ModuleBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
public:
    Hovrik2GModule();

    QString moduleName() override;
    QString moduleVersion() override;
    // Ends the display's measurement registration.
    void aboutToShutdown() override;

protected:
    void buildGui() override;

private:
    QPointer<QDockWidget> m_dock;
};

#endif
