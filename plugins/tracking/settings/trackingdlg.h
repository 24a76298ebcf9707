#ifndef MILVOR2_TRACKINGDLG_H
#define MILVOR2_TRACKINGDLG_H

// The controller-wide tracking options: calculation of 3DOF markers,
// automatic start after booting, automatic restart after the sync signal
// was lost, and the central axis of 5DOF bodies; "&Advanced" opens the
// fixed angles. On the compact model ("ZENTIQ") the dialog is "Body
// Settings" and the restart option is never offered.
//
// Unless its preferences file shows the restart option, the dialog switches
// the automatic restart on: at construction on the compact model, at every
// opening of an unlocked configuration otherwise. The file also remembers
// that "&Advanced" was once offered; it is read at construction and
// written when the dialog is destroyed.
//
// A tracking pulse section is built but hidden at every opening.

#include "ui_trackingdlg.h"

#include <QDialog>
#include <QIcon>
#include <QString>

class IOManager;
struct BackendVersions;

class TrackingDlg : public QDialog, public Ui::TrackingDialog
{
    Q_OBJECT
public:
    TrackingDlg(IOManager *ioManager, QWidget *parent, BackendVersions *backendVersions, const QString &moduleVersion);
    ~TrackingDlg() override;

    QString preferencesFile() const;

public slots:
    int update_and_exec();

private slots:
    void on_pushButton_ok_clicked();
    void on_pushButton_cancel_clicked();
    void on_pushButton_advanced_clicked();
    void on_checkBox_force3d_stateChanged(int state);
    void on_checkBox_autoStart_stateChanged(int state);
    void on_checkBox_autoReStart_stateChanged(int state);
    void on_comboBox_5dofAxis_currentIndexChanged(QString text);
    void on_radioButton_inertialSensor_toggled(bool on);
    void on_radioButton_frequency_toggled(bool on);
    void on_radioButton_cameraSynchronous_toggled(bool on);
    void on_comboBox_inertialSensor_currentIndexChanged(int index);
    void on_doubleSpinBox_frequency_valueChanged(double value);

private:
    bool protocolAtLeast(int major, int minor) const;
    void postEvent(const QString &text);
    bool isConfigLocked();
    bool hasFixedAngles();
    void enforceAutoRestart();
    // "yes" reads true; a failed read counts as "no".
    bool readYes(const char *parameter);
    void setYesNo(const char *format, bool on);
    void readCentralAxis();
    void applySettings();
    void applyCentralAxis();
    void restoreSettings();
    void markChanged();
    void markPulseChanged();
    void updatePulseControls();
    void applyTrackingPulse();
    void readPreferences();
    void writePreferences();

    IOManager *ioManager;
    BackendVersions *backendVersions;
    QWidget *parentWidget;
    bool calculateMarkerAtOpen = false;
    bool autoStartAtOpen = false;
    bool autoRestartAtOpen = false;
    bool showAutoRestart = false;
    QString preferencesFolder;
    // The file was refused and stays where it is: no write replaces it.
    bool preferencesFileStays = false;
    QString moduleVersion;
    bool configLocked = false;
    QIcon lockIcon;
    bool settingsChanged = false;
    bool fixedAnglePreference = false;
    bool advancedVisible = false;
    bool pulseArmed = true;
    bool pulseChanged = false;
};

#endif
