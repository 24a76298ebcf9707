/*
 * Declares a settings dialog that also implements the Requester interface, giving its data and
 * measurement callbacks empty bodies. Its slot names follow the on_<widget>_<signal> pattern and
 * match the widget pointers declared at the bottom. Private read... helpers pair with fields that
 * hold the dialog's working copy of the settings. Each count is kept three ways: the value at
 * opening, the current value and a maximum. The remembered... fields start with fixed initial
 * values for the five point measurement and start simulation parameters.
 */
#ifndef MILVOR2_MTSETTINGSDLG_H
#define MILVOR2_MTSETTINGSDLG_H

// The vidavododiv odav settings: the numbers of tools and references (sent
// at once, restored on Cancel in an order that never needs more bodies than
// the controller allows), each tool's reference body, radio device and tip
// diameter, the point measurement and start simulation parameters (common to
// all tools) and the tool output format; everything but the counts is sent
// on OK. The radio device list is refreshed every second while open.

#include "doublespinboxdelegate.h"
#include "probekitio.h"
#include "requester.h"

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QTimer>

class IOManager;
struct BackendVersions;
class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

using RadioDeviceRecord = Probekit::RadioDeviceRecord;

// Inherits from both QDialog and Requester, so one object is both the visible dialog and the
// Requester client.
class MtSettingsDlg : public QDialog, public Requester
{
    Q_OBJECT
public:
    MtSettingsDlg(IOManager *connection, QWidget *parent, BackendVersions *versions);

    // Incoming data is ignored: the override returns 0 without reading either argument, and the
    // two measurement notices below do nothing.
    int receiveData(const char *, const char *) override { return 0; }
    void measurementStarted() override {}
    void measurementStopped() override {}

public slots:
    int update_and_exec();
    void on_pushButton_ok_clicked();
    void on_pushButton_cancel_clicked();
    // Overriding reject covers Escape and closing by the window button as well as Cancel, because
    // QDialog routes all of these through reject.
    void reject() override;
    void on_spinBox_noOfMeaBodies_valueChanged(int n);
    void on_spinBox_noOfRefBodies_valueChanged(int n);
    void on_pushButton_select_clicked();
    void on_pushButton_deselect_clicked();
    void on_tableWidget_meaBodies_cellClicked(int row, int column);
    void on_tableWidget_refBodies_cellClicked(int row, int column);
    void on_tableWidget_availableMt_cellClicked(int row, int column);
    void on_tabWidget_currentChanged(int index);
    void on_doubleSpinBox_duration_valueChanged(double value);
    void on_doubleSpinBox_tipTolerance_valueChanged(double value);
    void on_doubleSpinBox_startLeadTime_valueChanged(double value);
    void on_spinBox_startAngle_valueChanged(int value);
    void on_checkBox_startSimulation_stateChanged(int state);
    void updateTableDevices();

protected:
    // Overridden to change QDialog's default key handling, where Enter presses the default button
    // and Escape calls reject.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildForm();
    void report(const QString &text);
    bool atLeast(int major, int minor) const;
    bool checkLocked();
    bool isProbekitAvailable();
    void readToolCounts();
    void readReferenceCounts();
    int readToolReference(int i);
    RadioDeviceRecord readToolDevice(int i);
    RadioDeviceRecord readRadioDevice(int i);
    void fillModelDescription(RadioDeviceRecord *record);
    void readToolAssignments();
    void readTipDiameters();
    void readDuration();
    void readTipTolerance();
    void readStartSimulation();
    void readStartAngle();
    void readStartLeadTime();
    void queryOutputFormat();
    void refresh();
    void setAvailable(bool ok);
    void setMeasurementControlsEnabled(bool on);
    void setSimulationControlsEnabled(bool on);
    void showLimitMessage();
    void fillToolTable();
    void fillReferenceTable();
    void restoreCurrentRow(QTableWidget *table, int *row);
    void collectTipDiameters();
    void updateSelectButton();
    void updateDeselectButton();
    void refillAfterAssignment();
    RadioDeviceRecord listedDevice(int row) const;
    void markDeviceEdited(int tool);
    void restoreParameterWidgets();
    void resetParameterWidgets();
    void setParameterWidgets(double duration, double tolerance, bool simulation, double angle, double leadTime);
    void apply();
    void applyTipRadii();
    void cancel();
    int currentToolIndex() const;
    bool onReferencesPage() const;

    IOManager *connection;
    BackendVersions *versions;
    QWidget *parentWidget;
    bool initialised = false;
    // The count at opening is kept apart from toolCount so the two can differ while the dialog is
    // open; maxToolCount is the upper bound for toolCount. The reference counts below follow the
    // same pattern.
    int openingToolCount = 0;
    int toolCount = 0;
    int maxToolCount = 0;
    int openingReferenceCount = 0;
    int referenceCount = 0;
    int maxReferenceCount = 0;
    // A second per-tool list is kept beside toolReferences, so the edited reference assignments
    // and the controller-side ones can be held apart.
    QList<int> toolReferences;
    QList<int> controllerToolReferences;
    QList<RadioDeviceRecord> toolDevices;
    QList<bool> deviceEdited;               // per tool: assigned or dissolved by the operator
    QList<double> tipDiameters;
    // setParameterWidgets takes these five values in the same order: duration, tip tolerance,
    // simulation flag, angle, lead time.
    double rememberedDuration = 1.0;
    double rememberedTipTolerance = 1.5;
    bool rememberedStartSimulation = false;
    double rememberedStartAngle = 30.0;
    double rememberedLeadTime = 0.2;
    // restoreCurrentRow takes a pointer to one of these two fields so it can write the row back.
    int currentToolRow = 0;
    int currentReferenceRow = 0;
    bool locked = false;
    QIcon lockIcon;
    // Held by value, so the delegate lives exactly as long as the dialog; Qt item views do not
    // take ownership of their delegates.
    DoubleSpinboxDelegate tipDiameterDelegate;
    // Held by value and destroyed with the dialog, which stops it; updateTableDevices is declared
    // as a slot so it can be connected to the timer's timeout.
    QTimer deviceTimer;

    QLabel *label_noOfMeaBodies, *label_noOfRefBodies, *label_max_error, *label_error;
    QSpinBox *spinBox_noOfMeaBodies, *spinBox_noOfRefBodies, *spinBox_startAngle;
    QTabWidget *tabWidget_mt, *tabWidget;
    QTableWidget *tableWidget_meaBodies, *tableWidget_refBodies, *tableWidget_availableMt;
    QPushButton *pushButton_select, *pushButton_deselect, *pushButton_ok, *pushButton_cancel;
    QCheckBox *checkBox_useOldOutputFormat, *checkBox_startSimulation;
    QLabel *label_pointMeasurement, *label_duration, *label_tipTolerance, *label_minAngularSpeed,
        *label_meaStartDelay;
    QDoubleSpinBox *doubleSpinBox_duration, *doubleSpinBox_tipTolerance, *doubleSpinBox_startLeadTime;
};

#endif
