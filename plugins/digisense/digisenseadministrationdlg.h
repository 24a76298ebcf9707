/*
 * Declares the administration dialog together with the enums that index its hand model columns and
 * tool box pages. It also declares accessors exposing its models, timers and helper dialogs, the
 * frame, enabling and table methods the pages share, and the slots matched by name to form
 * widgets. The remaining members are the state kept between openings, such as remembered rows,
 * lock and availability flags, icons and timers.
 */
#ifndef MILVOR2_DIGISENSEADMINISTRATIONDLG_H
#define MILVOR2_DIGISENSEADMINISTRATIONDLG_H

// The hand administration: one modal dialog with six pages (hands and hand
// geometries, body calibration from the target library, custom body
// calibration, hand geometry calibration, tactile feedback, tactile test)
// over one hand model that every page's hand table shows.
//
// The frame decides what is enabled (controller lock, finger tracking
// available), reads every model anew at each opening and runs the page
// timers only while their page is shown. Filling a table from the
// controller never writes back to it: the dialog's own writes into the hand
// model reach onModelItemChanged, which sends only what differs from the
// controller.

#include "delegates.h"
#include "digisenselink.h"
#include "geometryrecord.h"

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QStandardItemModel>
#include <QTimer>
#include <QVector>

#include <memory>

class IOManager;
struct BackendVersions;
class BodyLoadDlg;
class BodySaveDlg;
class GeometryDeleteDlg;
class GeometryLoadDlg;
class GeometrySaveDlg;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;
class QToolBox;

class DigisenseAdministrationDlg : public QDialog
{
    Q_OBJECT
public:
    // Hand model columns.
    enum HandColumn {
        // The setUpColumns calls and fitColumns use raw column numbers that follow this order.
        // Inserting a column means updating them and the header labels in the constructor.
        HandId = 0, HandName, HandGeometry, HandSimulate, HandModel, HandSerial, HandGain, HandTargetLibrary,
        // HandColumns is the column count, 11, and the constructor uses it as the model width.
        HandCal, HandIsCal, HandFingers, HandColumns
    };
    // These values are tool box indices. keyPressEvent maps keys 1 to 6 onto them in this order,
    // and currentHandView switches on them.
    enum Page { PageSettings = 0, PageTargetLibrary, PageCustom, PageGeometryCalibration, PageTactile, PageTactileTest };

    DigisenseAdministrationDlg(IOManager *io, QWidget *mainWindow, BackendVersions *versions);
    ~DigisenseAdministrationDlg() override;

    // The accessors return pointers to members, which stay valid as long as the dialog lives.
    QStandardItemModel *handModel() { return &m_handModel; }
    QStandardItemModel *geometryModel() { return &m_geometryModel; }
    QStandardItemModel *tactileDeviceModel() { return &m_tactileDeviceModel; }
    QStandardItemModel *targetModel() { return &m_targetModel; }
    const QList<TargetRecord> &targets() const { return m_targets; }
    bool isLocked() const { return m_locked; }
    bool isAvailable() const { return m_available; }

    // Timers by page, for tests.
    QTimer *imageTimer() { return &m_imageTimer_ftc; }
    QTimer *measurementTimer() { return &m_measurementTimer_tl; }
    QTimer *trackedTimer() { return &m_trackedTimer_tl; }
    QTimer *tactileDeviceTimer() { return &m_tactileDeviceTimer; }

    // The geometry dialogs are Qt children of this dialog. The body dialogs are owned by the
    // unique_ptr members.
    GeometryLoadDlg *geometryLoadDlg() const { return m_geometryLoadDlg; }
    GeometrySaveDlg *geometrySaveDlg() const { return m_geometrySaveDlg; }
    GeometryDeleteDlg *geometryDeleteDlg() const { return m_geometryDeleteDlg; }
    BodyLoadDlg *bodyLoadDlg() const { return m_bodyLoadDlg.get(); }
    BodySaveDlg *bodySaveDlg() const { return m_bodySaveDlg.get(); }

