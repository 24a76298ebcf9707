#ifndef MILVOR2_MONITORMODEMASTER_H
#define MILVOR2_MONITORMODEMASTER_H

// The centre of the 2D monitor: the "2dmon" subscription and the frame store
// that the data thread fills and the views read; the camera nodes, the tab
// windows with their docks and the most-active window; the camera context
// menu with the reflex scan, the area edit mode and the camera actions; the
// camera status poll for the main window's status bar; the preferences and
// the cameras per tab kept on the controller.
//
// A master whose parent is not a main window is only the frame store and
// camera order that views and nodes read: it builds no cameras, docks,
// menus or polls, and measurement start and stop leave it alone.
//
// GUI thread, except receiveData (data thread, frame store only).

#include "cameraframe.h"
#include "monitorline.h"
#include "requester.h"

#include <QList>
#include <QString>
#include <QTimeLine>
#include <QTimer>
#include <QVector>
#include <QWidget>

#include <mutex>
#include <vector>

struct BackendVersions;
class CameraNode;
struct CameraStatusRecord;
class IOManager;
class MonitorModeDockWidget;
class MonitorModeMessageReceiver;
class MonitorModeWindow;
class QAction;
class QLabel;
class QMainWindow;
class QMenu;
class QWidgetAction;
class ReflexScanResultDlg;
class SkipAreaHelper;
class StartReflexScanWidget;

class MonitorModeMaster : public QWidget, public Requester
{
    Q_OBJECT

public:
    enum { MostActiveWindowId = 100, StatusPollMs = 100, MostActivePollMs = 4000 };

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
    QString mostActiveText() const;
    int camerasPerTab() const { return m_camerasPerTab; }
    void sendTabChanged();

    void prepareContextMenu(CameraNode *node, int windowId);
    CameraNode *contextNode() const { return m_contextNode; }
    void updateStartScanAction();
    bool updateAreaActions();
    void updateUpsideDownAction();
    void enterEditModeIfPossible();

    // Stores the camera order and the OpenGL choice in the preference file.
    void readPreferences();
    void writePreferences();
    QString preferenceFolder() const { return m_preferenceFolder; }
    QString preferenceFile() const;
    int camerasPerTabFromController(int n);
    void storeCamerasPerTab(int value);

    bool isMeasuring();
    bool isConfigurationLocked();

    // Reflex scan, edit mode and camera actions.
    void leaveEditModeAtShutdown();
    void shutdownMonitor();
    void setDisplayMark(int cameraIndex, bool on);
    void clearDisplayMarks();
    bool editMode() const { return m_editMode; }

    // For the module and its tests.
    QAction *moduleAction() const { return m_moduleAction; }
    MonitorModeDockWidget *mostActiveDock() const { return m_mostActiveDock; }
    MonitorModeWindow *mostActiveWindow() const { return m_mostActiveWindow; }
    const QList<MonitorModeDockWidget *> &tabDocks() const { return m_tabDocks; }
    const QList<MonitorModeWindow *> &tabWindows() const { return m_tabWindows; }
    int tabCount() const { return m_tabCount; }
    int cameraCount() const { return m_cameraCount; }
    int missingCameraCount() const { return m_missingCameraCount; }
    const QList<CameraNode *> &tabNodes() const { return m_tabNodes; }
    const QList<CameraNode *> &mostActiveNodes() const { return m_mostActiveNodes; }
    const QList<CameraStatusRecord *> &statusRecords() const { return m_statusRecords; }
    const QVector<int> &mostActiveList() const { return m_mostActiveList; }
    QMenu *contextMenu() const { return m_contextMenu; }
    // The context menu's action with this text (translated), or null.
    QAction *contextAction(const QString &text) const;
    bool openGlMonitorMode() const { return m_openGlMonitorMode; }
    ReflexScanResultDlg *resultDialog() const { return m_resultDialog; }
    bool statusPollRunning() const { return m_statusTimer.isActive(); }
    SkipAreaHelper *skipAreas() const { return m_skipAreas; }
    void fillMostActiveWindow(int k);

signals:
    void set_slider_value(int window_id, int value);
    void set_tab_control_visibility(bool visible);

public slots:
    void change_grid();
    void change_cross();
    void toggle_fullscreen();
    void On_tab_control_visibility_changed(bool visible);
    void updateAllCameraStatus();
    bool isStaticReflexScanActive();
    void rejectReflexScan();
    void acceptReflexScan();
    void onConfigurationChanged();
    void onResetCamData();
    // Rebuilds the cameras, nodes and tabs from the controller.
    void updateMonitor();

private slots:
    void onStartReflexScan();
    void startReflexScan();
    void finishReflexScan(bool accepted);
    void toggleUpsideDown();
    void toggleBlinking();
    void toggleStaticReflexSuppression();
    void toggle_one_camera();
    void toggle_edit_mode();
    void delete_all_areas_for_all_enabled_cams();
    void delete_all_areas_for_all_enabled_cams_in_edit_mode();
    void delete_all_areas_for_all_enabled_cams_in_normal_mode();
    void delete_all_areas_for_one_cam();
    void delete_all_areas_for_one_cam_in_edit_mode();
    void delete_all_areas_for_one_cam_in_normal_mode();
    void update_active_window();
    void on_receive_slider_release(int window_id, int value);
    void clear_animation();
    void reject_change_leave_edit_mode();
    void save_change_leave_edit_mode();
    void showHelpDialog();
    void setSkipAreaHelperToCameraNodes();
    void initMessageReceiver();

private:
    void clearFrameStore();
    void readCameraCount();
    int readMissingCameraCount();
    void reportError(const QString &text);
    void createContextMenu();
    void createAnimationTimeLine();
    void createCameraNodes();
    void createMissingCameraNodes();
    void createTabDocks();
    void createMostActiveDock();
    void createMostActiveWindow();
    void connectWindow(MonitorModeWindow *window);
    void setTabCount(int count);
    void validateCameraOrder();
    void clearMonitor();
    void layoutFromController();
    void refreshCameraStatus(CameraStatusRecord *record);
    void sendMostActive();
    void applyConfigurationLock();
    MonitorModeWindow *windowForId(int windowId) const;
    // "status active" reads "mea".
    bool statusIsMea();
    // "milvor2 tracking stop" answered with "milvor2 ok".
    bool stopMeasurement();
    void sendCommand(const char *command);
    void setNodesEnabled(bool enabled);
    void finishEditModeToggle();
    bool anyAreasModified() const;
    // Cameras whose static suppression counts as on for the deletion flows.
    bool suppressionActiveForDeletion(int camera);
    void deleteAreasInNormalMode(const QList<int> &cameras);
    void informationBox(const QString &title, const QString &text);
    bool protocolAtLeast(int minor) const;

