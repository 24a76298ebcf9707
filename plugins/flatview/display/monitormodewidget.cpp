/*
 * Lays out the camera nodes in a grid sized to the view, refreshes them from the master on a timer
 * while a measurement runs, and turns mouse input into drags, swaps and zooms. resizeEvent stores
 * the view size that layoutNodes and toggleOneCamera size cells from. A zoom keeps the zoomed
 * index, its saved cell size and its grid position, so clearNodes, layoutNodes and the zoom-out
 * can restore them. A drag runs from mousePressEvent through mouseMoveEvent to mouseReleaseEvent,
 * which swaps the master's camera order and the node list together. The shared time line animates
 * both zooms and swaps.
 */
#include "monitormodewidget.h"

#include "cameranode.h"
#include "iomanager.h"
#include "monitormodemaster.h"
#include "monitormodewindow.h"
#include "reflexarea.h"

#include <QDebug>
#include <QGLWidget>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QTimeLine>
#include <QTimer>

#include <algorithm>
#include <cmath>

// Registers the view with the IO manager as a requester, removed again in detach; the update timer
// is created stopped.
MonitorModeWidget::MonitorModeWidget(IOManager *ioManager, QWidget *parentWindow, MonitorModeMaster *master,
                                     int windowId, bool useOpenGl, QTimeLine *timeLine)
    : QGraphicsView(parentWindow),
      m_parentWindow(parentWindow),
      m_timeLine(timeLine),
      m_io(ioManager),
      m_master(master),
      m_windowId(windowId)
{
    // No setlocale here: the program runs with the C numeric locale from its
    // start, and changing it while the data thread runs strtod is a race.
    m_io->addRequester(this);
    // Qt 5 no longer clips the painter of a view, so "do not clip" is implied.
    setOptimizationFlags(QGraphicsView::DontSavePainterState | QGraphicsView::DontAdjustForAntialiasing);
    m_scene = new QGraphicsScene(this);
    m_scene->setBackgroundBrush(QBrush(Qt::black, Qt::SolidPattern));
    setScene(m_scene);
    // With no anchor, resizing does not recentre the scene, which layoutNodes relies on when it
    // places cells from 0,0.
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    // When the shared time line ends, every node's animation is finished.
    if (m_timeLine)
        connect(m_timeLine, &QTimeLine::finished, this, &MonitorModeWidget::animationFinished);
    if (useOpenGl)
        setViewport(new QGLWidget(QGLFormat::defaultFormat()));
    setWindowTitle(tr("Monitor Mode"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_updateTimer = new QTimer(this);
    m_updateTimer->setInterval(UpdateIntervalMs);
    connect(m_updateTimer, &QTimer::timeout, this, &MonitorModeWidget::updateView);
    // Tracking delivers move events without a pressed button, which the tooltip code in
    // mouseMoveEvent needs.
    setMouseTracking(true);
}

MonitorModeWidget::~MonitorModeWidget()
{
    // Stops the timer and unregisters before the nodes leave the scene, so no tick or measurement
    // callback reaches them.
    detach();
    // The nodes belong to the master and outlive the scene.
    clearNodes();
}

// Data lines are ignored; frames are pulled from the master in updateView.
int MonitorModeWidget::receiveData(const char *, const char *)
{
    return 0;
}

void MonitorModeWidget::detach()
{
    m_updateTimer->stop();
    m_io->removeRequester(this);
}

void MonitorModeWidget::addNode(CameraNode *node)
{
    m_scene->addItem(node);
    m_nodes.push_back(node);
    node->setView(this);
    // The static quads are rebuilt by the next updateView that finds the IO manager idle.
    m_quadsDirty = true;
}

void MonitorModeWidget::clearNodes()
{
    // A node still being dragged is put back at its start before it leaves the scene.
    cancelNodeDrag();
    for (CameraNode *node : m_nodes)
        node->finishAnimation();
    // Undoes a zoom, making every node visible again and returning the zoomed node to its saved
    // cell size, so the nodes are left as grid cells.
    if (m_showingOneCamera) {
        for (CameraNode *node : m_nodes)
            node->setVisible(true);
        if (m_oneCameraIndex >= 0 && size_t(m_oneCameraIndex) < m_nodes.size())
            m_nodes[size_t(m_oneCameraIndex)]->setSize(m_savedCellWidth, m_savedCellHeight);
        m_showingOneCamera = false;
    }
    // Removed from the scene only; the nodes are not deleted.
    for (CameraNode *node : m_nodes)
        m_scene->removeItem(node);
    m_nodes.clear();
}

void MonitorModeWidget::setCameraOrder(QVector<int> *order, int perTab)
{
    // The pointer is kept, not the values, and mouseReleaseEvent writes swaps through it.
    m_cameraOrder = order;
    clearNodes();
    m_camerasPerTab = perTab;
    m_camerasShown = perTab;
    // Example: with 10 cameras and 4 per tab, window 1 has 10 - 4 = 6 left, not below 4, so it
    // shows 4; window 2 has 2 left and shows 10 % 4 = 2. The most-active window always shows
    // perTab.
    if (m_windowId != MostActiveWindowId && order->size() - perTab * m_windowId < perTab)
        m_camerasShown = order->size() % perTab; // the last tab holds the rest
    viewport()->update();
}

int MonitorModeWidget::bestRowCount() const
{
    // Scores each row count r: k = ceil(shown / r) columns give a grid aspect of k x c / r, match
    // is that over the view aspect or its inverse, at most 1, and the score is the filled fraction
    // of the k x r cells times match.
    const double v = double(m_viewWidth) / double(m_viewHeight);
    const double c = m_master->lastAspectRatio();
    int best = 1;
    float bestScore = 0;
    for (int r = 1; r <= m_camerasShown; ++r) {
        const int k = (m_camerasShown + r - 1) / r;
        const double g = k * c / r;
        const double match = g / v < 1 ? g / v : v / g;
        const float score = float(m_camerasShown * match / r / k);
        // A row count must win by more than 0.001, so near ties keep fewer rows, and no cameras
        // returns 1. Example: 4 cameras, 4:3 view and camera: r = 1 scores 0.25, r = 2 scores 1, r
        // = 3 about 0.44, giving 2.
        if (score > bestScore + 0.001f) {
            best = r;
            bestScore = score;
        }
    }
    return best;
}

void MonitorModeWidget::layoutNodes()
{
    // A viewport without area yet: viewWidth - 1 would wrap.
    if (m_viewWidth == 0 || m_viewHeight == 0)
        return;
    // Ends any running swap or zoom animation before the grid positions are set.
    animationFinished();
    m_rows = unsigned(bestRowCount());
    // Columns are ceil(shown / rows); zero cameras give zero columns and the sizing loop is
    // skipped.
    m_columns = (unsigned(m_camerasShown) + m_rows - 1) / m_rows;
    if (m_columns > 0) {
        for (size_t i = 0; i < m_nodes.size(); ++i) {
            CameraNode *node = m_nodes[i];
            // Example: a 500 x 500 view with 2 x 2 cells gives (500 - 1) / 2 = 249 by 250 pixels.
            // Positions step by the first node's size in row-major order.
            node->setSize(int((m_viewWidth - 1) / m_columns), int(m_viewHeight / m_rows));
            node->buildGridLines();
            node->setPos(double((i % m_columns) * unsigned(m_nodes.front()->itemWidth())),
                         double((i / m_columns) * unsigned(m_nodes.front()->itemHeight())));
        }
    }
    // A zoom survives relayout: the cell size and the grid position just set are saved for the
    // zoom-out, then the zoomed node fills the view from 0,0.
    if (m_showingOneCamera && m_oneCameraIndex >= 0 && size_t(m_oneCameraIndex) < m_nodes.size()) {
        CameraNode *zoomed = m_nodes[size_t(m_oneCameraIndex)];
        m_savedCellHeight = int(m_viewHeight / m_rows);
        m_savedCellWidth = m_columns ? int(m_viewWidth / m_columns) : int(m_viewWidth);
        m_savedPosition = zoomed->pos();
        zoomed->setSize(int(m_viewWidth), int(m_viewHeight));
        zoomed->buildGridLines();
        zoomed->setPos(0, 0);
    }
    for (CameraNode *node : m_nodes) {
        node->layoutFrame();
        node->relayoutAreaItems();
    }
}

// Returns the slot in m_nodes, or -1 when no node shows that camera.
int MonitorModeWidget::indexOfCamera(int cameraIndex) const
{
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        if (m_nodes[i]->cameraIndex() == cameraIndex)
            return int(i);
    }
    return -1;
}

void MonitorModeWidget::toggleOneCamera(CameraNode *node)
{
    // Ignored for a null node, while the time line runs, and in the most-active window.
    if (!node || (m_timeLine && m_timeLine->state() == QTimeLine::Running) || m_windowId == MostActiveWindowId)
        return;
    for (CameraNode *n : m_nodes)
        n->finishAnimation();
    // Zooming in hides every other node, and zooming out shows them all again.
    const bool zoomIn = !m_showingOneCamera;
    for (CameraNode *n : m_nodes)
        n->setVisible(!zoomIn);
    if (zoomIn) {
        node->setZValue(2);
        m_oneCameraIndex = indexOfCamera(node->cameraIndex());
        node->setVisible(true);
        node->setAreaItemsVisible(true);
        // The grid position and cell size are saved so the zoom-out can go back to them.
        m_savedPosition = node->pos();
        m_savedCellWidth = node->itemWidth();
        m_savedCellHeight = node->itemHeight();
        node->setSize(int(m_viewWidth), int(m_viewHeight));
        node->setAnimationPositions(node->pos(), QPointF(0, 0));
        m_showingOneCamera = true;
    } else if (m_oneCameraIndex >= 0 && size_t(m_oneCameraIndex) < m_nodes.size()) {
        CameraNode *zoomed = m_nodes[size_t(m_oneCameraIndex)];
        zoomed->setSize(m_savedCellWidth, m_savedCellHeight);
        zoomed->setZValue(1);
        zoomed->setAnimationPositions(QPointF(0, 0), m_savedPosition);
        m_showingOneCamera = false;
    }
    node->buildGridLines();
    // Only the first camerasShown nodes, clamped to the node count, get their frame and areas laid
    // out again.
    const size_t shown = std::min(size_t(std::max(0, m_camerasShown)), m_nodes.size());
    for (size_t i = 0; i < shown; ++i) {
        m_nodes[i]->layoutFrame();
        m_nodes[i]->relayoutAreaItems();
    }
    // Restarting from time 0 makes each zoom play in full.
    if (m_timeLine) {
        m_timeLine->stop();
        m_timeLine->setCurrentTime(0);
        m_timeLine->start();
    }
}

void MonitorModeWidget::updateView()
{
    // A tick that finds the mutex held is skipped instead of waiting.
    if (!m_updateMutex.tryLock())
        return;
    for (CameraNode *node : m_nodes) {
        const CameraFrame frame = m_master->frameForCamera(node->cameraIndex());
        node->setFrame(&frame);
    }
    // The rebuild waits while the IO manager is busy; the flag stays set, so a later tick retries.
    if (m_quadsDirty && !m_io->isBusy()) {
        for (CameraNode *node : m_nodes)
            node->rebuildStaticQuads();
        m_quadsDirty = false;
    }
    // While zoomed, only the one visible node is repainted.
    if (m_showingOneCamera && m_oneCameraIndex >= 0 && size_t(m_oneCameraIndex) < m_nodes.size()) {
        m_nodes[size_t(m_oneCameraIndex)]->update();
    } else {
        for (CameraNode *node : m_nodes)
            node->update();
    }
    m_updateMutex.unlock();
}

void MonitorModeWidget::animationFinished()
{
    for (CameraNode *node : m_nodes)
        node->finishAnimation();
}

void MonitorModeWidget::measurementStarted()
{
    // Skip settings and orientation are read from each node again at every start.
    m_measuring = true;
    for (CameraNode *node : m_nodes) {
        node->readStaticReflexSkip();
        node->readDynamicReflexSkip();
        node->readUpsideDown();
        node->setAreaItemsVisible(true);
    }
    m_updateTimer->start();
}

void MonitorModeWidget::measurementStopped()
{
    // Stops refreshing, puts back any drag and clears each node's frame; the dirty flag makes the
    // next measurement rebuild the quads.
    m_updateTimer->stop();
    cancelNodeDrag();
    for (CameraNode *node : m_nodes) {
        node->setAreaItemsVisible(false);
        node->unsetCursor();
        node->setFrame(nullptr);
    }
    m_measuring = false;
    m_quadsDirty = true;
}

void MonitorModeWidget::cancelNodeDrag()
{
    if (!m_nodeDragging)
        return;
    // The old and new bounding rectangles are both repainted, so the dragged node leaves no trace.
    const QRectF before = m_draggedNode->sceneBoundingRect();
    m_draggedNode->setPos(m_dragStartPos);
    m_scene->update(before);
    m_scene->update(m_draggedNode->sceneBoundingRect());
    m_nodeDragging = false;
}

CameraNode *MonitorModeWidget::nodeAt(const QPoint &viewPoint, CameraNode *except, bool lowest) const
{
    // items() lists the topmost item first; lowest reverses the list to start at the bottom.
    QList<QGraphicsItem *> under = items(viewPoint);
    if (lowest)
        std::reverse(under.begin(), under.end());
    // Only the first item other than except is examined; if it is not a CameraNode the result is
    // nullptr.
    for (QGraphicsItem *item : under) {
        if (item == except)
            continue;
        return dynamic_cast<CameraNode *>(item);
    }
    return nullptr;
}

void MonitorModeWidget::mousePressEvent(QMouseEvent *event)
{
    const bool animating = m_timeLine && m_timeLine->state() == QTimeLine::Running;
    // Presses count only during a measurement, outside the most-active window, and not while an
    // animation runs unless edit mode is on.
    if (!m_measuring || (animating && !m_editMode) || m_windowId == MostActiveWindowId)
        return;
    // Further presses during a drag are swallowed.
    if (m_nodeDragging) {
        event->accept();
        return;
    }
    // Items get the press first; a drag starts only if none accepted it, the left button alone is
    // down, and neither a zoom nor edit mode is on.
    QGraphicsView::mousePressEvent(event);
    if (!event->isAccepted() && event->buttons() == Qt::LeftButton && !m_showingOneCamera && !m_editMode) {
        if (CameraNode *node = nodeAt(event->pos(), nullptr, false)) {
            // The raised node, the press point and the start position serve the deltas in
            // mouseMoveEvent and putting the node back.
            node->setZValue(2);
            m_nodeDragging = true;
            m_pressX = event->pos().x();
            m_pressY = event->pos().y();
            m_draggedNode = node;
            m_dragStartPos = node->pos();
            event->accept();
        }
        return;
    }
    // Middle and right presses are only recorded here; mouseReleaseEvent acts on them.
    if (event->buttons() == Qt::MiddleButton)
        m_middlePressed = true;
    else if (event->buttons() == Qt::RightButton)
        m_rightPressed = true;
}

void MonitorModeWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (m_windowId == MostActiveWindowId)
        return;
    if (m_nodeDragging) {
        const QRectF before = m_draggedNode->sceneBoundingRect();
        // The node follows the pointer by its offset from the press point.
        m_draggedNode->setPos(m_dragStartPos + QPointF(event->pos().x() - m_pressX, event->pos().y() - m_pressY));
        m_scene->update(before);
        m_scene->update(m_draggedNode->sceneBoundingRect());
        event->accept();
        return;
    }
    // Each focused area under the pointer moves its handle to the pointer's scene position, or
    // drops its cursor when Shift is held.
    if (m_editMode) {
        for (QGraphicsItem *item : items(event->pos())) {
            auto area = dynamic_cast<ReflexArea *>(item);
            if (!area || !area->isUnderMouse() || !area->hasFocus())
                continue;
            if (event->modifiers() & Qt::ShiftModifier)
                area->unsetCursor();
            else
                area->updateHandle(mapToScene(event->pos()));
        }
    }
    // Outside edit mode, a zoomed view does not pass moves to the items.
    if (!(m_showingOneCamera && !m_editMode))
        QGraphicsView::mouseMoveEvent(event);
    // The tooltip is cleared on every move and set again only over the title of the topmost node,
    // within the index and serial limits checked.
    setToolTip(QString());
    if (m_measuring) {
        const QList<QGraphicsItem *> under = items(event->pos());
        auto node = under.isEmpty() ? nullptr : dynamic_cast<CameraNode *>(under.first());
        if (node && node->cameraIndex() <= 100 && node->serialNumber() <= 99999
            && node->titleContains(mapToScene(event->pos()))) {
            m_currentToolTip = node->toolTipText();
            setToolTip(m_currentToolTip);
        }
    }
}

