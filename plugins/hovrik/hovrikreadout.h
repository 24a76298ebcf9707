#ifndef MILVOR2_HOVRIKREADOUT_H
#define MILVOR2_HOVRIKREADOUT_H

// The live data of the hand-held devices: one row per device with its
// tracking state, buttons, joystick, filter, position and angles, and the
// MultiUser head target's state; redrawn every 100 ms while a measurement
// runs.
//
// Threads: receiveData runs in the connection's data thread. It copies the
// line into lineBuffer and parses it into deviceRows under dataMutex, taken
// with tryLock: a line that finds the GUI drawing is dropped. Everything
// else runs in the GUI thread; the redraw locks dataMutex and waits.
// headShown is written by the GUI and read by the data thread (atomic).
// The per-device lists, numberOfDevices and multiuserActive are the GUI's.
//
// Lifetime: the constructor registers the display as Requester; the
// destructor ends its three subscriptions and that registration, so the
// data thread cannot reach a destroyed display.

#include "hovriklines.h"
#include "requester.h"

#include <QList>
#include <mutex>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <vector>

class IOManager;
struct BackendVersions;

namespace Ui {
class HovrikReadoutClass;
}

class HovrikReadout : public QWidget, public Requester
{
    Q_OBJECT
public:
    enum {
        ColumnDevice = 0,
        ColumnHead = 2,
        ColumnFirstButton = 4,     // button k in column 2k + 2
        ColumnJoystickX = 20,
        ColumnJoystickY = 21,
        ColumnFilter = 22,
        ColumnX = 23,
        ColumnRx = 26,
        Columns = 30
    };
    enum { LineBufferSize = 10000 };

    HovrikReadout(IOManager *ioManager, QWidget *parent, BackendVersions *versions);
    ~HovrikReadout() override;

    // Ends the measurement start/stop registration and the filter menu.
    void prepareShutdown();

    int receiveData(const char *lineType, const char *line) override;
    void measurementStarted() override;
    void measurementStopped() override;

public slots:
    void onUpdateFilterActiveStatus(int iBodyIdx);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    void onUpdateReadout();

private:
    void setupTable();
    void fitValueColumns();
    void rebuildTable();
    void readMultiUserState();
    bool readHeadTargetsCalibrated();
    bool readDeviceFilterActive(int row);
    void drawRow(int r, const HovrikRow &e);
    bool listFlag(const QList<bool> &list, int i) const { return i >= 0 && i < list.size() && list.at(i); }
    void setListFlag(QList<bool> &list, int i, bool value);
    void report(const QString &text);
    void subscribeAll();
    void unsubscribeAll();

    Ui::HovrikReadoutClass *ui;
    BackendVersions *backendVersions;
    IOManager *ioManager;
    // Non-recursive; a std::mutex so that the thread checker sees it.
    std::mutex dataMutex;
    QTimer viewTimer;
    char lineBuffer[LineBufferSize];
    std::vector<HovrikRow> deviceRows;          // under dataMutex
    bool multiuserActive = false;
    std::atomic<bool> headShown{false};
    bool headTargetSeen = false;                // under dataMutex
    bool headTargetsCalibrated = false;
    int numberOfDevices = 0;
    QList<bool> deviceCalibrated;
    QList<bool> deviceAssigned;
    QList<bool> deviceFilterActive;
    int maxButtonCount = 0;                     // under dataMutex
};

#endif