    // What an opening reads and enables, before the dialog runs.
    void prepareOpening();

    // Frame operations the pages share.
    void refreshAll();
    void setControlsEnabled(bool enabled);
    void fitColumns();
    void setupHandView_ft();
    void setupHandView_tl();
    void setupHandView_bc();
    void setupHandView_ftc();
    void setupHandView_tf();
    void setupHandView_tt();
    void setupTargetView();
    void refreshTactileState();

    // Enabling.
    void updateDeleteButton_ft();
    void updateSelectButton_ft();
    void updateDeselectButton_ft();
    void updateSelectButton_tl();
    void updateDeselectButton_tl();
    void updateButtons_bc();
    void updateSelectButton_tf();
    void updateDeselectButton_tf();
    void updateTestButtons_tt();
    void updateGainEditable();
    // The rules above that depend on a current row, run whenever one changes.
    void updateSelectionButtons();

    // The tables.
    struct HandInfo
    {
        QString name;
        QString geometryId;
        QString geometryDescription;
        bool simulate = false;
        // These defaults are what a HandInfo holds for any field that is not set: three fingers,
        // no simulation and zero gain.
        int fingers = 3;
        QString tactileModel;
        QString tactileSerial;
        QString targetLibraryName;
        double gain = 0.0;
    };
    void refreshHandModel();
    HandInfo readHandInfo(int hand);
    void refreshGeometryModel();
    bool readGeometryInfo(GeometryRecord *record, int typeNumber);
    int findHandOfGeometry(const QString &geometryId, int limit);
    QString geometryOfHand(int hand);
    void refreshCalibrationStatus();
    void refreshTargetModel();
    void applyHandDescription(int row);
    void applySimulate5Fingers(int row);

    // The hands page.
    void readNumberOfHands();
    void updateMaxHandsLabel();
    void restoreHandSelection();
    bool findOtherHandForGeometry(const QString &geometryId, int hand, int *other);
    bool readGeometryHandMarkers(const QString &geometryId, QVector<QVector<double>> *markers);

    // Readers of the other pages that refreshAll runs.
    void readTargetLibrary();
    void checkCustomCalibration();
    void fillGeometryNames();
    void fillThimbleSets();
    void updateFingerSetPicture();
    void updateSimulateOption();
    void readCalibrationHandedness();
    bool applyFeedbackGain(int row);

    QString fingerSetPicture() const { return m_fingerSetPicture; }
    int newTargetCount() const { return m_newTargetCount; }
    QString stepPicture() const { return m_stepPicture; }

public slots:
    int update_and_exec();
    int update_and_exec_page_settings();
    int update_and_exec_page_calibration();
    void updateModelTactileDevices();

private slots:
    void onShowDlg();
    void onModelItemChanged(QStandardItem *item);
    void on_toolBox_currentChanged(int index);
    void on_pushButton_exit_clicked();
    void accept() override;
    void reject() override;

    // Hands page.
    void on_spinBox_numberOfHands_valueChanged(int value);
    void on_tableView_selectedHands_ft_clicked(const QModelIndex &index);
    void on_tableView_availableGeometries_ft_clicked(const QModelIndex &index);
    void on_pushButton_select_ft_clicked();
    void on_pushButton_deselect_ft_clicked();
    void on_pushButton_load_ft_clicked();
    void on_pushButton_save_ft_clicked();
    void on_pushButton_delete_ft_clicked();

    void update_image_ftc();

    // Body calibration via the target library.
    void on_pushButton_calibrate_tl_clicked();
    void on_pushButton_cancel_tl_clicked();
    void doMeasurement_tl();
    void updateTrackedAndAcceptStatus_tl();
    void on_pushButton_select_tl_clicked();
    void on_pushButton_deselect_tl_clicked();
    void on_tableView_targets_tl_clicked(const QModelIndex &index);
    void on_tableView_selectedHands_tl_clicked(const QModelIndex &index);

