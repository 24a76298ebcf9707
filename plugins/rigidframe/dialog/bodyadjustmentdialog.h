#ifndef MILVOR2_BODYADJUSTMENTDIALOG_H
#define MILVOR2_BODYADJUSTMENTDIALOG_H

#include "abcbody.h"
#include "bodyadjusttexts.h"
#include "requester.h"

#include <QByteArray>
#include <QDialog>
#include <QIcon>
#include <QMutex>
#include <QPixmap>
#include <QVector>

struct BackendVersions;
class BodyAdjustmentMessageReceiver;
class BodyTable;
class GLCanvas;
class IOManager;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTimer;
class SetAxisDialog;
class xyzWidget;

// The controls of the body adjustment dialog; object names are fixed (the
// dialog's slots are connected by them).
struct BodyAdjustmentDialogClass
{
    QLabel *loadBody;
    QLabel *body_icon;
    QComboBox *body_name;
    QStackedWidget *stackedWidget;
    QTabWidget *tabWidget;
    QLabel *label;
    QLabel *label_2;
    xyzWidget *body_pos_xyzWidget;
    xyzWidget *body_ori_xyzWidget;
    QPushButton *set_origin_button;
    QPushButton *set_origin_cog_button;
    QPushButton *set_axis_button;
    QPushButton *adjust_axes_to_room_button;
    QPushButton *pushButton_deleteMarker;
    QPushButton *pushButton_due_to_body;
    QPushButton *pushButton_due_to_room;
    QPushButton *pushButton_due_to_room_0;
    QLabel *view_pos_label;
    QLabel *view_ori_label;
    xyzWidget *pos_xyzWidget;
    xyzWidget *ori_xyzWidget;
    QPushButton *reset_view_button;
    QCheckBox *online_checkbox;
    QPushButton *undo_button;
    QPushButton *redo_button;
    QPushButton *help_button;
    QPushButton *ok_button;
    QPushButton *apply_button;
    QPushButton *cancel_button;
    QLabel *error_label;

    void setupUi(QDialog *dialog);
};

// Moves and turns the coordinate system of one calibrated body (standard
// body or hovrik) in a 3D view or as tables and writes it to the controller.
// Opened modally by update_and_exec (menu) or by the body administration's
// open message, which preselects and locks the body and gets "reopen" back.
//
// While shown it runs a measurement and reads "6d" and the hovrik lines in
// the connection's data thread (receiveData): the lines are dropped while
// the GUI holds the data mutex, never waited for.
class BodyAdjustmentDialog : public QDialog, public Requester
{
    Q_OBJECT
public:
    BodyAdjustmentDialog(IOManager *io, QWidget *parent, const BackendVersions *versions);
    ~BodyAdjustmentDialog() override;

    BodyAdjustmentDialogClass form;

    // Requester, called in the data thread.
    int receiveData(const char *lineKind, const char *line) override;
    void measurementStarted() override {}
    void measurementStopped() override {}

    void setEditControls(bool disableAll, bool disableView);
    void setAllControls(bool disable, bool disableView);
    void updateOnlineCheckbox();
    // Leaves the bus and stops the view timer (the application is closing).
    void stopForShutdown();

