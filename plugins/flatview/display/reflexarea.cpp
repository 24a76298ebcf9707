/*
 * Implements an editable rectangle that lives as a child graphics item of a camera node. The
 * rectangle is kept twice: m_rect in the item's own coordinates for drawing and hit tests, and
 * m_sensorRect in the node's sensor coordinates, from which relayout rebuilds m_rect after the
 * node's layout changes. updateHandle picks the handle and cursor for a hovering scene point. A
 * left press fixes that handle; moves then either resize m_rect through followHandle or let the
 * base class move the item. Release normalizes the rectangle, refreshes the sensor rectangle and
 * marks the node's areas modified.
 */
#include "reflexarea.h"

#include "cameranode.h"

#include <QApplication>
#include <QCursor>
#include <QGraphicsScene>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QLineF>
#include <QMenu>
#include <QPainter>

#include <cmath>

ReflexArea::ReflexArea(CameraNode *node, double x, double y, double w, double h, int kind, bool focus)
    : QGraphicsRectItem(node), m_node(node), m_rect(x, y, w, h), m_kind(kind)
{
    m_sensorRect = node->toSensorRect(m_rect);
    setFlags(ItemIsMovable | ItemIsSelectable | ItemIsFocusable | ItemClipsToShape | ItemSendsGeometryChanges);
    setAcceptDrops(true);
    // Cut rectangles sit above suppression areas, so they are drawn on top and receive the pointer
    // first where the two overlap.
    setZValue(kind == CutRectangle ? 3.0 : 2.5);
    setRect(m_rect);
    buildHandles();
    if (focus)
        setFocus(Qt::OtherFocusReason);
    else
        clearFocus();
}

ReflexArea::~ReflexArea() = default;

QRectF ReflexArea::boundingRect() const
{
    return m_rect;
}

QPainterPath ReflexArea::shape() const
{
    QPainterPath path;
    // The node's edit frame is mapped into item coordinates; with ItemClipsToShape set, painting
    // outside that frame is cut off.
    path.addRect(mapRectFromItem(m_node, m_node->editFrameRect()));
    return path;
}

QRectF ReflexArea::rectInNode() const
{
    return mapRectToItem(m_node, m_rect);
}

void ReflexArea::relayout()
{
    prepareGeometryChange();
    // The item position is kept and only the rectangle is rebuilt from the stored sensor
    // rectangle, so a node resize scales the area with it.
    m_rect = mapRectFromItem(m_node, m_node->toViewRect(m_sensorRect));
    setRect(m_rect);
    buildHandles();
    update();
}

void ReflexArea::buildHandles()
{
    // A rectangle with zero or negative size, as left by dragging an edge past the opposite one,
    // is normalized first.
    if (!(m_rect.width() > 0) || !(m_rect.height() > 0))
        m_rect = m_rect.normalized();
    const double x = m_rect.x(), y = m_rect.y(), w = m_rect.width(), h = m_rect.height();
    // Eight 4x4 squares lie just inside the edges, clockwise from the top left. For (10, 20, 100,
    // 50) the top square is at (58, 20) and the right one at (106, 43).
    m_handles = {
        QRectF(x, y, 4, 4),                         // top left
        QRectF(x + w / 2 - 2, y, 4, 4),             // top
        QRectF(x + w - 4, y, 4, 4),                 // top right
        QRectF(x + w - 4, y + h / 2 - 2, 4, 4),     // right
        QRectF(x + w - 4, y + h - 4, 4, 4),         // bottom right
        QRectF(x + w / 2 - 2, y + h - 4, 4, 4),     // bottom
        QRectF(x, y + h - 4, 4, 4),                 // bottom left
        QRectF(x, y + h / 2 - 2, 4, 4),             // left
    };
}

void ReflexArea::updateHandle(const QPointF &scenePoint)
{
    // While the button is held, the handle chosen at press time stays, whatever the pointer passes
    // over.
    if (m_pressed)
        return;
    const QPointF p = mapFromScene(scenePoint);
    const QRectF &r = m_rect;
    const auto near = [&p](const QPointF &corner) { return QLineF(p, corner).length() <= 8; };
    struct Choice
    {
        bool hit;
        Qt::CursorShape cursor;
        int handle;
    };
    // The first hit wins, with corners within 8 pixels tested before edges within 5. In (0, 0,
    // 100, 50) the point (3, 4) is 5 from the top left corner and gets TopLeft, the point (50, 3)
    // gets Top, and a point away from every edge gets Move.
    const Choice choices[] = {
        {near(r.topLeft()), Qt::SizeFDiagCursor, TopLeft},
        {near(r.topRight()), Qt::SizeBDiagCursor, TopRight},
        {near(r.bottomLeft()), Qt::SizeBDiagCursor, BottomLeft},
        {near(r.bottomRight()), Qt::SizeFDiagCursor, BottomRight},
        {std::fabs(p.y() - r.top()) <= 5, Qt::SizeVerCursor, Top},
        {std::fabs(p.y() - r.bottom()) <= 5, Qt::SizeVerCursor, Bottom},
        {std::fabs(p.x() - r.left()) <= 5, Qt::SizeHorCursor, Left},
        {std::fabs(p.x() - r.right()) <= 5, Qt::SizeHorCursor, Right},
    };
    for (const Choice &c : choices) {
        if (c.hit) {
            setCursor(c.cursor);
            m_activeHandle = c.handle;
            return;
        }
    }
    setCursor(Qt::OpenHandCursor);
    m_activeHandle = Move;
}

