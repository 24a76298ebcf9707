/*
 * Adds two entries to the Settings menu, each tied to a dialog built at the same moment, and at
 * shutdown takes the body administration off the bus before the base shutdown runs. Both dialogs
 * get the module's input/output manager, the parent widget and the shared backend versions. Each
 * entry's action calls its dialog's parameterless update_and_exec, so every opening rereads the
 * controller.
 */
#include "trackingmodule.h"

#include "bodyadministrationdlg.h"
#include "menuorders.h"
#include "trackingdlg.h"

#include <QAction>

namespace {

const int TrackingPosition = 535;
const int BodyAdministrationPosition = 537;

}

QString TrackingSettingBodyAdminModule::moduleName()
{
    return tr("GUI Settings Tracking");
}

QString TrackingSettingBodyAdminModule::moduleVersion()
{
    // Three fixed numbers give the text "v2.2.5".
    return QStringLiteral("v%1.%2.%3").arg(2).arg(2).arg(5);
}

void TrackingSettingBodyAdminModule::buildGui()
{
    // The dialogs only read the versions; their constructors predate the
    // const handed out by the base.
    auto *backendVersions = const_cast<BackendVersions *>(versions());
    const QString settings = tr("&Settings");

    trackingDialog = new TrackingDlg(io(), parentWidget(), backendVersions, moduleVersion());
    QAction *tracking = newAction(tr("&Tracking"));
    const QString trackingHelp = tr("Change settings of the 6DOF standard bodies and the 3DOF markers and body "
                                    "administration");
    tracking->setStatusTip(trackingHelp);
    tracking->setWhatsThis(trackingHelp);
    // data() gives the raw dialog that connect needs; a trigger reruns the dialog's read and exec
    // each time.
    connect(tracking, &QAction::triggered, trackingDialog.data(), &TrackingDlg::update_and_exec);
    addEntry(tracking, TrackingPosition, settings, MenuOrder::Settings, trackingDialog, false);

    bodyAdministrationDialog = new BodyAdministrationDlg(io(), parentWidget(), backendVersions);
    QAction *bodies = newAction(tr("&Body administration"));
    bodies->setShortcut(QKeySequence(tr("F8")));
    bodies->setStatusTip(tr("Settings of all bodies"));
    bodies->setWhatsThis(tr("Settings of all bodies"));
    connect(bodies, &QAction::triggered, bodyAdministrationDialog.data(), &BodyAdministrationDlg::update_and_exec);
    addEntry(bodies, BodyAdministrationPosition, settings, MenuOrder::Settings, bodyAdministrationDialog, false);
}

void TrackingSettingBodyAdminModule::aboutToShutdown()
{
    // The QPointer is null once the dialog has been deleted, for example after the host released
    // the user interface, so only a living dialog is unregistered.
    if (bodyAdministrationDialog)
        bodyAdministrationDialog->unregisterMessageReceiver();
    // The base shutdown runs last, after the receiver is already gone.
    ModuleBase::aboutToShutdown();
}

#include "moc_trackingmodule.cpp"
