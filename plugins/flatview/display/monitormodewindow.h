#ifndef MILVOR2_MONITORMODEWINDOW_H
#define MILVOR2_MONITORMODEWINDOW_H

// A monitor window around one view, in a dock of the main window. Here the
// window holds its view and the one-camera switch; the cameras-per-tab bar,
// the keys and full screen come with the monitor's control side.

#include <QDockWidget>
#include <QWidget>

class BackendVersions;
class CameraNode;
class IOManager;
class MonitorModeMaster;
class MonitorModeWidget;
class QLabel;
class QTimeLine;

class MonitorModeDockWidget : public QDockWidget
{
    Q_OBJECT

public:
    MonitorModeDockWidget(const QString &title, QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
};

class MonitorModeWindow : public QWidget
{
    Q_OBJECT

public:
    MonitorModeWindow(IOManager *ioManager, MonitorModeDockWidget *dock, BackendVersions *backendVersions,
                      int windowId, MonitorModeMaster *master, int maxCamerasPerTab, bool openGlMonitorMode,
                      QTimeLine *timeLine);

    MonitorModeWidget *view() const { return m_view; }
    bool isShowingOneCamera() const;
    // Zooms the view to the node's camera, or back to all; anything but a
    // node changes nothing.
    void showOnlyCamera(CameraNode *node);
    QString infoText() const;

private:
    int m_windowId;
    MonitorModeMaster *m_master;
    int m_maxCamerasPerTab;
    QLabel *m_info;
    MonitorModeWidget *m_view;
};

#endif
