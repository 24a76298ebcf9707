/*
 * Builds the plugin's three dialogs and its status bar on the first menuEntries call and gives the
 * host four menu entries pointing at them. The widgets are held in QPointers, so each teardown
 * step can test whether a widget still exists. aboutToShutdown and releaseModuleGui detach the
 * dialogs from the bus, and deleteWidgets frees the widgets and resets the entries. The next
 * menuEntries call then builds everything again.
 */
#include "gyrofusionmodule.h"

#include "hybridbodycalibrationdlg.h"
#include "inertialcalibrationdlg.h"
#include "inertialsettingsdlg.h"
#include "inertialstatusbar.h"
#include "menuorders.h"

#include <QAction>

namespace {

void resetEntry(ModuleMenuEntry &entry)
{
    // Actions are children of the module, so without this delete every rebuild would leave the old
    // ones alive until the module dies.
    delete entry.action;
    entry = ModuleMenuEntry();
}

} // namespace

GyrofusionModule::GyrofusionModule() = default;

GyrofusionModule::~GyrofusionModule()
{
    // A module the host never kept still has its widgets.
    deleteWidgets();
}

QString GyrofusionModule::moduleName()
{
    return tr("GUI Inertial Tracking");
}

QString GyrofusionModule::moduleVersion()
{
    return QStringLiteral("v%1.%2.%3").arg(1).arg(3).arg(1);
}

QList<ModuleMenuEntry *> GyrofusionModule::menuEntries()
{
    // The list is non-empty only between a build and deleteWidgets, so repeated calls share one
    // set of widgets.
    if (!entries.isEmpty())
        return entries;
    // The dialogs take a non-const pointer, while versions() gives a const one.
    BackendVersions *backendVersions = const_cast<BackendVersions *>(versions());
    const auto makeAction = [this](ModuleMenuEntry &entry, const QString &text, const QString &tip) {
        // Parented to the module and stored in the entry, so resetEntry can delete it.
        QAction *action = new QAction(text, this);
        action->setStatusTip(tip);
        action->setWhatsThis(tip);
        entry.action = action;
        return action;
    };

    // Parented to the host's widget, which may delete it first; the QPointer then reads null and
    // deleteWidgets skips it.
    settingsDialog = new InertialSettingsDlg(io(), parentWidget(), backendVersions);
    settingsEntry.widget = settingsDialog.data();
    settingsEntry.menuTitle = tr("&Settings");
    settingsEntry.menuOrder = MenuOrder::Settings;
    settingsEntry.positionInMenu = 522;
    settingsEntry.enabledWhileMeasuring = 0;
    connect(makeAction(settingsEntry, tr("In&ertial Sensor"), tr("Change the Inertial Sensor settings")),
            &QAction::triggered, settingsDialog.data(), &InertialSettingsDlg::update_and_exec);

    hybridBodyDialog = new HybridBodyCalibrationDlg(io(), parentWidget(), backendVersions);
    hybridBodyEntry.widget = hybridBodyDialog.data();
    hybridBodyEntry.menuTitle = tr("&Calibration");
    hybridBodyEntry.menuOrder = MenuOrder::Calibration;
    hybridBodyEntry.positionInMenu = 720;
    hybridBodyEntry.enabledWhileMeasuring = 0;
    connect(makeAction(hybridBodyEntry, tr("&Hybrid Body"), tr("Calibrate a Hybrid Body")), &QAction::triggered,
            hybridBodyDialog.data(), &HybridBodyCalibrationDlg::update_and_exec);

    calibrationDialog = new InertialCalibrationDlg(io(), parentWidget(), backendVersions);
    sensorCalibrationEntry.widget = calibrationDialog.data();
    sensorCalibrationEntry.menuTitle = tr("&Calibration");
    sensorCalibrationEntry.menuOrder = MenuOrder::Calibration;
    sensorCalibrationEntry.positionInMenu = 420;
    sensorCalibrationEntry.enabledWhileMeasuring = 0;
    connect(makeAction(sensorCalibrationEntry, tr("In&ertial Sensor Calibration"), tr("Calibrate a inertial sensor")),
            &QAction::triggered, calibrationDialog.data(), &InertialCalibrationDlg::update_and_exec);

    statusBar = new InertialStatusBar(io(), parentWidget(), backendVersions);
    statusBarEntry.widget = statusBar.data();
    // The status bar gets no menu item and no action: it has an empty title, order and position
    // -1, and it is the only entry enabled while measuring.
    statusBarEntry.menuTitle.clear();
    statusBarEntry.menuOrder = -1;
    statusBarEntry.positionInMenu = -1;
    statusBarEntry.enabledWhileMeasuring = 1;

    entries = {&settingsEntry, &hybridBodyEntry, &sensorCalibrationEntry, &statusBarEntry};
    return entries;
}

void GyrofusionModule::aboutToShutdown()
{
    // Only the two dialogs that listen on the bus unregister; the status bar only stops its
    // timers.
    if (hybridBodyDialog)
        hybridBodyDialog->unregisterReceiver();
    if (settingsDialog)
        settingsDialog->unregister_receiver();
    if (statusBar)
        statusBar->stop_timers();
    ModuleBase::aboutToShutdown();
}

void GyrofusionModule::releaseModuleGui()
{
    // Nothing deleted may stay on the bus, also when the host skipped
    // aboutToShutdown.
    if (hybridBodyDialog)
        hybridBodyDialog->unregisterReceiver();
    if (settingsDialog)
        settingsDialog->unregister_receiver();
    // Unregistering comes first, so no deleted dialog stays registered.
    deleteWidgets();
    ModuleBase::releaseModuleGui();
}

void GyrofusionModule::deleteWidgets()
{
    // Deleting a null QPointer's target does nothing, so a widget already gone is skipped and a
    // second call is harmless.
    delete settingsDialog.data();
    delete hybridBodyDialog.data();
    delete calibrationDialog.data();
    delete statusBar.data();
    for (ModuleMenuEntry *entry : {&settingsEntry, &hybridBodyEntry, &sensorCalibrationEntry, &statusBarEntry})
        resetEntry(*entry);
    // An empty list makes the next menuEntries call rebuild.
    entries.clear();
}

#include "moc_gyrofusionmodule.cpp"
