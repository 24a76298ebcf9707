/*
 * Adds the body adjustment dialog to the host. buildGui creates the dialog and a Shift+F6 action
 * that refreshes and runs it, then registers both under "&Calibration". aboutToShutdown stops the
 * dialog, if it still exists, before the base class shuts down.
 */
#include "bodyadjustmentmodule.h"

#include "bodyadjustmentdialog.h"
#include "menuorders.h"

#include <QAction>

BodyAdjustmentModule::BodyAdjustmentModule() = default;

void BodyAdjustmentModule::aboutToShutdown()
{
    if (m_dialog)
        m_dialog->stopForShutdown();
    ModuleBase::aboutToShutdown();
}

QString BodyAdjustmentModule::moduleName()
{
    return tr("GUI Body Adjustment");
}

QString BodyAdjustmentModule::moduleVersion()
{
    // Gives "v3.1.4".
    return QStringLiteral("v%1.%2.%3").arg(3).arg(1).arg(4);
}

void BodyAdjustmentModule::buildGui()
{
    m_dialog = new BodyAdjustmentDialog(io(), parentWidget(), versions());
    QAction *action = newAction(tr("Body &adjustment"));
    action->setShortcut(QKeySequence(tr("Shift+F6")));
    action->setStatusTip(tr("Perform the body adjustment"));
    action->setWhatsThis(tr("Adjust the body coordinate system"));
    connect(action, &QAction::triggered, m_dialog.data(), &BodyAdjustmentDialog::update_and_exec);
    addEntry(action, 680, tr("&Calibration"), MenuOrder::Calibration, m_dialog, false);
}

#include "moc_bodyadjustmentmodule.cpp"
