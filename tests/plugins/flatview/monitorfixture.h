#ifndef MILVOR2_MONITORFIXTURE_H
#define MILVOR2_MONITORFIXTURE_H

// A complete monitor master in a main window against the simulated
// controller, with recorders on "Main_Window" and "CamStatusBar".

#include "flatviewfixture.h"
#include "modalanswerer.h"
#include "monitormodemaster.h"
#include "monitormodewidget.h"
#include "monitormodewindow.h"
#include "simareas.h"
#include "simcalibration.h"
#include "startreflexscanwidget.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QSlider>

#include <atomic>
#include <memory>

// A connection that reports busy from its n-th isBusy() call on, once.
class BusyAtIo : public IOManagerUdpTcp
{
public:
    using IOManagerUdpTcp::IOManagerUdpTcp;
    std::atomic<int> callsBeforeBusy{-1};
    bool isBusy() override
    {
        if (callsBeforeBusy >= 0 && callsBeforeBusy-- == 0)
            return true;
        return IOManagerUdpTcp::isBusy();
    }
};

struct MonitorFixture : FlatviewFixture
{
    QMainWindow window;
    RecordingReceiver mainWindowBus;
    RecordingReceiver camStatus;
    std::unique_ptr<StartReflexScanWidget> scan;
    std::unique_ptr<MonitorModeMaster> master;
    BusyAtIo *busyIo = nullptr;

    // With the controller's calibration runs, the reflex scan among them.
    MonitorFixture() { simarea::calibration(sim); }
    // The simulator as controller-sim runs it, with every area.
    struct AllAreas {};
    explicit MonitorFixture(AllAreas) : FlatviewFixture(installAllAreas) {}

    // cameras present; storedPerTab empty: no "num_cam_per_tab" stored.
    bool start(int cameras, const QString &storedPerTab = QString(), bool instrumented = false)
    {
        setMonitorCameraCount(sim, cameras);
        if (!storedPerTab.isNull())
            setRemoteStoreValue(sim, "num_cam_per_tab", storedPerTab);
        if (instrumented)
            busyIo = new BusyAtIo(&boxes);
        if (!connect(busyIo))
            return false;
        io->registerReceiver("Main_Window", &mainWindowBus);
        io->registerReceiver("CamStatusBar", &camStatus);
        scan.reset(new StartReflexScanWidget(io.get(), &versions, &window));
        master.reset(new MonitorModeMaster(io.get(), &window, &versions, scan.get(), "v2.3.1"));
        return true;
    }

    ~MonitorFixture()
    {
        master.reset();
        scan.reset();
        if (io) {
            io->unregisterReceiver("Main_Window", &mainWindowBus);
            io->unregisterReceiver("CamStatusBar", &camStatus);
        }
    }

    // Camera indices shown by tab window j, in view order.
    QList<int> tabCameras(int j) const
    {
        QList<int> cameras;
        for (CameraNode *node : master->tabWindows().at(j)->view()->nodes())
            cameras << node->cameraIndex();
        return cameras;
    }

    QAction *menuAction(const QString &text) const { return master->contextAction(text); }

    void setSlider(int windowIndex, int value)
    {
        master->tabWindows().at(windowIndex)->findChild<QSlider *>("horizontalSlider_num_cam")->setValue(value);
    }
};

// Whether expected occurs in log in this order, other entries between.
inline bool inOrder(const QStringList &log, const QStringList &expected)
{
    int at = 0;
    for (const QString &entry : log) {
        if (at < expected.size() && entry == expected.at(at))
            ++at;
    }
    return at == expected.size();
}

inline void removePreferences()
{
    QDir(QDir::homePath() + "/.OXA/Milvor2/modules/flatviewof").removeRecursively();
}

#endif
