#ifndef MILVOR2_MONITORMODEMASTER_H
#define MILVOR2_MONITORMODEMASTER_H

// The centre of the 2D monitor. This part holds the data path: the "2dmon"
// subscription and the frame store that the data thread fills and the views
// read. The operations the nodes and views call for menus, preferences and
// full screen are here with their final signatures.

#include "cameraframe.h"
#include "monitorline.h"
#include "requester.h"

#include <QString>
#include <QVector>
#include <QWidget>

#include <mutex>
#include <vector>

class BackendVersions;
class CameraNode;
class IOManager;
class StartReflexScanWidget;

class MonitorModeMaster : public QWidget, public Requester
{
    Q_OBJECT

public:
    // Subscribes to "2dmon" lines and listens for measurement start and
    // stop until destroyed.
    MonitorModeMaster(IOManager *ioManager, QWidget *parent, BackendVersions *backendVersions,
                      StartReflexScanWidget *scanWidget, const QString &moduleVersion);
    ~MonitorModeMaster() override;

    // Data thread. Copies the line, parses it and stores the frame of its
    // camera: 0 when stored, -1 when the line was dropped (malformed, too
    // long, or a camera outside the store).
    int receiveData(const char *lineType, const char *line) override;
    void measurementStarted() override;
    void measurementStopped() override;

    static int parseMonitorLine(char *line, CameraFrame *frame) { return ::parseMonitorLine(line, frame); }

    // GUI thread. A copy of the newest frame of the camera; for an index
    // outside the store a default frame with camera 0.
    CameraFrame frameForCamera(int cameraIndex);
    // Aspect ratio of the newest line whose header was read, of any camera.
    float lastAspectRatio();

    // Tab node indices in tab order; the views swap entries in it.
    QVector<int> *cameraOrder() { return &m_cameraOrder; }
    QString cameraOrderText() const;

    void prepareContextMenu(CameraNode *node, int windowId);
    CameraNode *contextNode() const { return m_contextNode; }
    void updateStartScanAction();
    bool updateAreaActions();
    void updateUpsideDownAction();

    // Stores the camera order and the OpenGL choice in the preference file.
    void writePreferences();
    QString preferenceFolder() const { return m_preferenceFolder; }

public slots:
    void toggle_fullscreen();
    bool isStaticReflexScanActive();
    void onResetCamData();
    // Rebuilds the frame store from the controller's camera count.
    void updateMonitor();

private:
    void clearFrameStore();
    void readCameraCount();
    void reportError(const QString &text);

    IOManager *m_io;
    BackendVersions *m_versions;
    StartReflexScanWidget *m_scanWidget;
    QString m_preferenceFolder;

    int m_cameraCount = 0;
    int m_missingCameraCount = 0;
    QVector<int> m_cameraOrder;
    bool m_openGlMonitorMode = false;
    bool m_staticReflexScanActive = false;
    CameraNode *m_contextNode = nullptr;

    // Data thread only.
    char m_lineBuffer[MonitorLineBufferSize];
    CameraFrame m_scratch;

    // Guards the store and the last aspect ratio. The data thread holds it
    // for the bounds check and one frame copy, the GUI thread for one copy
    // or a change of the store.
    std::mutex m_frameLock;
    std::vector<CameraFrame> m_frames;
    float m_lastAspectRatio = 4.0f / 3.0f;
};

#endif
