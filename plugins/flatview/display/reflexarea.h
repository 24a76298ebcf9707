#ifndef MILVOR2_REFLEXAREA_H
#define MILVOR2_REFLEXAREA_H

// An editable rectangle on a camera node in the area edit mode: a reflex
// suppression area or a cut rectangle that removes parts of the areas it
// covers. A child item of its node; moved by dragging, resized by its edges
// and corners, deleted (or, for a cut, applied or cancelled) from its menu.

#include <QGraphicsRectItem>
#include <QRectF>
#include <QVector>

class CameraNode;

class ReflexArea : public QGraphicsRectItem
{
public:
    enum Kind { SuppressionArea = 0, CutRectangle = 1 };
    // Which part the pointer drags.
    enum Handle { Move = 0, Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight };

    // x, y, w, h in node pixels.
    ReflexArea(CameraNode *node, double x, double y, double w, double h, int kind, bool focus);
    ~ReflexArea() override;

    QRectF boundingRect() const override;
    // The node's image, so that drawing is clipped to it; pointer hits stay
    // inside the bounding rectangle.
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // Pen and brush of a kind: red outline, suppression areas hatched gray.
    static void setPaintStyle(QPainter *painter, int kind);

    QRectF rectInNode() const;
    int kind() const { return m_kind; }
    QRectF sensorRect() const { return m_sensorRect; }
    int activeHandle() const { return m_activeHandle; }
    const QVector<QRectF> &handles() const { return m_handles; }
    // After the node's layout changed.
    void relayout();
    // Chooses the handle under a pointer given in scene coordinates.
    void updateHandle(const QPointF &scenePoint);

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    void buildHandles();
    void followHandle(const QPointF &point);
    void removeSelf();

    CameraNode *m_node;
    QRectF m_rect;
    QRectF m_sensorRect;
    int m_kind;
    QVector<QRectF> m_handles;
    int m_activeHandle = Move;
    bool m_pressed = false;
    QPoint m_pressPoint;
};

#endif