void MonitorModeWidget::mouseReleaseEvent(QMouseEvent *event)
{
    const bool animating = m_timeLine && m_timeLine->state() == QTimeLine::Running;
    if (!m_measuring || (animating && !m_editMode) || m_windowId == MostActiveWindowId)
        return;
    // A right release only clears its flag. A middle release asks the parent window, if it is a
    // MonitorModeWindow, to show the item under the pointer, which may be null.
    if (!m_nodeDragging) {
        if (m_rightPressed) {
            m_rightPressed = false;
        } else if (m_middlePressed) {
            QGraphicsItem *item = itemAt(event->pos());
            if (auto window = qobject_cast<MonitorModeWindow *>(m_parentWindow))
                window->showOnlyCamera(dynamic_cast<CameraNode *>(item));
            m_middlePressed = false;
        }
        QGraphicsView::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    // Releasing another button while left is still held keeps the drag going.
    if (event->buttons() & Qt::LeftButton)
        return;
    // The target is the lowest node under the pointer other than the dragged one; with none, the
    // drag is put back.
    CameraNode *target = nodeAt(event->pos(), m_draggedNode, true);
    if (!target) {
        cancelNodeDrag();
        return;
    }
    m_nodeDragging = false;
    const int dragged = m_draggedNode->cameraIndex();
    const int aimed = target->cameraIndex();
    const int i = m_cameraOrder ? m_cameraOrder->indexOf(dragged) : -1;
    const int j = m_cameraOrder ? m_cameraOrder->indexOf(aimed) : -1;
    // The nodes of tab n start at order entry n x cameras per tab, also on a
    // last tab that holds fewer cameras.
    const int offset = m_camerasPerTab * m_windowId;
    // Example: with 4 per tab in window 1, order entries 5 and 6 map to node slots 1 and 2.
    // Out-of-range slots are logged and no swap is made.
    const int ni = i - offset;
    const int nj = j - offset;
    if (i < 0 || j < 0 || ni < 0 || nj < 0 || size_t(ni) >= m_nodes.size() || size_t(nj) >= m_nodes.size()) {
        qDebug("order error");
        return;
    }
    (*m_cameraOrder)[i] = aimed;
    (*m_cameraOrder)[j] = dragged;
    // Order and node list are swapped together, so slot n keeps showing order entry offset + n;
    // the order is then written to the preferences.
    std::swap(m_nodes[size_t(ni)], m_nodes[size_t(nj)]);
    m_master->writePreferences();
    // The target animates to the dragged node's start, and the dragged node animates from the drop
    // point to the target's cell.
    animationFinished();
    target->setAnimationShift(100);
    target->setAnimationScale(1.3);
    target->setAnimationPositions(target->pos(), m_dragStartPos);
    m_draggedNode->setAnimationPositions(m_draggedNode->pos(), target->pos());
    if (m_timeLine) {
        m_timeLine->stop();
        m_timeLine->setCurrentTime(0);
        m_timeLine->start();
    }
}

void MonitorModeWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A left double click toggles full screen through the master, with no node passed to
    // prepareContextMenu.
    if (event->button() == Qt::LeftButton) {
        m_master->prepareContextMenu(nullptr, m_windowId);
        m_master->toggle_fullscreen();
    }
    QGraphicsView::mouseDoubleClickEvent(event);
}

