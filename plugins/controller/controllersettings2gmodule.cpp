/*
 * The controller plugin: it gives its name, the version "v2.1.0", and in buildGui one menu action.
 * buildGui creates the settings dialog right away with the host's IO manager, parent widget and
 * backend versions. The action's trigger runs the dialog's update_and_exec, which refreshes the
 * dialog and shows it modally.
 */
#include "controllersettings2gmodule.h"

#include "controllersettings2gdialog.h"
#include "menuorders.h"

#include <QAction>

QString ControllerSettings2GModule::moduleName()
{
    return tr("GUI Settings Controller");
}

QString ControllerSettings2GModule::moduleVersion()
{
    return QStringLiteral("v%1.%2.%3").arg(2).arg(1).arg(0);
}

void ControllerSettings2GModule::buildGui()
{
    // The dialog reads the versions only; the pages take them as they are.
    auto dialog = new ControllerSettings2GDialog(io(), parentWidget(), const_cast<BackendVersions *>(versions()));
    QAction *action = newAction(tr("Co&ntroller"));
    action->setStatusTip(tr("Change settings of the Controller"));
    action->setWhatsThis(tr("Change settings of the Controller"));
    connect(action, &QAction::triggered, dialog, &ControllerSettings2GDialog::update_and_exec);
    addEntry(action, 730, tr("&Settings"), MenuOrder::Settings, dialog, false);
}

#include "moc_controllersettings2gmodule.cpp"