    // Custom body calibration.
    void on_pushButton_calibrate_bc_clicked();
    void onCalProgress_bc(double progress, double stepProgress);
    void on_pushButton_load_bc_clicked();
    void on_pushButton_save_bc_clicked();
    void on_tableView_selectedHands_bc_clicked(const QModelIndex &index);

    // Hand geometry calibration.
    void on_pushButton_calibrate_ftc_clicked();
    void on_pushButton_help_ftc_clicked();
    void on_comboBox_geoName_ftc_currentIndexChanged(int index);
    void on_comboBox_fingerSet_ftc_currentIndexChanged(int index);
    void on_radioButton_left_ftc_toggled(bool checked);
    void on_tableView_selectedHands_ftc_clicked(const QModelIndex &index);

    // Tactile feedback and test.
    void on_checkBox_tfActive_stateChanged(int state);
    void on_pushButton_select_tf_clicked();
    void on_pushButton_deselect_tf_clicked();
    void on_tableView_selectedHands_tf_clicked(const QModelIndex &index);
    void on_tableView_tactileDevices_tf_clicked(const QModelIndex &index);
    void on_tableView_selectedHands_tt_clicked(const QModelIndex &index);
    void on_pushButton_handTest_tt_clicked();
    void on_pushButton_testFinger1_tt_clicked();
    void on_pushButton_testFinger2_tt_clicked();
    void on_pushButton_testFinger3_tt_clicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class DigisenseForm;
    void buildForm();
    bool isConfigLocked();
    bool isDigisenseAvailable();
    bool isTactileAvailable();
    bool isRadioAvailable();
    void readTactileEnabled();
    void setFtcControlsEnabled(bool enabled);
    void closeDialog();
    void stopTimers();
    QTableView *currentHandView() const;
    QString handText(int row, int column) const;
    bool setHandText(int row, int column, const QString &text);
    // This is static because it reads only the view it is given.
    static int currentRow(QTableView *view);
    void selectRow(QTableView *view, int row);
    bool protocolAtLeast(int major, int minor) const;
    void enableGeometryItems();
    void report(const QString &text) const;
    void connectPageTimers();
    void reportIdentifiedTargets();
    void releaseTargetFromOtherHands(int hand, const QString &shortName);
    TargetRecord *targetById(const QString &id);
    bool runFingerCalibration(const QString &name);
    void disconnectTactileDeviceOfHand(int hand);
    void disconnectTactileDeviceFromHands(const QString &vendor, const QString &model, const QString &serial);
    void afterTactileAssignment(int firstPageRow);
    void testTactileFinger(int finger);

protected:
    // m_link is declared before m_io and therefore constructed first, from the same IOManager.
    // report and the availability queries send through it.
    DigisenseLink m_link;
    IOManager *m_io;
    QWidget *m_mainWindow;
    BackendVersions *m_versions;

    QStandardItemModel m_handModel;
    QStandardItemModel m_geometryModel;
    QStandardItemModel m_tactileDeviceModel;
    QStandardItemModel m_targetModel;
    QList<TargetRecord> m_targets;
    CheckboxDelegate m_checkboxDelegate;
    SliderDelegate m_sliderDelegate;

    // prepareOpening sets the lock and availability flags anew at every opening. The lock
    // overrides the availability in setControlsEnabled.
    bool m_locked = false;
    bool m_available = false;
    // This is false only while readTactileEnabled and refreshTactileState set the tactile checkbox
    // themselves.
    bool m_handlersArmed = false;
    // These are the rows the setup functions restore with selectRow. They start at the first row,
    // and a value beyond the rebuilt table is ignored.
    int m_handRow_ft = 0, m_handRow_tl = 0, m_handRow_bc = 0, m_handRow_ftc = 0, m_handRow_tf = 0, m_handRow_tt = 0;
    int m_geometryRow = 0, m_targetRow = 0, m_tactileDeviceRow = 0;
    int m_newTargetCount = 0;
    double m_lastProgress = 0.0;
    int m_pictureIndex = 3;
    QString m_fingerSetPicture;
    QString m_stepPicture;