    IOManager *m_io;
    BackendVersions *m_versions;
    StartReflexScanWidget *m_scanWidget;
    QMainWindow *m_mainWindow = nullptr;
    bool m_full = false;
    QString m_preferenceFolder;
    // The file was refused and stays where it is: no write replaces it.
    bool m_preferenceFileStays = false;
    bool m_protocolAtLeast1_11 = false;

    QAction *m_moduleAction = nullptr;
    QMenu *m_moduleMenu = nullptr;
    int m_cameraCount = 0;
    int m_missingCameraCount = 0;
    QList<CameraStatusRecord *> m_statusRecords;
    QList<CameraNode *> m_tabNodes;
    QList<CameraNode *> m_mostActiveNodes;
    QList<MonitorModeWindow *> m_tabWindows;
    QList<MonitorModeDockWidget *> m_tabDocks;
    MonitorModeWindow *m_mostActiveWindow = nullptr;
    MonitorModeDockWidget *m_mostActiveDock = nullptr;
    int m_tabCount = 0;
    int m_previousTabCount = 0;
    int m_camerasPerTab = 2;
    QVector<int> m_cameraOrder;
    QVector<int> m_mostActiveList;
    bool m_grid = false;
    bool m_cross = false;
    bool m_tabControlVisible = true;
    bool m_openGlMonitorMode = false;
    CameraNode *m_contextNode = nullptr;
    bool m_configurationLocked = false;
    QMenu *m_contextMenu = nullptr;
    QLabel *m_cameraLabel = nullptr;
    QWidgetAction *m_suppressionLabelAction = nullptr;
    QAction *m_gridAction = nullptr;
    QAction *m_crossAction = nullptr;
    QAction *m_fullscreenAction = nullptr;
    QAction *m_oneCameraAction = nullptr;
    QAction *m_upsideDownAction = nullptr;
    QAction *m_blinkingAction = nullptr;
    QAction *m_activeAction = nullptr;
    QAction *m_deleteOneAction = nullptr;
    QAction *m_startScanAction = nullptr;
    QAction *m_editAction = nullptr;
    QAction *m_helpAction = nullptr;
    QAction *m_deleteAllAction = nullptr;
    QTimeLine m_timeLine;
    QTimer m_statusTimer;
    QTimer m_mostActiveTimer;
    SkipAreaHelper *m_skipAreas = nullptr;
    MonitorModeMessageReceiver *m_receiver = nullptr;

    // Reflex scan and edit mode
    bool m_editMode = false;
    bool m_editModeSwitching = false;
    bool m_savedScanActionState = true;
    bool m_staticReflexScanActive = false;
    bool m_measuringBeforeScan = false;
    QList<bool> m_suppressionBeforeScan;
    ReflexScanResultDlg *m_resultDialog = nullptr;
    QList<bool> m_displayMarks;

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
