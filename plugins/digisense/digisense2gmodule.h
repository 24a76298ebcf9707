#ifndef MILVOR2_DIGISENSE2GMODULE_H
#define MILVOR2_DIGISENSE2GMODULE_H

// The finger tracking plugin: the hand administration under "&Settings"
// (F4) and, opened on its custom calibration page, under "&Calibration";
// the hand data display dock under "&Display". Nothing on the compact
// controller model.

#include "modulebase.h"

#include <QPointer>

class DigisenseAdministrationDlg;
class QDockWidget;

class Digisense2GModule : public ModuleBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
public:
    Digisense2GModule();

    QString moduleName() override;
    QString moduleVersion() override;
    // Lets the display save its preferences and end its registration.
    void aboutToShutdown() override;

protected:
    void buildGui() override;

private:
    QPointer<DigisenseAdministrationDlg> m_dialog;
    QPointer<QDockWidget> m_dock;
};

#endif
