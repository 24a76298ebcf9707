#ifndef MILVOR2_SPACEALIGNDLG2G_H
#define MILVOR2_SPACEALIGNDLG2G_H

// The room adjustment dialog: reads the controller's extra transformation
// of the room at each opening, lets the Coarse and Fine tabs edit it, writes
// it on Apply and OK and puts back what it found on Cancel. It decides when
// the controller measures, and hands the data lines of the reference point
// matching to the Fine tab while that tab is current.

#include "requester.h"
#include "roomconversions.h"

#include <QDialog>
#include <QIcon>

#include <atomic>

class CoarseAdjustment;
class CooTrans;
class IOManager;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
struct BackendVersions;

class SpacealignDlg2g : public QDialog, public Requester
{
    Q_OBJECT

public:
    SpacealignDlg2g(IOManager *io, QWidget *parent, const BackendVersions *versions);
    ~SpacealignDlg2g() override;

    // Requester; receiveData runs in the data thread.
    int receiveData(const char *lineKind, const char *line) override;
    void measurementStarted() override {}
    void measurementStopped() override {}

    // For the tabs. 0 on success, 1 after a reported failure.
    int stopMeasurement();
    int startMeasurement();
    void setFineAngles(double rx, double ry, double rz);
    void getFineAngles(double *rx, double *ry, double *rz) const;

    bool protocolAtLeast(int major, int minor) const;
    CooTrans *fineTab() const { return fine; }
    CoarseAdjustment *coarseTab() const { return coarse; }
    QStandardItemModel *cameras() const { return cameraModel; }
    const RoomTransformation &currentTransform() const { return current; }
    void message(const char *text) const;

public slots:
    int update_and_exec();
    void onDataChanged(bool changed);
    void ondo_btn_apply_enable(bool enable);
    void on_btn_ok_clicked();
    void on_btn_apply_clicked();
    void on_btn_cancel_clicked();
    void on_tabWidget_currentChanged(int index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildForm();
    RoomReplies readExtraTransform();
    // Returns the writes the controller acknowledged.
    RoomWrites writeExtraTransform(const RoomWrites &writes);
    bool isTrackingAvailable();
    bool hasValidRoom();
    bool isConfigLocked();
    void updateCameraTable();
    void setUsable(bool usable);

    IOManager *io;
    const BackendVersions *versions;
    QWidget *mainWindow;
    QStandardItemModel *cameraModel;
    CoarseAdjustment *coarse = nullptr;
    CooTrans *fine = nullptr;
    RoomTransformation current;
    RoomTransformation saved;
    // The controller's replies at the opening, for Cancel's undo.
    RoomReplies opening;
    QIcon lockIcon;
    bool opened = false;
    bool okInProgress = false;
    // The tab the data thread may forward to; the GUI thread keeps it.
    std::atomic<int> currentTab{0};

    QTabWidget *tabWidget = nullptr;
    QPushButton *btn_ok = nullptr;
    QPushButton *btn_apply = nullptr;
    QPushButton *btn_cancel = nullptr;
    QLabel *label_error = nullptr;
};

#endif
