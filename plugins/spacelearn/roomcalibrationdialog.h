#ifndef MILVOR2_ROOMCALIBRATIONDIALOG_H
#define MILVOR2_ROOMCALIBRATIONDIALOG_H

#include <QDialog>
#include <QIcon>
#include <QString>

class CalibrationProgressDlg;
class IOManager;
struct BackendVersions;

namespace Ui {
class roomCalibration;
}

// Sets up and starts a room calibration: wand length, the angle tool's
// marker distances (a fixed set or by hand), coordinate type, marker
// quality, re-calibration with its static cameras, duration. Keeps the
// controller measuring while open. Made once by the module; every opening
// (update_and_exec) re-reads the controller.
class RoomCalibrationDialog : public QDialog
{
    Q_OBJECT
public:
    RoomCalibrationDialog(IOManager *io, QWidget *parent, BackendVersions *versions);
    ~RoomCalibrationDialog() override;

    CalibrationProgressDlg *progressDialog() const { return m_progressDialog; }

    // The room calibration log: the home folder + "/.OXA/Milvor2/" + this.
    static const char LogFileName[];

public slots:
    int update_and_exec();
    void reject() override;

private slots:
    void on_cb_calibrationSet_currentIndexChanged(int index);
    void on_cb_coordinateType_currentIndexChanged(int index);
    void on_checkBox_recal_stateChanged(int state);
    void on_tableStaticCameras_cellChanged(int row, int column);
    void on_doubleSpinBox_duration_valueChanged(double value);
    void on_pushButton_durationDefault_clicked();
    void on_pushButton_details_clicked();
    void on_pushButton_advanced_clicked();
    void on_pb_calibrate_clicked();
    void on_dsb_wand_valueChanged();
    void on_dsb_a_valueChanged();
    void on_dsb_b_valueChanged();
    void on_dsb_c_valueChanged();

private:
    void fill_coordinate_types();
    void fill_builtin_coordinate_types();
    void fill_calibration_sets();
    bool config_locked();
    bool tracking_available();
    void set_controls_enabled(bool enabled);
    void update_error_label(bool trackingAvailable);
    void show_details(bool shown);
    void read_duration();
    void read_calibration_available();
    void update_recalibration_state();
    void fill_static_camera_table();
    void check_distances();
    void select_angle_tool(const double angle[3]);
    void start_tracking();
    void stop_tracking();
    void update_last_calibration_date();
    bool isZentiq() const;
    bool atLeast(int major, int minor) const;
    void report(const char *text);

    // The procedure behind "&Calibrate".
    int min_static_cameras();
    bool enough_static_cameras(int n);
    void send_static_cameras();
    void append_to_log(const QByteArray &text);
    void write_log_block();

    Ui::roomCalibration *ui;
    IOManager *m_io;
    BackendVersions *m_versions;
    QWidget *m_parentWidget;
    int m_expertIndex = 3;
    bool m_calibrationBlocked = false;
    bool m_cameraTableReady = true;
    bool m_configLocked = false;
    // The controller offers both the calibration and the re-calibration.
    bool m_recalibrationChoice = false;
    bool m_reopen = false; // a run ended without acceptance: open the dialog again
    QIcon m_lockIcon;
    CalibrationProgressDlg *m_progressDialog;
};

#endif
