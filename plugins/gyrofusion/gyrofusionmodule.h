#ifndef MILVOR2_GYROFUSIONMODULE_H
#define MILVOR2_GYROFUSIONMODULE_H

// The sensor fusion plugin: "In&ertial Sensor" in "&Settings" opens the
// inertial settings, "&Hybrid Body" and "In&ertial Sensor Calibration" in
// "&Calibration" the two calibrations (all three off while measuring), and
// the inertial status bar is a tool bar of the main window.
//
// Unlike the base, the module builds its widgets again on a menuEntries call
// after releaseModuleGui; it keeps them itself, so the base owns nothing.

#include "modulebase.h"
#include "modulemenuentry.h"

#include <QPointer>

class HybridBodyCalibrationDlg;
class InertialCalibrationDlg;
class InertialSettingsDlg;
class InertialStatusBar;

class GyrofusionModule : public ModuleBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
public:
    GyrofusionModule();
    ~GyrofusionModule() override;

    void aboutToShutdown() override;
    void releaseModuleGui() override;
    QString moduleName() override;
    QString moduleVersion() override;
    QList<ModuleMenuEntry *> menuEntries() override;

private:
    void deleteWidgets();

    QList<ModuleMenuEntry *> entries;
    ModuleMenuEntry settingsEntry;
    ModuleMenuEntry hybridBodyEntry;
    ModuleMenuEntry sensorCalibrationEntry;
    ModuleMenuEntry statusBarEntry;
    QPointer<InertialSettingsDlg> settingsDialog;
    QPointer<HybridBodyCalibrationDlg> hybridBodyDialog;
    QPointer<InertialCalibrationDlg> calibrationDialog;
    QPointer<InertialStatusBar> statusBar;
};

#endif