    QIcon m_lockIcon, m_greenIcon, m_yellowIcon, m_redIcon, m_greenStoneIcon, m_yellowStoneIcon, m_redStoneIcon;

    // The constructor creates these with the dialog as parent, so Qt deletes them with it.
    GeometrySaveDlg *m_geometrySaveDlg = nullptr;
    GeometryLoadDlg *m_geometryLoadDlg = nullptr;
    GeometryDeleteDlg *m_geometryDeleteDlg = nullptr;
    std::unique_ptr<BodyLoadDlg> m_bodyLoadDlg;
    std::unique_ptr<BodySaveDlg> m_bodySaveDlg;
    // Starts at the home directory. The constructor passes it to the body save dialog.
    QString m_lastBodyFileDir;

    // on_toolBox_currentChanged starts each timer only for its own page. stopTimers stops all four
    // on closing and on destruction.
    QTimer m_imageTimer_ftc;
    QTimer m_measurementTimer_tl;
    QTimer m_trackedTimer_tl;
    QTimer m_tactileDeviceTimer;

    // The form.
    QToolBox *toolBox;
    QLabel *label_error;
    QPushButton *pushButton_cancel;
    QPushButton *pushButton_exit;
    // Page 0
    QLabel *label_numberOfHands;
    QSpinBox *spinBox_numberOfHands;
    QLabel *label_max_error;
    QTableView *tableView_selectedHands_ft;
    QPushButton *pushButton_select_ft;
    QPushButton *pushButton_deselect_ft;
    QTableView *tableView_availableGeometries_ft;
    QPushButton *pushButton_load_ft;
    QPushButton *pushButton_save_ft;
    QPushButton *pushButton_delete_ft;
    // Page 1
    QTableView *tableView_selectedHands_tl;
    QPushButton *pushButton_select_tl;
    QPushButton *pushButton_deselect_tl;
    QTableView *tableView_targets_tl;
    QCheckBox *checkBox_selectAll_tl;
    QLabel *label_targets_tl;
    QProgressBar *progressBar_tl;
    QPushButton *pushButton_calibrate_tl;
    QPushButton *pushButton_cancel_tl;
    QPushButton *pushButton_apply_tl;
    // Page 2
    QTableView *tableView_selectedHands_bc;
    QLabel *label_png_bc;
    QCheckBox *checkbox_recalibration_bc;
    QPushButton *pushButton_load_bc;
    QPushButton *pushButton_save_bc;
    QPushButton *pushButton_calibrate_bc;
    // Page 3
    QTableView *tableView_selectedHands_ftc;
    QLabel *label_handGeometryName_ftc;
    QComboBox *comboBox_geoName_ftc;
    QLabel *label_handedness_ftc;
    QRadioButton *radioButton_left_ftc;
    QRadioButton *radioButton_right_ftc;
    QLabel *label_fingerSet_ftc;
    QComboBox *comboBox_fingerSet_ftc;
    QCheckBox *checkBox_3_5_ftc;
    QLabel *label_picture_ftc;
    QLabel *label_9;
    QLabel *label_pic1__ftc;
    QLabel *label;
    QLabel *label_pic2_ftc;
    QLabel *label_6;
    QPushButton *pushButton_help_ftc;
    QPushButton *pushButton_calibrate_ftc;
    // Page 4
    QCheckBox *checkBox_tfActive;
    QTableView *tableView_selectedHands_tf;
    QPushButton *pushButton_select_tf;
    QPushButton *pushButton_deselect_tf;
    QTableView *tableView_tactileDevices_tf;
    // Page 5
    QTableView *tableView_selectedHands_tt;
    QFrame *frame_tt;
    QPushButton *pushButton_handTest_tt;
    QPushButton *pushButton_testFinger1_tt;
    QPushButton *pushButton_testFinger2_tt;
    QPushButton *pushButton_testFinger3_tt;
};

#endif
