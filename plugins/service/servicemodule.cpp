/*
 * Plugin entry for the service module: unless in observer mode it builds the logging dialog and
 * hangs it into the debug menu, and before the host shuts down it has the dialog stop logging and
 * save its preferences.
 */
#include "servicemodule.h"

#include "menuorders.h"
#include "servicemoduledlg.h"

#include <QAction>

namespace {
const int PositionInDebugMenu = 310;
}

ServiceModule::ServiceModule()
{
    registerModuleMetaTypes();
}

QString ServiceModule::moduleName()
{
    return tr("GUI Service");
}

QString ServiceModule::moduleVersion()
{
    // The dialog puts this text into its preferences folder, so a new version reads and writes
    // preferences in a folder of its own.
    return QStringLiteral("v%1.%2.%3").arg(1).arg(3).arg(16);
}

void ServiceModule::buildGui()
{
    if (observerMode())
        return;
    m_dialog = new ServiceModuleDlg(io(), parentWidget(), versions(), moduleVersion());
    QAction *open = newAction(tr("&Service"));
    open->setStatusTip(tr("Opens the Service Module dialog to start or stop the logging"));
    open->setWhatsThis(tr("Start or stop the logging"));
    connect(open, &QAction::triggered, m_dialog.data(), &ServiceModuleDlg::update_and_exec);
    addEntry(open, PositionInDebugMenu, tr("De&bug"), MenuOrder::Debug, m_dialog, false);
}

void ServiceModule::aboutToShutdown()
{
    // The pointer is null when buildGui made no dialog (observer mode) or the dialog is gone.
    if (m_dialog)
        m_dialog->shutdownLogging();
    ModuleBase::aboutToShutdown();
}

#include "moc_servicemodule.cpp"
