#ifndef MILVOR2_FILTERDIALOG_H
#define MILVOR2_FILTERDIALOG_H

// The 6DOF output filter of one body at a time: active, preset, strength,
// prediction and mode. Every change goes to the controller at once; the
// dialog has no OK, only Exit. Callers build one on the stack per run, call
// update_and_exec and refresh their own display of the filter afterwards.
//
// The change handlers send only while armed: not while the dialog fills
// itself, never while the filter is unavailable or the configuration is
// locked, and never without a current body or a chosen item.

#include <QDialog>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

class IOManager;
struct BackendVersions;
struct PresetEntry;
class QComboBox;

namespace Ui {
class FilterDialog;
}

class FilterDialog : public QDialog
{
    Q_OBJECT
public:
    FilterDialog(IOManager *ioManager, QWidget *parent, BackendVersions *backendVersions);
    ~FilterDialog() override;

public slots:
    // iTabIndex 0: standard bodies, 1: hovrik devices, any other: not
    // available. iBodyindex -1 lists every calibrated body of the type;
    // n >= 0 shows body n + 1 alone.
    int update_and_exec(int iTabIndex, int iBodyindex);
    int update_and_exec(int iTabIndex);
    int update_and_exec();

private slots:
    void on_comboBox_body_currentIndexChanged(int index);
    void on_checkBox_active_stateChanged(int state);
    void on_comboBox_preset_currentIndexChanged(int index);
    void on_doubleSpinBox_strength_editingFinished();
    void on_spinBox_prediction_editingFinished();
    void on_comboBox_mode_currentIndexChanged(int index);
    void on_pushButton_help_clicked();
    void on_pushButton_exit_clicked();

private:
    // The per-body list of presets or modes (protocol 1.21 and later).
    struct ListCommands
    {
        const char *number;
        const char *id;
        const char *available;
        const char *description;
        const char *numberFailed;
        const char *idFailed;
        const char *availableFailed;
        const char *descriptionFailed;
    };

    void readPresetTable();
    void readStrengthLimits();
    void readPredictionLimits();
    void readModeTable();
    bool isConfigLocked();
    void setFilterAvailable(bool available, int type);
    void fillBodyList(int type, int bodyIndex);
    // Numbers (1..) of the calibrated bodies of a type, a failed read
    // counting as none and as not calibrated.
    QList<int> calibratedBodies(const char *countQuery, const char *type);
    void addStandardBody(int number);
    void readEnabled();
    void updateActiveVisibility();
    void readPreset();
    void fillPresetsFromTable();
    void readAvailableList(QComboBox *combo, const ListCommands &commands);
    void readStrength();
    void updateStrengthControls();
    void readPrediction();
    void readMode();
    QString currentBody() const;
    QString currentPreset() const;
    bool presetEditable() const;
    // Changes the combo box with the handlers disarmed, then restores them.
    template <typename Change>
    void silently(Change change);
    void report(const char *text, const QString &body);

    Ui::FilterDialog *ui;
    IOManager *ioManager;
    BackendVersions *backendVersions;
    bool handlersArmed = false;
    // The controller's limits, and the values the fields showed last: only
    // a value the operator changed is sent.
    QPair<double, double> strengthLimits{0, 0};
    QPair<int, int> predictionLimits{0, 0};
    double shownStrength = 0;
    int shownPrediction = 0;
    QMap<QString, bool> bodyHasInertialSensor;
    QList<PresetEntry *> presetTable;
    bool configLocked = false;
};

#endif
