/*
 * Builds the plugin's GUI in the host window. Unless in observer mode, it adds a settings dialog
 * and a tip calibration dialog, each opened by a menu action that runs its update_and_exec. In
 * every mode it adds a dock holding the live readout, and the dock's toggle action becomes the
 * Display menu entry. On a model that offeredOnModel refuses, nothing is built. The dock is kept
 * in a guarded pointer so that aboutToShutdown can find the readout and unregister it from the
 * connection before the base class shuts down.
 */
#include "probekitmodule.h"

#include "menuorders.h"
#include "mtcalibrationdlg.h"
#include "mtreadout.h"
#include "mtsettingsdlg.h"
#include "probekittexts.h"

#include <QAction>
#include <QDockWidget>

namespace {
const int PositionInSettingsMenu = 660;
const int PositionInCalibrationMenu = 730;
// Above every separator of "&Display": after the menu's other groups.
const int PositionInDisplayMenu = 6600;
}

ProbekitModule::ProbekitModule() = default;

QString ProbekitModule::moduleName()
{
    return tr("GUI Vidavododiv Odav");
}

QString ProbekitModule::moduleVersion()
{
    // Yields "v1.3.6".
    return QStringLiteral("v%1.%2.%3").arg(1).arg(3).arg(6);
}

void ProbekitModule::buildGui()
{
    if (!Probekit::offeredOnModel(versions()))
        return;
    // The dialogs and the readout take a non-const pointer, so the const is cast away once for all
    // three.
    BackendVersions *v = const_cast<BackendVersions *>(versions());
    if (!observerMode()) {
        MtSettingsDlg *settings = new MtSettingsDlg(io(), parentWidget(), v);
        QAction *open = newAction(tr("&Vidavododiv Odav"));
        open->setStatusTip(tr("Open the Vidavododiv Odav settings dialog"));
        open->setWhatsThis(tr("Change the Vidavododiv Odav settings"));
        connect(open, &QAction::triggered, settings, &MtSettingsDlg::update_and_exec);
        addEntry(open, PositionInSettingsMenu, tr("&Settings"), MenuOrder::Settings, settings, false);

        MtCalibrationDlg *calibration = new MtCalibrationDlg(io(), parentWidget(), v);
        QAction *calibrate = newAction(tr("&Vidavododiv Odav"));
        calibrate->setStatusTip(tr("Open the Vidavododiv Odav tip calibration"));
        calibrate->setWhatsThis(tr("Perform Vidavododiv Odav tip calibration"));
        connect(calibrate, &QAction::triggered, calibration, &MtCalibrationDlg::update_and_exec);
        addEntry(calibrate, PositionInCalibrationMenu, tr("&Calibration"), MenuOrder::Calibration, calibration, false);
    }
    MtReadout *display = new MtReadout(io(), parentWidget(), v);
    m_dock = new QDockWidget(tr("Vidavododiv Odav Display"), parentWidget());
    m_dock->setWidget(display);
    QAction *toggle = m_dock->toggleViewAction();
    toggle->setText(tr("&Vidavododiv Odav"));
    toggle->setStatusTip(tr("Show the Vidavododiv Odav tracking data"));
    toggle->setWhatsThis(tr("Show the Vidavododiv Odav tracking data"));
    addEntry(toggle, PositionInDisplayMenu, tr("&Display"), MenuOrder::Display, m_dock, true);
}

void ProbekitModule::aboutToShutdown()
{
    // The guarded pointer is null when buildGui returned early or the dock is already gone, and
    // shutdown then skips the readout.
    if (m_dock)
        if (MtReadout *display = m_dock->findChild<MtReadout *>())
            display->unregisterRequester();
    ModuleBase::aboutToShutdown();
}

#include "moc_probekitmodule.cpp"
