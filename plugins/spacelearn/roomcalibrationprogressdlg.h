#ifndef MILVOR2_ROOMCALIBRATIONPROGRESSDLG_H
#define MILVOR2_ROOMCALIBRATIONPROGRESSDLG_H

// The room calibration's own run dialog. It has the class and form name of
// the shared calibration progress dialog of the body calibration: the two
// are never linked into one binary.

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QString>
#include <QTimer>

class CameraStatus;
class IOManager;
class SpacelearnMessageReceiver;
struct BackendVersions;

namespace Ui {
class CalibrationProgressDialog;
}

// Starts one calibration run, polls it and shows the overall progress, the
// remaining time and, with protocol 1.11 or later, one panel per camera with
// the 2D monitor's tabs and most active cameras; warns when the progress of
// a "room" run stands still. A top-level window: the parent is not its
// parent. Made once and run for every calibration; its receiver stays on the
// bus under "SpacelearnModule" until releaseReceiver().
class CalibrationProgressDlg : public QDialog
{
    Q_OBJECT
public:
    // flag: false is the only value this dialog is built for.
    CalibrationProgressDlg(IOManager *io, QWidget *parent, BackendVersions *versions, bool flag);
    ~CalibrationProgressDlg() override;

    // 1 when the controller reported the run finished, 0 when it was not
    // started, was cancelled or ended in an error.
    int runCalibration(const char *type);

    // Takes the receiver off the bus and its signals off this dialog.
    void releaseReceiver();

    QList<CameraStatus *> cameraPanels() const { return m_panels; }

    // 200 ms poll and 5 s without progress in the program; tests shorten
    // them. Apply to dialogs made afterwards.
    static void setPollIntervalMs(int ms);
    static void setWarningDelayMs(int ms);

public slots:
    void accept() override;
    void reject() override;

private slots:
    void update_cal_status();
    void update_cam_status();
    void show_warning();
    void onReceiveCameraTabChanges(QString msg);
    void onReceiveMostActiveChanges(QString msg);

private:
    void buildCameraGrid();
    void stopWarningTimer();

    Ui::CalibrationProgressDialog *ui;
    IOManager *m_io;
    BackendVersions *m_versions;
    bool m_cameraGrid = false;
    QByteArray m_type;
    int m_numberOfSteps = 1;
    int m_currentStep = 1;
    int m_pauseBeforeStep1 = 0;
    bool m_calculatingShown = false;
    bool m_hasLastPercent = false; // before the first reading any percentage is a change
    int m_lastPercent = 0;
    int m_camCount = 0;
    QList<CameraStatus *> m_panels;
    int m_camTick = 0;
    QTimer m_pollTimer;
    QTimer m_warningTimer;
    SpacelearnMessageReceiver *m_receiver;
    bool m_receiverRegistered = false;
};

#endif
