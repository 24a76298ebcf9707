#ifndef MILVOR2_HOVRIKSETTINGSDLG_H
#define MILVOR2_HOVRIKSETTINGSDLG_H

// The modal set-up of the hand-held devices: the number of Hovrik bodies,
// the device each body uses, the 6DOF filter, the old output format, the
// MultiUser function with its head targets, and the common sync groups and
// flash intensity of devices with active targets.
//
// What is written when:
// - at once, and undone by Cancel: the number of bodies, Select/Deselect,
//   and the two MultiUser boxes when the operator changes them;
// - on OK: the filter, the output format, every shown body's assignment
//   (only after a change), its sync groups and flash intensity, then one
//   modulated-flash question;
// - opening reads everything again and writes nothing.
// Every failure goes to the event display and the dialog goes on.
//
// The frame is in hovriksettingsdlg.cpp, the device tables and assignments
// in hovrikassignment.cpp, the sync groups and flash intensity in
// hovriktargets.cpp, the option boxes in hovrikoptions.cpp. GUI thread only.

#include "hovrikdevices.h"

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QTimer>
#include <QVector>

#include <memory>

class FlashIntensityTable;
class IOManager;
struct BackendVersions;

namespace Ui {
class HovrikSettingsDlgClass;
}

class HovrikSettingsDlg : public QDialog
{
    Q_OBJECT
public:
    HovrikSettingsDlg(IOManager *io, QWidget *parent, BackendVersions *versions);
    ~HovrikSettingsDlg() override;

public slots:
    // Reads the controller's state and runs modally; always 0.
    int update_and_exec();
    // Escape and the close button: the Cancel sequence.
    void reject() override;

private slots:
    void on_spinBox_numHovriks_valueChanged(int value);
    void on_checkBox_activateMuf_stateChanged(int state);
    void on_checkBox_useHeadTarget_stateChanged(int state);
    void on_checkBox_oldOutputFormat_stateChanged(int state);
    void on_checkBox_6dofFilter_stateChanged(int state);
    void on_tablewidget_assignedHovriks_cellClicked(int row, int column);
    void on_tablewidget_availableHovriks_cellClicked(int row, int column);
    void on_pushButton_select_clicked();
    void on_pushButton_deselect_clicked();
    void on_horizontalSlider_flashintensity_valueChanged(int value);
    void on_horizontalSlider_flashintensity_sliderPressed();
    void on_spinBox_syncGroups_valueChanged(int value);
    void on_pushButton_ok_clicked();
    void on_pushButton_cancel_clicked();
    void onTimer();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Frame
    void openDialog();
    bool isConfigLocked();
    void applyLock();
    int readMaxNumberOfDevices();
    void readNumberOfDevices();
    void updateMaxLabel();
    void runCancel();
    void closeDialog();
    void report(const QString &text);
    bool protocolAtLeast(int major, int minor) const;

    // Devices and assignments
    void setupTables();
    bool isRadioAvailable();
    void readAvailableDevices();
    void readSerialPortDevice(int row, int port);
    void readRadioDevice(int row, int device);
    QString radioDescription(const QString &vendor, const QString &model, bool radioAvailable,
                             const QString &fallback);
    void readAssignment(HovrikAssignment &record);
    void readAssignments();
    void growRecords(int n);
    void fillAssignedTable();
    bool applyAssignment(const HovrikAssignment &record);
    bool undoBeyondOpeningNumber();
    void resetUndo();
    AssignmentUndo *undoOf(int index);
    void updateSelectEnabled();
    void updateDeselectEnabled();
    void restoreAssignedRow();
    void restoreAvailableRow();
    int releaseDevice(const QString &vendor, const QString &model, const QString &serial);
    void afterAssignmentChange();

    // Target parameters
    void readTargetParameters(HovrikAssignment &record);
    void readAllTargetParameters();
    void updateSliderFromTable();
    void updateTargetControls();
    QString syncGroupsText(const HovrikAssignment &record) const;
    QString flashIntensityText(const HovrikAssignment &record) const;
    void writeTargets(const HovrikAssignment &record, int syncGroups, int flashIntensity);
    void setSyncGroups(int body, int value);
    void setFlashIntensity(int body, int value);

    // Options
    void readFilter();
    void applyFilter();
    void readOldOutputFormat();
    void applyOldOutputFormat();
    void ensureOutputActive(const char *format);
    void applyMultiUser(bool on);
    void applyMultiUserHead(bool on);
    bool isHeadTargetAvailable();
    void readMultiUserBox();
    void readHeadTargetBox();

    Ui::HovrikSettingsDlgClass *ui;
    IOManager *connection;
    BackendVersions *versions;
    QWidget *parentWindow;
    QTimer pollTimer;
    QList<HovrikAssignment> records;
    QList<HovrikAssignment> snapshot;
    QVector<AssignmentUndo> undo;
    std::unique_ptr<FlashIntensityTable> flashTable;
    bool loaded = false;
    bool changed = false;
    bool locked = false;
    bool sliderValid = true;
    int numberRead = 0;
    int openingNumber = 0;
    int openingSyncGroups = 1;
    bool openingMultiUser = false;
    bool openingHeadTarget = false;
    bool openingOldFormat = false;
    int assignedRow = 0;
    int availableRow = 0;
    QIcon lockIcon;
};

#endif
