#ifndef MILVOR2_MONITORMODEWINDOW_H
#define MILVOR2_MONITORMODEWINDOW_H

// A monitor window around one view, in a dock of the main window: the
// cameras-per-tab bar above the view, the keys C, E, F, G and Escape, and
// the switch of its dock between docked and full screen. The window keeps
// no camera data: the view draws, the master decides.

#include <QDockWidget>
#include <QWidget>

struct BackendVersions;
class CameraNode;
class IOManager;
class MonitorModeMaster;
class MonitorModeWidget;
class QLabel;
class QPushButton;
class QSlider;
class QTimeLine;
class QVBoxLayout;

class MonitorModeDockWidget : public QDockWidget
{
    Q_OBJECT

public:
    MonitorModeDockWidget(const QString &title, QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // Floating and covering the screen that shows the dock's window.
    void enterFullScreen();
    // Back in its dock area with the height it had before full screen.
    void showDocked();
    bool isFullScreenShown() const { return isFloating() && isFullScreen(); }
    int dockedHeight() const { return m_dockedHeight; }

protected slots:
    void on_visibilityChanged(bool visible);

protected:
    // A floating dock goes back to its dock area instead of closing.
    void closeEvent(QCloseEvent *event) override;

private:
    void focusView();

    int m_dockedHeight;
};

class MonitorModeWindow : public QWidget
{
    Q_OBJECT

public:
    MonitorModeWindow(IOManager *ioManager, MonitorModeDockWidget *dock, BackendVersions *backendVersions,
                      int windowId, MonitorModeMaster *master, int maxCamerasPerTab, bool openGlMonitorMode,
                      QTimeLine *timeLine);

    MonitorModeWidget *view() const { return m_view; }
    int windowId() const { return m_windowId; }
    bool isShowingOneCamera() const;
    // Zooms the view to the node's camera, or back to all; anything but a
    // node changes nothing.
    void showOnlyCamera(CameraNode *node);
    QString infoText() const;

    void setMaxCamerasPerTab(int max);
    int maxCamerasPerTab() const { return m_maxCamerasPerTab; }
    // Hands the view the order and the cameras per tab; the slider follows.
    void setCamerasPerTab(QVector<int> *order, int value);
    void setEditMode(bool on);
    void stopView();
    void addCameraNode(CameraNode *node);
    void removeAllNodes();
    bool isDockFullScreen() const;
    void toggleFullScreen();
    bool tabControlVisible() const { return m_tabControlVisible; }

signals:
    void tab_control_visibility_changed(bool visible);
    void slider_value_changed(int window_id, int value);

public slots:
    void receive_set_slider_value(int window_id, int value);
    void receive_set_tab_control_visibility(bool visible);

private slots:
    void on_horizontalSlider_num_cam_valueChanged(int value);
    void on_horizontalSlider_num_cam_sliderMoved(int value);
    void on_btn_toggle_tab_control_clicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    MonitorModeDockWidget *dock() const;
    // The slider follows the master without answering it.
    void setSliderQuietly(int value);

    int m_windowId;
    MonitorModeMaster *m_master;
    int m_maxCamerasPerTab;
    bool m_tabControlVisible = true;
    QVBoxLayout *m_layout;
    QWidget *m_tabControl;
    QLabel *m_info;
    QLabel *m_num;
    QLabel *m_numMin;
    QLabel *m_numMax;
    QSlider *m_slider;
    QPushButton *m_toggle;
    QWidget *m_space;
    MonitorModeWidget *m_view;
};

#endif