    GLCanvas *canvas() const { return m_canvas; }
    BodyTable *dataView() const { return m_table; }
    SetAxisDialog *setAxisDialog() const { return m_setAxisDialog; }
    QMenu *graphicViewMenu() const { return m_graphicMenu; }
    QMenu *dataViewMenu() const { return m_dataMenu; }
    bool isConfigLocked() const { return m_configLocked; }
    bool isOnlineMode() const { return m_onlineMode; }
    bool usesOldFormat() const { return m_oldHovrikFormat; }
    BodyLiveRecord liveBody();
    BodyLiveRecord liveHovrik();

public slots:
    int update_and_exec();
    void onReceiveOpenBodyAdjustmentDialog(QString src, QString msg);
    void update_current_body(int index, bool ask);
    void update_current_body(int index);
    void update_after_apply(int index);
    void update_track();
    void update_room_buttons(bool status);
    void on_apply_button_clicked();
    void on_ok_button_clicked();
    void reject() override;
    void on_undo_button_clicked();
    void on_redo_button_clicked();
    void on_pushButton_deleteMarker_clicked();
    void onCanDeleteMarker();
    void set_origin_to_marker();
    void on_set_origin_cog_button_clicked();
    void set_axis();
    void on_adjust_axes_to_room_button_clicked();
    void on_pushButton_due_to_body_clicked();
    void on_pushButton_due_to_room_clicked();
    void on_pushButton_due_to_room_0_clicked();
    void on_online_checkbox_clicked();
    void apply_button_enable(bool b);
    void apply_button_enable();
    void enable_undo_disable_redo();
    void can_set_origin_to_marker_slot(bool b);
    void can_set_axis_slot(bool b);
    void table_body_change();
    void toggled_small_markers();
    void toggled_colored_markers();
    void toggled_marker_emissions();
    void toggled_long_axes();
    void toggled_show_COG();
    void toggled_show_XY();
    void toggled_show_YZ();
    void toggled_show_XZ();
    void toggled_show_room_ori();
    void toggled_switch_view();
    void on_reset_view_button_clicked();
    void on_help_button_clicked();

signals:
    void set_chosen_body_tracked(bool status);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The marker set of one body before a deletion, and whose it is.
    struct MarkerBackup
    {
        QByteArray type;
        int number = 0;
        QVector<bsVector> positions;
        QVector<abcBody::Emission> emissions;
        bool isEmpty() const { return positions.isEmpty(); }
    };
    enum ViewFlag { SmallMarkers, ColoredMarkers, LongAxes, Cog, XYGrid, YZGrid, XZGrid, RoomAxes, Emissions,
                    ViewFlagCount };

    void report(const char *text);
    bool atLeast(int major, int minor) const;
    bool queryConfigLocked();
    bool isTrackingAvailable();
    bool isHovrikMultiUserActive();
    bool isHovrikMultiUserWithHeadActive();
    void disableHovrikMultiUser();
    void restoreHovrikMultiUser();
    void fillBodyList();
    void selectBodyFromMessage();
    BodyEntryInfo bodyInfoOfItem(int index) const;
    bool isCalibratedBody(const QByteArray &type, int number);
    bool readBodyMarkers(const QByteArray &type, int number);
    void setBodyIdentity(const QString &type, int index);
    void resetLiveQualities();
    void saveViewAndResetBody();
    void loadIntoCanvas();
    void emptyViewsAfterFailedRead();

    bool sendBodyTransform();
    void revertAppliedTransforms();
    void deleteSelectedMarker();
    bool canDeleteMarker() const;
    void sendDeleteMarker(int marker);
    void writeMarkerSet(const MarkerBackup &set);
    void restoreBackupBeforeSwitch(const BodyEntryInfo &next);
    void finishClosing();
    void afterEdit();
    void leaveOnlineMode();
    void toggleFlag(ViewFlag flag);
    bool usesOldHovrikFormat();
    QByteArray hovrikKind() const;

    IOManager *io;
    const BackendVersions *versions;
    QWidget *parentWidget_;
    BodyAdjustmentMessageReceiver *receiver;
    bool m_receiverRegistered = false;
    QPixmap red, green, grey;
    QIcon lockIcon;
    bool m_oldHovrikFormat = false;
    bool m_shiftBodyIds = false;
    bool m_configLocked = false;
    bool m_trackingAvailable = false;

    // Guards the live records and the body identity the data thread reads.
    QMutex dataMutex;
    QByteArray lineBuffer;          // data thread only
    QString m_liveType;             // copies of bodyType, bodyIndex for the data thread
    int m_liveIndex = -1;

    QTimer *viewTimer;
    SetAxisDialog *m_setAxisDialog;
    QString bodyType;
    int bodyIndex = -1;
    bool bodyIsCalibrated = false;
    QString targetType;
    QVector<bsVector> bodyMarkerPositions;
    QVector<abcBody::Emission> bodyMarkerEmissions;
    MarkerBackup markerBackup;
    int deletedMarker = -1;
    bool markerDeleted = false;
    QVector<bsMatrix> appliedTransforms;
    QVector<bool> changedBodies;
    int listIndex = -1;
    BodyLiveRecord m_liveBody, m_liveHovrik;
    bool m_onlineMode = false;
    bool viewFlags[ViewFlagCount];
    BodyTable *m_table;
    GLCanvas *m_canvas;
    QMenu *m_graphicMenu;
    QMenu *m_dataMenu;
    bsPose savedViewPose;
    bool measuring = false;
    QString opener, openRequest;
    bool multiUserWasActive[2] = {false, false};
    QByteArray m_subscribedHovrikKind;
};

#endif
