/*
 * Registers one menu entry that opens the pulsebox dialog. buildGui creates the dialog once, up
 * front, and each trigger of the action runs update_and_exec on that same dialog.
 */
#include "pulseboxsettingsmodule.h"

#include "menuorders.h"
#include "pulseboxdialog.h"

#include <QAction>
#include <QKeySequence>

QString PulseboxSettingsModule::moduleName()
{
    return tr("GUI Pulsebox Settings");
}

QString PulseboxSettingsModule::moduleVersion()
{
    // Composes 'v1.2.3'.
    return QStringLiteral("v%1.%2.%3").arg(1).arg(2).arg(3);
}

void PulseboxSettingsModule::buildGui()
{
    auto dialog = new PulseboxDialog(io(), parentWidget(), versions());
    QAction *action = newAction(tr("&Pulsebox"));
    action->setStatusTip(tr("Change Pulsebox settings"));
    action->setWhatsThis(tr("Change Pulsebox settings"));
    action->setShortcut(QKeySequence(tr("Shift+F7")));
    connect(action, &QAction::triggered, dialog, &PulseboxDialog::update_and_exec);
    addEntry(action, 520, tr("&Settings"), MenuOrder::Settings, dialog, false);
}

#include "moc_pulseboxsettingsmodule.cpp"
