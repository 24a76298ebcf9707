/*
 * Gives the plugin its name and version and, unless the backend reports the model checked in
 * buildGui, builds the cascaded system dialog and one settings menu action that opens it.
 */
#include "chainrigmodule.h"

#include "backendversions.h"
#include "cascadedsettingsdlg.h"
#include "menuorders.h"

#include <QAction>

QString ChainrigModule::moduleName()
{
    return tr("GUI Cascaded System");
}

QString ChainrigModule::moduleVersion()
{
    return QStringLiteral("v%1.%2.%3").arg(1).arg(0).arg(7);
}

void ChainrigModule::buildGui()
{
    // Without a versions object the model check is skipped and the dialog is built anyway.
    if (versions() && versions()->model == QLatin1String("ZENTIQ"))
        return;
    // The dialog reads the versions only.
    m_dialog = new CascadedSettingsDlg(io(), parentWidget(), const_cast<BackendVersions *>(versions()));
    QAction *action = newAction(tr("&Cascaded System"));
    action->setStatusTip(tr("Open the Cascaded System settings dialog"));
    action->setWhatsThis(tr("Cascaded System settings"));
    connect(action, &QAction::triggered, m_dialog.data(), &CascadedSettingsDlg::update_and_exec);
    addEntry(action, 750, tr("&Settings"), MenuOrder::Settings, m_dialog.data(), false);
}

#include "moc_chainrigmodule.cpp"
