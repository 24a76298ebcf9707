#ifndef MILVOR2_INERTIALSTATUSBAR_H
#define MILVOR2_INERTIALSTATUSBAR_H

// The main window's tool bar for inertial sensors: availability and the
// warm-up with its progress. Polling comes with the calibration issue; this
// form shows the disabled button and polls nothing.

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

    // Stops polling; the module calls it before the connection goes.
    void stop_timers();

private:
    IOManager *ioManager;
    BackendVersions *backendVersions;
    QToolButton *pushButton_startWarmup;
    TemperatureBar *progressBar;
    QAction *progressAction;
};

#endif
