#ifndef MILVOR2_READOUTMODULE_H
#define MILVOR2_READOUTMODULE_H

// The readout plugin: one dock "Data Display" holding the live data display,
// shown and hidden from "&Display" / "&Data" (F10), usable while measuring.

#include "modulebase.h"

#include <QPointer>

class QDockWidget;

class ReadoutModule : public ModuleBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
public:
    ReadoutModule();

    QString moduleName() override;
    QString moduleVersion() override;
    // Saves the display's preferences and ends its registration.
    void aboutToShutdown() override;

protected:
    void buildGui() override;

private:
    QPointer<QDockWidget> m_dock;
};

#endif