void ReflexArea::followHandle(const QPointF &point)
{
    // Move changes nothing here, because moving goes through the item position in the base class.
    // The point is in item coordinates and may cross the opposite edge, leaving an inverted
    // rectangle until it is normalized.
    switch (m_activeHandle) {
    case Top:
        m_rect.setTop(point.y());
        break;
    case Bottom:
        m_rect.setBottom(point.y());
        break;
    case Left:
        m_rect.setLeft(point.x());
        break;
    case Right:
        m_rect.setRight(point.x());
        break;
    case TopLeft:
        m_rect.setTopLeft(point);
        break;
    case TopRight:
        m_rect.setRight(point.x());
        m_rect.setTop(point.y());
        break;
    case BottomLeft:
        m_rect.setLeft(point.x());
        m_rect.setBottom(point.y());
        break;
    case BottomRight:
        m_rect.setRight(point.x());
        m_rect.setBottom(point.y());
        break;
    default:
        break;
    }
}

void ReflexArea::setPaintStyle(QPainter *painter, int kind)
{
    if (kind == SuppressionArea) {
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->setPen(QPen(Qt::red, 0));
        painter->setBrush(QBrush(Qt::gray, Qt::Dense6Pattern));
    } else {
        painter->setPen(QPen(Qt::red, 0));
        painter->setBrush(Qt::transparent);
    }
}

void ReflexArea::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // Outside the node's edit mode nothing is drawn.
    if (!m_node->editMode())
        return;
    if (!(m_rect.width() > 0) || !(m_rect.height() > 0))
        m_rect = m_rect.normalized();
    setPaintStyle(painter, m_kind);
    painter->drawRect(m_rect);
    // Handles are drawn only on the focused area.
    if (hasFocus() && !m_handles.isEmpty()) {
        painter->setPen(QPen(Qt::red, 0));
        painter->setBrush(Qt::red);
        painter->drawRects(m_handles);
    }
}

void ReflexArea::removeSelf()
{
    if (scene())
        scene()->removeItem(this);
    // No member may be touched after this, so callers must return straight away.
    delete this;
}

void ReflexArea::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    QMenu menu;
    QAction *deleteAction = menu.addAction(QStringLiteral("Delete"));
    QAction *cancelAction = nullptr;
    if (m_kind == CutRectangle) {
        menu.addSeparator();
        cancelAction = menu.addAction(QStringLiteral("Cancel"));
    }
    QAction *chosen = menu.exec(event->screenPos());
    // A dismissed menu changes nothing. Any chosen entry, Cancel included, marks the node's areas
    // modified.
    if (!chosen)
        return;
    m_node->setAreasModified(true);
    // For a cut rectangle, Delete first hands it to the node's cutAreas and then removes it;
    // Cancel removes it without that call.
    if (chosen == deleteAction && m_kind == CutRectangle)
        m_node->cutAreas(this);
    if (chosen == deleteAction || chosen == cancelAction)
        removeSelf();
}

void ReflexArea::focusInEvent(QFocusEvent *event)
{
    // Focus changes reset the handle to Move, so a resize cannot carry over into the next press.
    m_activeHandle = Move;
    setCursor(Qt::OpenHandCursor);
    QGraphicsRectItem::focusInEvent(event);
}

void ReflexArea::focusOutEvent(QFocusEvent *event)
{
    m_activeHandle = Move;
    unsetCursor();
    QGraphicsRectItem::focusOutEvent(event);
}

void ReflexArea::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->modifiers() & Qt::ShiftModifier) {
        event->ignore(); // a cut drag starts on the node below
        return;
    }
    if (event->buttons() == Qt::RightButton)
        return;
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_pressPoint = event->pos().toPoint();
        // A press on the body, shown by the open hand, switches to the closed hand and fixes the
        // Move handle.
        if (hasCursor() && cursor().shape() == Qt::OpenHandCursor) {
            m_activeHandle = Move;
            setCursor(Qt::ClosedHandCursor);
        }
    }
    QGraphicsRectItem::mousePressEvent(event);
}

void ReflexArea::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->modifiers() & Qt::ShiftModifier) {
        event->ignore();
        return;
    }
    // A shift from the press point below startDragDistance, measured as Manhattan length, does not
    // move the item. Resizing handles follow the pointer at once.
    const bool moved = (event->pos().toPoint() - m_pressPoint).manhattanLength() >= QApplication::startDragDistance();
    if (!m_pressed)
        return;
    prepareGeometryChange();
    followHandle(event->pos());
    if (m_activeHandle == Move && moved) {
        setCursor(Qt::ClosedHandCursor);
        QGraphicsRectItem::mouseMoveEvent(event);
    }
    setRect(m_rect);
    buildHandles();
}

void ReflexArea::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->modifiers() & Qt::ShiftModifier) {
        event->ignore();
        return;
    }
    if (m_pressed) {
        prepareGeometryChange();
        followHandle(event->pos());
        m_rect = m_rect.normalized();
        setRect(m_rect);
        buildHandles();
        m_node->setAreasModified(true);
        // rectInNode maps through the item's position, so both a move and a resize end up in the
        // sensor rectangle.
        m_sensorRect = m_node->toSensorRect(rectInNode());
        setCursor(Qt::OpenHandCursor);
        m_activeHandle = Move;
    }
    m_pressed = false;
    QGraphicsRectItem::mouseReleaseEvent(event);
}

QVariant ReflexArea::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // A move by the base class changes only the position, so it is caught here to mark the areas
    // modified.
    if (change == ItemPositionHasChanged)
        m_node->setAreasModified(true);
    return QGraphicsRectItem::itemChange(change, value);
}