void MonitorModeWidget::wheelEvent(QWheelEvent *)
{
    // No scrolling: the grid always fits the view.
}

void MonitorModeWidget::paintEvent(QPaintEvent *event)
{
    // The exposed region is replaced by its bounding rectangle, so the scene is painted in one
    // piece.
    QPaintEvent bounded(event->region().boundingRect());
    QGraphicsView::paintEvent(&bounded);
    event->accept();
}

void MonitorModeWidget::resizeEvent(QResizeEvent *event)
{
    // Negative sizes are clamped to 0, and the scene rect follows the view so that cells start at
    // 0,0.
    m_viewWidth = unsigned(std::max(0, event->size().width()));
    m_viewHeight = unsigned(std::max(0, event->size().height()));
    m_scene->setSceneRect(0, 0, m_viewWidth, m_viewHeight);
    layoutNodes();
    viewport()->update();
}

void MonitorModeWidget::contextMenuEvent(QContextMenuEvent *event)
{
    // No context menu opens while a node is dragged.
    if (m_nodeDragging) {
        event->accept();
        return;
    }
    QGraphicsView::contextMenuEvent(event);
}

void MonitorModeWidget::showEvent(QShowEvent *event)
{
    // The timer runs only while the view is shown, and showing it again resumes refreshing only
    // during a measurement.
    if (m_measuring)
        m_updateTimer->start();
    QGraphicsView::showEvent(event);
}

void MonitorModeWidget::hideEvent(QHideEvent *event)
{
    m_updateTimer->stop();
    QGraphicsView::hideEvent(event);
}

#include "moc_monitormodewidget.cpp"
