/*
 * Plugin entry for the room calibration. Unless the program is in observer mode, it builds the
 * calibration dialog and its F5 menu action. On shutdown it takes the progress dialog's receiver
 * off the bus before the base class shuts down. m_dialog is a QPointer, so a dialog already
 * deleted with its menu entry is skipped.
 */
#include "spacelearnmodule.h"

#include "menuorders.h"
#include "roomcalibrationdialog.h"
#include "roomcalibrationprogressdlg.h"

#include <QAction>

SpacelearnModule::SpacelearnModule() = default;

void SpacelearnModule::aboutToShutdown()
{
    // The progress dialog's receiver leaves the bus while the connection
    // still works.
    if (m_dialog)
        m_dialog->progressDialog()->releaseReceiver();
    ModuleBase::aboutToShutdown();
}

QString SpacelearnModule::moduleName()
{
    return tr("GUI Room Calibration");
}

QString SpacelearnModule::moduleVersion()
{
    // Gives "v1.4.0".
    return QStringLiteral("v%1.%2.%3").arg(1).arg(4).arg(0);
}

void SpacelearnModule::buildGui()
{
    // In observer mode m_dialog stays null, so aboutToShutdown has no receiver to release.
    if (observerMode())
        return;
    // versions() is const here, but the dialog takes a non-const pointer.
    m_dialog = new RoomCalibrationDialog(io(), parentWidget(), const_cast<BackendVersions *>(versions()));
    QAction *action = newAction(tr("&Room"));
    action->setShortcut(QKeySequence(QStringLiteral("F5")));
    action->setStatusTip(tr("Perform a new room calibration"));
    action->setWhatsThis(tr("Perform a new room calibration"));
    connect(action, &QAction::triggered, m_dialog, &RoomCalibrationDialog::update_and_exec);
    addEntry(action, 540, tr("&Calibration"), MenuOrder::Calibration, m_dialog, false);
}

#include "moc_spacelearnmodule.cpp"
