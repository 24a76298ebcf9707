/*
 * Plugin entry point for the camera settings dialog. buildGui creates the dialog, which registers
 * its message receiver as it is built, and a "C&ameras" action with F7 under Settings that rereads
 * the dialog's contents and opens it. Shutdown unregisters the receiver before the base class
 * runs.
 */
#include "camerasettingsmodule.h"

#include "camerasettingsdlg.h"
#include "menuorders.h"

#include <QAction>
#include <QKeySequence>

QString CameraSettingsModule::moduleName()
{
    return tr("GUI Camera Settings");
}

QString CameraSettingsModule::moduleVersion()
{
    return QStringLiteral("v%1.%2.%3").arg(1).arg(9).arg(4);
}

void CameraSettingsModule::aboutToShutdown()
{
    // The QPointer is null once the dialog is gone, and then there is nothing to unregister.
    if (m_dialog)
        m_dialog->unregisterMessageReceiver();
    ModuleBase::aboutToShutdown();
}

void CameraSettingsModule::buildGui()
{
    // The dialog reads the versions only; the pages take them as they are.
    m_dialog = new CameraSettingsDlg(io(), parentWidget(), const_cast<BackendVersions *>(versions()));
    QAction *action = newAction(tr("C&ameras"));
    action->setShortcut(QKeySequence(tr("F7")));
    action->setStatusTip(tr("Change camera settings"));
    action->setWhatsThis(tr("Change camera settings"));
    connect(action, &QAction::triggered, m_dialog.data(), &CameraSettingsDlg::update_and_exec);
    addEntry(action, 510, tr("&Settings"), MenuOrder::Settings, m_dialog.data(), false);
}

#include "moc_camerasettingsmodule.cpp"
