/*
 * Registers the configurations plugin. Outside observer mode it builds a single configurations
 * dialog and a menu action whose trigger reloads the dialog's table and then opens it. At
 * shutdown, the dialog's report receiver leaves the bus before the base class shuts the module
 * down.
 */
#include "configurationsmodule.h"

#include "changeconfigurationdlg.h"
#include "menuorders.h"

#include <QAction>

ConfigurationsModule::ConfigurationsModule() = default;

void ConfigurationsModule::aboutToShutdown()
{
    // The report's receiver keeps the start-up messages for every report;
    // it leaves the bus while the connection still works.
    if (m_dialog)
        m_dialog->unregisterReceiver();
    ModuleBase::aboutToShutdown();
}

QString ConfigurationsModule::moduleName()
{
    return tr("GUI Settings Configuration");
}

QString ConfigurationsModule::moduleVersion()
{
    return QStringLiteral("v%1.%2.%3").arg(1).arg(7).arg(0);
}

void ConfigurationsModule::buildGui()
{
    // In observer mode no dialog is built, so m_dialog stays null and aboutToShutdown skips it.
    if (observerMode())
        return;
    // versions() hands out a const pointer while the dialog takes a non-const one.
    m_dialog = new ChangeConfigurationDlg(io(), const_cast<BackendVersions *>(versions()), parentWidget());
    QAction *action = newAction(tr("&Configurations"));
    action->setStatusTip(tr("Change active configuration or add new configurations"));
    action->setWhatsThis(tr("Change active configuration or add new configurations"));
    // Every opening goes through update_and_exec, so the table is reloaded from the controller
    // before the dialog shows.
    connect(action, &QAction::triggered, m_dialog, &ChangeConfigurationDlg::update_and_exec);
    addEntry(action, 360, tr("&Milvor2"), MenuOrder::Milvor2, m_dialog, false);
}

#include "moc_configurationsmodule.cpp"
