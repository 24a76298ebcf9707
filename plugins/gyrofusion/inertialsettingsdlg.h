#ifndef MILVOR2_INERTIALSETTINGSDLG_H
#define MILVOR2_INERTIALSETTINGSDLG_H

// The operator's dialog for the inertial sensors: page "Settings" with the
// radio transceivers and the sensors behind them or on a USB cable, page
// "Hybrid Bodies" with the assignment of sensors to standard bodies, page
// "Tracking Frequency" with the source of the tracking pulse.
//
// Everything runs in the GUI thread with blocking commands. Tables are
// rebuilt from the controller, never trusted from an earlier read; filling
// them never writes back: only the operator's edits send commands.

#include "inertialsettingsform.h"

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

struct BackendVersions;
class AddInertialSensorDlg;
class IneritalMessageReceiver;
class IOManager;
class QComboBox;
class QTableWidgetItem;

class InertialSettingsDlg : public QDialog
{
    Q_OBJECT
public:
    // Columns of the Settings table.
    enum Column {
        ColumnDeviceId = 0, ColumnVendor, ColumnModel, ColumnName, ColumnVersion, ColumnChannel, ColumnWakeup,
        ColumnBattery, ColumnTemperature, ColumnFrequency, ColumnCalibration, ColumnDelete, ColumnCount
    };
    // Columns of the Hybrid Bodies tables.
    enum BodyColumn {
        BodyId = 0, BodyName, BodyModel, BodyDeviceId, BodyCalibration, BodyFilter, BodySensorId, BodyActive,
        BodyColumnCount
    };
    enum SensorColumn { SensorDeviceId = 0, SensorVendor, SensorModel, SensorUsed, SensorId, SensorColumnCount };

    struct SensorRecord
    {
        QString number;   // "d01"
        QString vendorId;
        QString modelId;
        QString serial;
    };

    InertialSettingsDlg(IOManager *ioManager, QWidget *parent, BackendVersions *backendVersions);
    ~InertialSettingsDlg() override;

    // Stops the timers and leaves the bus name "InertialModule".
    void unregister_receiver();

    // Reads of the controller, each on every call.
    bool is_config_locked();
    bool is_inertial_available();
    bool has_transceivers();
    bool is_warmup_running();
    bool is_sensor_present(const QString &id);

    // Settings table helpers.
    int row_of_transceiver(const QString &id) const;
    int row_of_cable_header() const;
    QStringList sensors_of_transceiver(const QString &id) const;
    QString sensor_id_of_row(int row) const;   // empty for every other row
    bool is_cable_sensor_row(int row) const;    // a sensor on a USB cable: no radio channel
    void usb_transceiver_channels(QStringList &channels) const;
    int sensor_radio_channel(const QString &id);
    void sensor_channel_choices(QStringList &choices, const QString &id);

    // Hybrid Bodies page.
    void update_body_sensor_map();
    void update_body_table();
    void update_sensor_list();
    void read_number_of_bodies();
    void read_max_number_of_bodies();
    void update_select_button();
    void update_deselect_button();
    void update_calibration_button();
    void update_filter_button();
    void update_hybrid_calibration_button();
    void update_inertial_calibration_button();
    int body_calibration_state(const QString &type, int body);
    int sensor_body_calibration_state(const QString &id);
    bool is_valid_body_reference(const QString &reference);
    void remove_sensor_assignment(const QString &id);

    // Sensor and transceiver commands.
    void read_wakeup_modes();
    void collect_wakeup_modes();
    void fill_wakeup_mode_combo();
    void refresh_wakeup_combos();
    QString read_sensor_wakeup_mode(const QString &id);
    void add_sensor_wakeup_modes(const QString &id, QComboBox *combo);
    int set_sensor_wakeup_mode(const QString &id, const QString &mode);
    void read_frequency_limits();
    void read_hybrid_frequency_range();
    void change_transceiver_channel(const QString &transceiverId, int channel);
    void delete_sensor(int row);
    void set_busy_cursor(bool busy);

    // Tracking Frequency page.
    void update_pulse_enabling();
    void update_pulse_frequency();
    void update_pulse_sensor_list();
    void read_tracking_pulse();
    void update_pulse_controls();
    void apply_tracking_pulse();

