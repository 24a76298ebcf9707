#ifndef MILVOR2_ABCGLCANVAS_H
#define MILVOR2_ABCGLCANVAS_H

// The fine adjustment's 3D view: the room scene (abcRoom) in a perspective
// view that the operator pans (Ctrl + left drag), rotates (Ctrl + right
// drag) and zooms (Ctrl + wheel, Shift + left drag). The camera follows "T"
// when a confirmed edit, an undo or a redo moves it, so that "O" keeps its
// place on the screen.

#include "abcroom.h"

#include <QGLWidget>

class QMenu;

// The largest camera distance the view takes (mm). Frames farther apart
// than the offset boxes can place them come only from the controller (up to
// 1e308 mm); beyond the far plane (100 m) the view shows nothing anyway, and
// the scale derived from the distance, which sizes the axes, the grid and
// the boxes' steps, stays finite.
constexpr double MaxBestZValue = 1e8;

class AbcGLCanvas : public QGLWidget
{
    Q_OBJECT

public:
    explicit AbcGLCanvas(QWidget *parent = nullptr, int unused = 0);

    bool loadRoom(const RoomTransformation &record);
    void resetRoom();
    void getRoomTrafo(RoomTransformation &record, bool inverse) const { room.getTrafo(record, inverse); }
    bool isRoomLoaded() const { return room.isLoaded(); }
    double roomScale() const { return room.scale; }
    void setRoomScale(double scale);
    void setContextMenu(QMenu *menu) { contextMenu = menu; }

    abcRoom &scene() { return room; }
    const abcRoom &scene() const { return room; }
    bsPose currentViewPose() const { return viewPose; }
    int currentMouseMode() const { return mouseMode; }

public slots:
    void saveCurrentView();
    void rotateView(double x, double y, double z);
    void setViewOrientation(const bsMatrix &m);
    void translateView(double x, double y, double z);
    void setViewPosition(const bsVector &v);
    void transformView(const bsMatrix &m);
    void showLongAxes(bool on);
    void setLongAxesFactor(double factor);
    void showXYGrid(bool on);
    void showYZGrid(bool on);
    void showXZGrid(bool on);
    void setXYGridColor(const QColor &color);
    void setYZGridColor(const QColor &color);
    void setXZGridColor(const QColor &color);
    void rotateViewBegin();
    void rotateViewEnd();
    double getBestZValue();
    void undo();
    void redo();
    void undoRoom();
    void redoRoom();
    void rotateRoom(double x, double y, double z);
    void rotateRoom(const bsMatrix &m);
    void setRoomOrientation(const bsMatrix &m);
    void setRoomPosition(const bsVector &v);
    void translateRoom(double x, double y, double z);
    void saveCurrentRoom();

signals:
    void canUndo(bool on);
    void canRedo(bool on);
    void storeViewRequest();
    void roomModified(bool modified);
    // Declared for the view controls; this view never emits them.
    void translateViewRequest(double x, double y, double z);
    void rotateViewRequest(double x, double y, double z);
    void canSetAxisToMarkers(bool on);
    void canSetParallelAxes(bool on);
    void canUndoRoom(bool on);
    void canRedoRoom(bool on);

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void drawRoom();
    void emitUndoRedo();

    abcRoom room;
    bsPose viewPose;
    bsPose savedView;
    int mouseMode = 0;
    int lastMouseX = 0;
    int lastMouseY = 0;
    double fieldOfView = 45.0;
    double nearPlane = 1.0;
    double farPlane = 100000.0;
    unsigned viewWidth = 1;
    unsigned viewHeight = 1;
    QMenu *contextMenu = nullptr;
};

// The camera distance that shows both frames: 900 mm at least, more for
// origins far apart; the view's size decides for tall windows. At most
// MaxBestZValue: the scene's scale follows this distance.
double bestZValue(bool loaded, const bsVector &originInRoom, double fieldOfView, unsigned width, unsigned height);

#endif
