/*
 * Adds the point measurement dialog to the host program. buildGui creates one dialog and a Tools
 * menu action that opens it through update_and_exec, unless the program runs in observer mode or
 * Probekit::offeredOnModel refuses the backend versions. aboutToShutdown ends the dialog's
 * start/stop registration before the base shutdown runs.
 */
#include "measuremodule.h"

#include "measuredialog.h"
#include "menuorders.h"
#include "probekittexts.h"

#include <QAction>

namespace {
const int PositionInToolsMenu = 210;
}

QString MeasureModule::moduleName()
{
    return tr("GUI Vidavododiv Odav demo");
}

QString MeasureModule::moduleVersion()
{
    return QStringLiteral("v%1.%2.%3").arg(1).arg(2).arg(2);
}

void MeasureModule::buildGui()
{
    if (observerMode() || !Probekit::offeredOnModel(versions()))
        return;
    m_dialog = new MeasureDialog(io(), parentWidget(), const_cast<BackendVersions *>(versions()));
    QAction *open = newAction(tr("&Vidavododiv Odav demo"));
    open->setStatusTip(tr("Open the Vidavododiv Odav dialog"));
    open->setWhatsThis(tr("Perform the point collecting by using Vidavododiv Odav"));
    connect(open, &QAction::triggered, m_dialog.data(), &MeasureDialog::update_and_exec);
    addEntry(open, PositionInToolsMenu, tr("&Tools"), MenuOrder::Tools, m_dialog, false);
}

void MeasureModule::aboutToShutdown()
{
    // m_dialog is null when buildGui returned early or the dialog has already been deleted.
    if (m_dialog)
        m_dialog->unregisterRequester();
    ModuleBase::aboutToShutdown();
}

#include "moc_measuremodule.cpp"
