/*
 * Plugin module that puts the live data display into a dock and hooks the dock's show/hide action
 * into the Display menu. buildGui creates the Readout widget and the dock together.
 * aboutToShutdown lets the display finish before the base class shuts the module down.
 */
#include "readoutmodule.h"

#include "menuorders.h"
#include "readout.h"

#include <QAction>
#include <QDockWidget>

namespace {
// The sort key of the entry within the Display menu.
const int PositionInDisplayMenu = 5400;
}

ReadoutModule::ReadoutModule()
{
    registerModuleMetaTypes();
}

QString ReadoutModule::moduleName()
{
    return tr("GUI Data Display");
}

QString ReadoutModule::moduleVersion()
{
    // Yields "v2.2.2"; the same string is handed to the display.
    return QStringLiteral("v%1.%2.%3").arg(2).arg(2).arg(2);
}

void ReadoutModule::buildGui()
{
    // The filter dialog the table opens may change the controller's filter
    // settings; it takes the versions as the host handed them.
    BackendVersions *versions = const_cast<BackendVersions *>(ModuleBase::versions());
    // setWidget reparents the display to the dock, so the dock owns it.
    Readout *display = new Readout(io(), parentWidget(), versions, moduleVersion());
    m_dock = new QDockWidget(tr("Data Display"), parentWidget());
    m_dock->setWidget(display);

    QAction *toggle = m_dock->toggleViewAction();
    toggle->setText(tr("&Data"));
    toggle->setShortcut(QKeySequence(QStringLiteral("F10")));
    const QString help = tr("Show tracking data of the 6DOF standard bodies and the 3DOF markers");
    toggle->setStatusTip(help);
    toggle->setWhatsThis(help);
    addEntry(toggle, PositionInDisplayMenu, tr("&Display"), MenuOrder::Display, m_dock, true);
}

void ReadoutModule::aboutToShutdown()
{
    // m_dock is a QPointer, so it reads null if the dock was already deleted. findChild searches
    // the dock's whole subtree for the display.
    if (m_dock)
        if (Readout *display = m_dock->findChild<Readout *>())
            display->prepareShutdown();
    // The display finishes first, while the module is still registered.
    ModuleBase::aboutToShutdown();
}

#include "moc_readoutmodule.cpp"
