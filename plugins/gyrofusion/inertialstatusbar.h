#ifndef MILVOR2_INERTIALSTATUSBAR_H
#define MILVOR2_INERTIALSTATUSBAR_H

// The main window's tool bar for inertial sensors: whether they are usable,
// and the warm-up with its progress. Polls availability and warm-up every
// second (skipped while the connection is busy with a pending command) and
// the progress every five seconds during a warm-up, so a warm-up started or
// ended elsewhere shows within a second.

#include <QTimer>
#include <QToolBar>

struct BackendVersions;
class IOManager;
class QToolButton;
class TemperatureBar;

class InertialStatusBar : public QToolBar
{
    Q_OBJECT
public:
    InertialStatusBar(IOManager *ioManager, QWidget *parent, BackendVersions *backendVersions);

    bool is_fusion_available();
    bool is_warmup_running();
    // Ends all polling; the module calls it before the connection goes.
    void stop_timers();

    QTimer *statusTimer() { return &statusPoll; }
    QTimer *progressTimer() { return &progressPoll; }

public slots:
    void update_status();
    void update_progress();
    void on_pushButton_startWarmup_clicked();

private:
    void report(const char *text);
    void showUnavailable();

    IOManager *ioManager;
    BackendVersions *backendVersions;
    QToolButton *pushButton_startWarmup;
    TemperatureBar *progressBar;
    QAction *progressAction;
    QTimer progressPoll;
    QTimer statusPoll;
};

#endif
