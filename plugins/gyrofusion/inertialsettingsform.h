/*
 * Pointers to the widgets of the inertial settings dialog, grouped by the Settings, Hybrid Bodies
 * and Tracking Frequency pages; each starts as nullptr, and setupUi is given the dialog they are
 * built for.
 */
#ifndef MILVOR2_INERTIALSETTINGSFORM_H
#define MILVOR2_INERTIALSETTINGSFORM_H

// The widgets of the inertial settings dialog, built in code with the object
// names its slots connect by.

class QComboBox;
class QDialog;
class QDoubleSpinBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class QToolBox;

struct InertialSettingsForm
{
    QToolBox *toolBox = nullptr;
    // Carries the red "Hybrid tracking is not available!" notice that update_buttons sets.
    QLabel *label_error = nullptr;
    QPushButton *pushButton_exit = nullptr;

    // Settings
    QPushButton *pushButton_addSensor = nullptr;
    QLabel *label_2 = nullptr;
    QComboBox *comboBox_mode = nullptr;
    QLabel *label_3 = nullptr;
    QDoubleSpinBox *doubleSpinBox_frequency = nullptr;
    QLabel *label_maximumCanBeLower = nullptr;
    // The Settings table that InertialSettingsDlg rebuilds and refreshes row by row; its cells
    // hold items and cell widgets such as channel combos and temperature and battery bars.
    QTableWidget *tableWidget = nullptr;
    QProgressBar *progressBar = nullptr;
    QPushButton *pushButton_scanAvailableChannels = nullptr;
    // Shows the red scan prompt while a present transceiver has no suggested channel; this one
    // label serves every transceiver row.
    QLabel *label_error3 = nullptr;
    // Enabled only when there is at least one sensor and inertial tracking is available; its text
    // goes back to "Warmup start" once a warmup ends.
    QPushButton *pushButton_warmup = nullptr;

    // Hybrid Bodies
    QLabel *label_numBodies = nullptr;
    QSpinBox *spinBox_numBodies = nullptr;
    QLabel *label_error2 = nullptr;
    QLabel *label_selectedBodies = nullptr;
    QTableWidget *tableWidget_bodies = nullptr;
    QPushButton *pushButton_select = nullptr;
    QPushButton *pushButton_deselect = nullptr;
    QLabel *label_availableSensors = nullptr;
    QTableWidget *tableWidget_sensors = nullptr;
    QPushButton *pushButton_filter = nullptr;
    QPushButton *pushButton_calibration = nullptr;
    QPushButton *pushButton_inertialSensorCalibration = nullptr;
    QPushButton *pushButton_hybridBodyCalibration = nullptr;

    // Tracking Frequency
    QRadioButton *radioButton_cameraSynchronous = nullptr;
    QRadioButton *radioButton_frequency = nullptr;
    QRadioButton *radioButton_inertialSensor = nullptr;
    QDoubleSpinBox *doubleSpinBox_frequency_2 = nullptr;
    QComboBox *comboBox_inertialSensor = nullptr;

    void setupUi(QDialog *dialog);
};

#endif
