#ifndef MILVOR2_MONITORMODEWIDGET_H
#define MILVOR2_MONITORMODEWIDGET_H

// The graphics view of one monitor window: the window's camera nodes in a
// grid, refreshed from the master's frame store every 39 ms while a
// measurement runs. Cameras are swapped by dragging one node onto another
// (tab windows), zoomed by a middle click, and in the edit mode the handles
// of the focused area follow the pointer. GUI thread only; the view shows
// nodes, the master owns them.

#include "requester.h"

#include <QGraphicsView>
#include <QMutex>
#include <QPointF>
#include <QString>
#include <QVector>

#include <vector>

class CameraNode;
class IOManager;
class MonitorModeMaster;
class QGraphicsScene;
class QTimeLine;
class QTimer;

class MonitorModeWidget : public QGraphicsView, public Requester
{
    Q_OBJECT

public:
    enum { MostActiveWindowId = 100, UpdateIntervalMs = 39 };

    MonitorModeWidget(IOManager *ioManager, QWidget *parentWindow, MonitorModeMaster *master, int windowId,
                      bool useOpenGl, QTimeLine *timeLine);
    ~MonitorModeWidget() override;

    int receiveData(const char *lineType, const char *line) override;
    void measurementStarted() override;
    void measurementStopped() override;

    // Stops the timer and the measurement notifications.
    void detach();
    void addNode(CameraNode *node);
    void clearNodes();
    // The master's camera order and cameras per tab (at least 1).
    void setCameraOrder(QVector<int> *order, int perTab);
    void layoutNodes();
    int bestRowCount() const;
    int indexOfCamera(int cameraIndex) const;
    void toggleOneCamera(CameraNode *node);
    void setEditMode(bool on) { m_editMode = on; }

    int windowId() const { return m_windowId; }
    const std::vector<CameraNode *> &nodes() const { return m_nodes; }
    int camerasShown() const { return m_camerasShown; }
    unsigned columns() const { return m_columns; }
    unsigned rows() const { return m_rows; }
    bool isMeasuring() const { return m_measuring; }
    bool isShowingOneCamera() const { return m_showingOneCamera; }
    QGraphicsScene *graphicsScene() const { return m_scene; }
    QString currentToolTip() const { return m_currentToolTip; }

public slots:
    void updateView();
    void animationFinished();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void cancelNodeDrag();
    CameraNode *nodeAt(const QPoint &viewPoint, CameraNode *except, bool lowest) const;

    QWidget *m_parentWindow;
    std::vector<CameraNode *> m_nodes;
    unsigned m_viewWidth = 500;
    unsigned m_viewHeight = 500;
    unsigned m_columns = 1;
    unsigned m_rows = 1;
    bool m_measuring = false;
    QGraphicsScene *m_scene;
    QTimeLine *m_timeLine;
    bool m_middlePressed = false;
    bool m_rightPressed = false;
    bool m_showingOneCamera = false;
    int m_oneCameraIndex = -1;
    QPointF m_savedPosition;
    int m_savedCellWidth = 0;
    int m_savedCellHeight = 0;
    QVector<int> *m_cameraOrder = nullptr;
    QMutex m_updateMutex;
    IOManager *m_io;
    MonitorModeMaster *m_master;
    int m_windowId;
    int m_camerasShown = 0;
    int m_camerasPerTab = 1;
    QTimer *m_updateTimer;
    bool m_quadsDirty = true;
    QString m_currentToolTip;
    bool m_editMode = false;
    bool m_nodeDragging = false;
    CameraNode *m_draggedNode = nullptr;
    QPointF m_dragStartPos;
    int m_pressX = 0;
    int m_pressY = 0;
};

#endif
