#ifndef MILVOR2_CALIBRATIONPROGRESSDLG_H
#define MILVOR2_CALIBRATIONPROGRESSDLG_H

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QTimer>

class IOManager;
struct BackendVersions;

namespace Ui {
class CalibrationProgressDialog;
}

// Runs one calibration on the controller from start to end and shows its
// progress. With stepControl the front end itself runs the pause before the
// second step of a two-step calibration and starts that step.
//
// Create it for one run, call runCalibration() once, destroy it afterwards.
class CalibrationProgressDlg : public QDialog
{
    Q_OBJECT
public:
    CalibrationProgressDlg(IOManager *io, QWidget *parent, BackendVersions *versions, bool stepControl);
    ~CalibrationProgressDlg() override;

    // 1 when the controller reported the calibration finished, 0 otherwise
    // (not started, cancelled, error). Returns after the dialog has closed.
    int runCalibration(const char *type);

    // Interval of the status poll, 200 ms in the program; tests shorten it.
    // Applies to dialogs created afterwards.
    static void setPollIntervalMs(int ms);

public slots:
    // A hint of the caller in the info line; "calculating..." is not replaced.
    void show_custom_message(QString msg);

signals:
    // Overall and step progress (0 to 1) as read while the calibration runs.
    void progress_changed(double progress, double stepProgress);

protected:
    bool event(QEvent *event) override;

private slots:
    void update_cal_status();
    void reject() override;

private:
    void pollStepStatus();
    void pollActivity();
    void readProgress(int *stepNumber);
    void updateRemainingTime();
    void showStepDescription(int step);
    QString readErrorText();
    void showError(const QString &error);
    // A pause countdown before a step; false when the operator cancelled it.
    bool runPauseCountdown(int seconds);
    void abortRun();

    Ui::CalibrationProgressDialog *ui;
    IOManager *m_io;
    BackendVersions *m_versions;
    bool m_stepControl;

    QByteArray m_type;
    int m_numberOfSteps = 1;
    int m_currentStep = 1;
    int m_pauseBeforeStep1 = 5;
    int m_pauseBeforeStep2 = 5;
    bool m_firstStep2Pause = true;
    bool m_calculatingShown = false;
    double m_progress = 0.0;
    double m_stepProgress = 0.0;
    QTimer m_pollTimer;
};

#endif