    // For the tests and the add-sensor dialog.
    InertialSettingsForm &form() { return ui; }
    QMap<QString, QString> bodySensors() const { return bodySensorMap; }
    QList<SensorRecord> sensors() const { return sensorRecords; }
    bool isSettingsTableStale() const { return settingsTableStale; }
    bool isHybridAvailable() const { return hybridAvailable; }
    QMap<QString, QList<int>> scannedChannels() const { return markedChannels; }
    QStringList modesSupported() const { return supportedModes; }
    double frequencyLimit(int which) const { return which == 0 ? frequencyMinimum : frequencyMaximum; }
    QTimer *warmupPollTimer() { return &warmupTimer; }
    QTimer *presencePollTimer() { return &presenceTimer; }
    QTimer *refreshPollTimer() { return &refreshTimer; }
    QIcon shownWindowIcon() const { return windowIcon(); }
    QIcon lockWindowIcon() const { return lockIcon; }

public slots:
    int update_and_exec();
    void update_table();
    void on_tableWidget_bodies_itemChanged(QTableWidgetItem *item);
    void on_pushButton_calibration_clicked();
    void on_tableWidget_cellClicked(int row, int column);
    void on_pushButton_exit_clicked();
    void set_progressBar_scanAvailableChannels();
    void on_pushButton_addSensor_clicked();
    void on_pushButton_scanAvailableChannels_clicked();
    void on_doubleSpinBox_frequency_valueChanged(double value);
    void on_comboBox_mode_activated(const QString &text);
    void update_scan_status();
    void on_tableWidget_itemChanged(QTableWidgetItem *item);
    void wakeup_mode_active(const QString &text);
    void set_temperature_and_battery_of_all_sensor();
    void on_pushButton_warmup_clicked();
    void update_sensors_not_present();
    void update_four_columns(int row, const QString &id, bool present);
    void update_temperature(int row, const QString &id, bool present);
    void update_battery(int row, const QString &id, bool present);
    void update_frequency(int row, const QString &id, bool present);
    void update_sensor_calibration(int row, const QString &id, bool present);
    void update_firmware(int row, const QString &id, bool present);
    void update_wakeup_combo(int row, const QString &id, bool present);
    void update_sensor_channel(int row, const QString &id, bool present);
    bool set_present_status_of_sensor(int row, const QString &id);
    void update_buttons();
    void on_pushButton_inertialSensorCalibration_clicked();
    void on_pushButton_hybridBodyCalibration_clicked();
    void on_pushButton_filter_clicked();
    void on_tableWidget_bodies_cellClicked(int row, int column);
    void on_toolBox_currentChanged(int index);
    void on_tableWidget_sensors_clicked(const QModelIndex &index);
    void on_tableWidget_bodies_clicked(const QModelIndex &index);
    void on_pushButton_deselect_clicked();
    void on_pushButton_select_clicked();
    void on_spinBox_numBodies_valueChanged(int value);
    void onReceiveReopen();
    void on_radioButton_cameraSynchronous_toggled(bool on);
    void on_radioButton_frequency_toggled(bool on);
    void on_radioButton_inertialSensor_toggled(bool on);
    void on_doubleSpinBox_frequency_2_valueChanged(double value);
    void on_comboBox_inertialSensor_currentIndexChanged(int index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Controller access by whole parameter texts (never as a format).
    bool getText(const QString &parameter, QString *value);
    bool getNumber(const QString &parameter, int *value);
    bool getFraction(const QString &parameter, double *value);
    bool getFractions(const QString &parameter, double *values, int count);
    bool getFlag(const QString &parameter, bool *value);
    bool setValue(const QString &text);
    bool setValue(const QByteArray &text);
    void report(const QString &text);
    bool protocolAtLeast(int minor) const;

    void build_transceiver_rows();
    void add_cable_header_row();
    void build_sensor_rows();
    // False when the build has to end at this row.
    bool fill_transceiver_row(int row, const QString &id);
    QTableWidgetItem *ensureItem(int row, int column);
    // Takes the cell widgets out of the Settings table and deletes them
    // from the event loop.
    void releaseCellWidgets();
    void stopTimers();
    // The next command may take 10 s and shows no error box.
    void prepareLongCommand();
    // One sensor of a channel change: false when its wake-up mode could not
    // be read (skipped); *failed when it is not on channel afterwards.
    bool moveSensorChannel(const QString &sensor, int channel, const QString &failureArgument, bool *failed);
    void lockDown(bool tableEnabled);
    void setSettingsControlsEnabled(bool enabled);
    QString bodyFilterText(int body);
    void refreshAfterAssignment();
    QIcon greyedIcon(const QIcon &icon) const;
    // Sends the sanitised name; a refused or too long command is reported
    // with failureArgument.
    void writeBodyName(const QString &reference, const QString &typed, const QString &failureArgument);
    void showBodyLimit(int value);

    InertialSettingsForm ui;
    IOManager *ioManager;
    BackendVersions *backendVersions;
    QPointer<QWidget> parentWidget;
    bool configLocked = false;
    QIcon lockIcon, deleteIcon, warningIcon, sensorEnabledIcon, sensorDisabledIcon, greenIcon, yellowIcon, redIcon;
    QList<SensorRecord> sensorRecords;
    QStringList transceiverIds;
    QMap<QString, QList<int>> markedChannels;
    QMap<QString, QStringList> sensorsByMode;
    QMap<QString, QStringList> sensorsSupportingMode;
    QMap<QString, QString> wakeupModeDescriptions;
    QStringList supportedModes;
    AddInertialSensorDlg *addSensorDialog = nullptr;
    QTimer warmupTimer, presenceTimer, refreshTimer;
    bool bodyNameWriteArmed = false;
    int wakeupModeCount = 0;
    double hybridFrequencyRange[2] = {0, 0};
    bool silentScan = false;
    bool frequencyLive = false;
    bool pulseEditing = true;
    bool cableSensorFound = false;
    bool transceiversPresent = false;
    QMap<QString, QString> bodySensorMap;
    int selectedBodyRow = 0;
    int selectedSensorRow = 0;
    int maxNumberOfBodies = 40;
    double frequencyMinimum = 1.0;
    double frequencyMaximum = 1000.0;
    bool settingsTableStale = false;
    bool hybridAvailable = false;
    bool pulseChanged = false;
    IneritalMessageReceiver *messageReceiver = nullptr;
};

#endif
