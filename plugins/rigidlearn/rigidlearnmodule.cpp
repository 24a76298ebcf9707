/*
 * Plugs the body calibration into the program: buildGui creates one body calibration dialog for
 * the module's lifetime and a menu action that opens it, and aboutToShutdown takes the dialog's
 * bus receiver off the bus before the base class shuts down.
 */
#include "rigidlearnmodule.h"

#include "bodycalibrationdlg.h"
#include "busnames.h"
#include "iomanager.h"
#include "menuorders.h"
#include "rigidlearnmessagereceiver.h"

#include <QAction>
#include <QKeySequence>

void RigidlearnModule::aboutToShutdown()
{
    // The QPointer is null when buildGui returned early in observer mode or the dialog was
    // destroyed, and nothing is unregistered then.
    if (m_dialog && io())
        io()->unregisterReceiver(BusTarget::RigidlearnModule, m_dialog->receiver());
    ModuleBase::aboutToShutdown();
}

QString RigidlearnModule::moduleName()
{
    return tr("GUI Body Calibration");
}

QString RigidlearnModule::moduleVersion()
{
    // Gives "v2.4.6".
    return QStringLiteral("v%1.%2.%3").arg(2).arg(4).arg(6);
}

void RigidlearnModule::buildGui()
{
    if (observerMode())
        return;
    // The dialogs of the calibration runs take the versions as they are
    // handed around; none of them changes the record.
    m_dialog = new BodyCalibrationDlg(io(), parentWidget(), const_cast<BackendVersions *>(versions()));
    QAction *action = newAction(tr("&Body"));
    action->setShortcut(QKeySequence(tr("F6")));
    action->setStatusTip(tr("Perform the calibrations of 6DOF rigid bodies"));
    action->setWhatsThis(tr("Perform the calibrations of 6DOF rigid bodies"));
    // Each trigger calls update_and_exec on the same dialog, so it is not rebuilt per click.
    connect(action, &QAction::triggered, m_dialog.data(), &BodyCalibrationDlg::update_and_exec);
    addEntry(action, 610, tr("&Calibration"), MenuOrder::Calibration, m_dialog.data(), false);
}

#include "moc_rigidlearnmodule.cpp"
