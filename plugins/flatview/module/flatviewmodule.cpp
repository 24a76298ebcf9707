#include "flatviewmodule.h"

#include "menuorders.h"
#include "monitormodemaster.h"
#include "monitormodewindow.h"
#include "startreflexscanwidget.h"

#include <QAction>

void FlatviewModule::buildGui()
{
    // The host hands the versions out read-only; the shared dialogs take
    // them as they always did.
    auto versions = const_cast<BackendVersions *>(this->versions());
    if (!observerMode()) {
        m_scanWidget = new StartReflexScanWidget(io(), versions, parentWidget());
        addEntry(m_scanWidget->startReflexScanAction(), 410, tr("&Calibration"), MenuOrder::Calibration, m_scanWidget,
                 true);
    }
    // Owned first, so that it goes before the entry's dock and action, which
    // it deletes itself.
    m_master = own(new MonitorModeMaster(io(), parentWidget(), versions, m_scanWidget, moduleVersion()));
    addEntry(m_master->moduleAction(), 520, tr("&Display"), MenuOrder::Display, m_master->mostActiveDock(), true);
    m_master->updateMonitor();
}

void FlatviewModule::aboutToShutdown()
{
    if (m_master) {
        m_master->leaveEditModeAtShutdown();
        m_master->shutdownMonitor();
    }
    ModuleBase::aboutToShutdown();
}

#include "moc_flatviewmodule.cpp"
