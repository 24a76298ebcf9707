/*
 * Draws the room in an OpenGL widget and moves the view and the room pose in response to calls and
 * mouse input. The view pose has a saved copy: rotateView and translateView apply their arguments
 * to savedView, while setViewOrientation, setViewPosition and transformView replace both. Room
 * edits go to room.pose until saveCurrentRoom folds the pose into the view and stores it through
 * room.save; undo and redo then shift the view by the change of room.roomTransform. transformView,
 * undoRoom and redoRoom do not redraw, so undo, redo and saveCurrentRoom call updateGL after them.
 */
#include "abcglcanvas.h"

#include "gldraw.h"

#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>

#include <GL/glu.h>

#include <cmath>

namespace {

bsQuaternion axisTurn(double degrees, const bsVector &axis)
{
    return bsQuaternion(degrees, axis);
}

bsQuaternion xyzTurn(double x, double y, double z)
{
    // Composes the x, y and z turns in that order.
    return axisTurn(x, bsVector(1, 0, 0)) * axisTurn(y, bsVector(0, 1, 0)) * axisTurn(z, bsVector(0, 0, 1));
}

}

double bestZValue(bool loaded, const bsVector &origin, double fieldOfView, unsigned width, unsigned height)
{
    if (!loaded)
        return 900;
    const double d = origin.length();
    // Half the field of view in radians: fieldOfView 60 gives 30 degrees and a sine of 0.5.
    const float half = float(fieldOfView / 180 * M_PI * 0.5);
    const float sine = std::sin(half);
    // The distance that fits the origin into the half angle, with a 10% margin: d 1000 at sine 0.5
    // gives 2200.
    double z = d / std::fabs(sine) * 1.1;
    // A window taller than it is wide needs more distance: 2200 at 500 by 1000 becomes 4400, and a
    // width of 0 counts as 1.
    const double tall = z * double(height) / double(width ? width : 1);
    if (!(z > tall))
        z = tall;
    // Capped at MaxBestZValue, then raised to at least 900, the same value used when no room is
    // loaded.
    if (z > MaxBestZValue)
        return MaxBestZValue;
    return z > 900 ? z : 900;
}

AbcGLCanvas::AbcGLCanvas(QWidget *parent, int) : QGLWidget(parent), room(this)
{
    // Starts 300 units along -z, with savedView equal to it so the first relative move starts from
    // there.
    viewPose.position = bsVector(0, 0, -300);
    savedView = viewPose;
    setFocusPolicy(Qt::StrongFocus);
    connect(&room, &abcRoom::roomModified, this, &AbcGLCanvas::roomModified);
}

bool AbcGLCanvas::loadRoom(const RoomTransformation &record)
{
    room.load(record);
    emitUndoRedo();
    updateGL();
    // Always reports success.
    return true;
}

void AbcGLCanvas::resetRoom()
{
    room.reset();
    emitUndoRedo();
    updateGL();
}

void AbcGLCanvas::setRoomScale(double scale)
{
    room.scale = scale;
    updateGL();
}

void AbcGLCanvas::emitUndoRedo()
{
    // The undo and redo states are re-sent after every load, reset, undo, redo and accepted save.
    emit canUndo(!room.undoList.isEmpty());
    emit canRedo(!room.redoList.isEmpty());
}

void AbcGLCanvas::saveCurrentView()
{
    savedView = viewPose;
}

void AbcGLCanvas::rotateView(double x, double y, double z)
{
    // Turns relative to savedView, not the current pose, so repeated calls replace each other
    // until saveCurrentView.
    viewPose.orientation = xyzTurn(x, y, z) * savedView.orientation;
    updateGL();
}

void AbcGLCanvas::setViewOrientation(const bsMatrix &m)
{
    viewPose.orientation.fromMatrix(m);
    savedView = viewPose;
    updateGL();
}

void AbcGLCanvas::translateView(double x, double y, double z)
{
    // Likewise, the position is savedView's position plus the offset, not an accumulated sum.
    viewPose.position = savedView.position + bsVector(x, y, z);
    updateGL();
}

void AbcGLCanvas::setViewPosition(const bsVector &v)
{
    viewPose.position = v;
    savedView = viewPose;
    updateGL();
}

void AbcGLCanvas::transformView(const bsMatrix &m)
{
    // m applies after the current view matrix, and column 3 of the product becomes the position.
    const bsMatrix r = viewPose.toMatrix() * m;
    viewPose.orientation.fromMatrix(r);
    viewPose.position = r.column(3);
    savedView = viewPose;
}

void AbcGLCanvas::showLongAxes(bool on)
{
    room.showLongAxes = on;
    updateGL();
}

void AbcGLCanvas::setLongAxesFactor(double factor)
{
    room.longAxesFactor = factor;
    updateGL();
}

void AbcGLCanvas::showXYGrid(bool on)
{
    room.showXYGrid = on;
    updateGL();
}

void AbcGLCanvas::showYZGrid(bool on)
{
    room.showYZGrid = on;
    updateGL();
}

void AbcGLCanvas::showXZGrid(bool on)
{
    room.showXZGrid = on;
    updateGL();
}

void AbcGLCanvas::setXYGridColor(const QColor &color)
{
    room.xyGridColor = color;
    updateGL();
}

void AbcGLCanvas::setYZGridColor(const QColor &color)
{
    room.yzGridColor = color;
    updateGL();
}

void AbcGLCanvas::setXZGridColor(const QColor &color)
{
    room.xzGridColor = color;
    updateGL();
}

void AbcGLCanvas::rotateViewBegin()
{
    // Mode 3 is the rotation mode, the same one a Ctrl+right press starts.
    mouseMode = 3;
    updateGL();
}

void AbcGLCanvas::rotateViewEnd()
{
    mouseMode = 0;
    updateGL();
}

double AbcGLCanvas::getBestZValue()
{
    return bestZValue(room.isLoaded(), room.originInRoom(), fieldOfView, viewWidth, viewHeight);
}

void AbcGLCanvas::undo()
{
    undoRoom();
    updateGL();
}

void AbcGLCanvas::redo()
{
    redoRoom();
    updateGL();
}

void AbcGLCanvas::undoRoom()
{
    // The inverse of the old room transform is taken before undo, so the view can be moved by the
    // change from the old transform to the new one.
    const bsMatrix oldInverse = room.roomTransform.rigidInverse();
    room.undo();
    emitUndoRedo();
    transformView(oldInverse * room.roomTransform);
}

void AbcGLCanvas::redoRoom()
{
    const bsMatrix oldInverse = room.roomTransform.rigidInverse();
    room.redo();
    emitUndoRedo();
    transformView(oldInverse * room.roomTransform);
}

void AbcGLCanvas::rotateRoom(double x, double y, double z)
{
    // Sets an absolute orientation rather than adding to the current one.
    room.pose.orientation = xyzTurn(x, y, z);
    updateGL();
}

void AbcGLCanvas::rotateRoom(const bsMatrix &m)
{
    room.pose.orientation.fromMatrix(m);
    updateGL();
}

void AbcGLCanvas::setRoomOrientation(const bsMatrix &m)
{
    bsQuaternion inverse;
    // The rotation of roomTransform's rigid inverse is put in front of m, so m is given without
    // roomTransform's turn.
    inverse.fromMatrix(room.roomTransform.rigidInverse());
    bsQuaternion wanted;
    wanted.fromMatrix(m);
    room.pose.orientation = inverse * wanted;
    updateGL();
}

void AbcGLCanvas::setRoomPosition(const bsVector &v)
{
    // The point goes through the same rigid inverse as setRoomOrientation's matrix.
    room.pose.position = room.roomTransform.rigidInverse().transformPoint(v);
    updateGL();
}

void AbcGLCanvas::translateRoom(double x, double y, double z)
{
    room.pose.position = bsVector(x, y, z);
    updateGL();
}

void AbcGLCanvas::saveCurrentRoom()
{
    // The view takes up the pose matrix before room.save; the undo and redo states are sent only
    // when save returns true.
    transformView(room.poseMatrix());
    if (room.save())
        emitUndoRedo();
    updateGL();
}

void AbcGLCanvas::initializeGL()
{
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glClearDepth(1.0);
    glClearColor(0, 0, 0, 1);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
}

void AbcGLCanvas::resizeGL(int width, int height)
{
    // Clamped to at least 1 so the aspect ratio never divides by zero; glViewport still gets the
    // raw size.
    viewWidth = unsigned(width > 0 ? width : 1);
    viewHeight = unsigned(height > 0 ? height : 1);
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fieldOfView, double(viewWidth) / double(viewHeight), nearPlane, farPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    updateGL();
}

void AbcGLCanvas::paintGL()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    // The view matrix comes first, and drawRoom multiplies the room pose on top of it.
    glMultMatrixd(viewPose.toMatrix().data());
    drawRoom();
    glPopMatrix();
    glFlush();
}

void AbcGLCanvas::drawRoom()
{
    if (!room.isLoaded())
        return;
    const double s = room.scale;
    // Weight 75 is QFont's bold.
    const QFont font(QStringLiteral("Times"), 10, 75);
    glPushMatrix();
    glMultMatrixd(room.poseMatrix().data());

    drawAxes(30 * s, room.showLongAxes, room.longAxesFactor * s, 1.0);
    glDisable(GL_LIGHTING);
    glColor3d(1, 1, 1);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1, 1);
    renderText(-5 * s, s, 0, QStringLiteral("T"), font);
    glDisable(GL_POLYGON_OFFSET_FILL);

    // The grid's extent grows with room.scale, while the spacing passed to drawGrid does not.
    const double a = room.gridSize * s;
    const auto grid = [&](const QColor &color) {
        glColor3ub(GLubyte(color.red()), GLubyte(color.green()), GLubyte(color.blue()));
        drawGrid(a, a, room.gridSpacing, room.gridSpacing);
    };
    if (room.showXYGrid)
        grid(room.xyGridColor);
    if (room.showYZGrid) {
        glPushMatrix();
        // The same grid turned 90 degrees about y lies in the YZ plane, and turned about x,
        // further down, in the XZ plane.
        glRotated(90, 0, 1, 0);
        grid(room.yzGridColor);
        glPopMatrix();
    }
    if (room.showXZGrid) {
        glPushMatrix();
        glRotated(90, 1, 0, 0);
        grid(room.xzGridColor);
        glPopMatrix();
    }

    // On top of the pose, the inverse of the whole chain of adjustmentInverse, roomTransform and
    // pose gives the frame for the dim axes and the "O" label.
    const bsMatrix toOrigin = (room.adjustmentInverse * room.roomTransform * room.poseMatrix()).rigidInverse();
    glMultMatrixd(toOrigin.data());
    drawAxes(25 * s, false, 1.0, 0.4);
    glDisable(GL_LIGHTING);
    glColor3d(0.4, 0.4, 0.4);
    renderText(-5 * s, -5 * s, 0, QStringLiteral("O"), font);
    glPopMatrix();
}

void AbcGLCanvas::mousePressEvent(QMouseEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // Ctrl+right starts rotating, and a plain right press opens the context menu when one is set;
    // Ctrl+left pans in the screen plane and Shift+left moves along z. Any press records the
    // position.
    if (event->button() == Qt::RightButton) {
        if (ctrl)
            mouseMode = 3;
        else if (contextMenu)
            contextMenu->popup(event->globalPos());
    } else if (event->button() == Qt::LeftButton) {
        if (ctrl)
            mouseMode = 1;
        else if (shift)
            mouseMode = 2;
    }
    lastMouseX = event->x();
    lastMouseY = event->y();
    updateGL();
}

void AbcGLCanvas::mouseMoveEvent(QMouseEvent *event)
{
    const int x = event->x(), y = event->y();
    if (room.isLoaded()) {
        const double s = room.scale;
        if (mouseMode == 1) {
            // Screen y grows downward, so lastMouseY - y makes an upward drag positive; pixel
            // steps are scaled by room.scale.
            translateView((x - lastMouseX) * s, (lastMouseY - y) * s, 0);
            emit storeViewRequest();
        } else if (mouseMode == 2) {
            translateView(0, 0, (y - lastMouseY) * s);
            emit storeViewRequest();
        } else if (mouseMode == 3) {
            // Vertical motion becomes the x angle and horizontal motion the y angle, 1 per pixel.
            rotateView(y - lastMouseY, x - lastMouseX, 0);
            emit storeViewRequest();
        }
    }
    // Kept up to date even without a room, so the next drag does not start with a jump.
    lastMouseX = x;
    lastMouseY = y;
}

void AbcGLCanvas::mouseReleaseEvent(QMouseEvent *)
{
    // Releases without an active mode are ignored; otherwise storeViewRequest is emitted once
    // more.
    if (mouseMode != 0) {
        mouseMode = 0;
        emit storeViewRequest();
        updateGL();
    }
}

void AbcGLCanvas::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier))
        return;
    // angleDelta counts eighths of a degree and a wheel notch is 15 degrees, so 120 gives 1 notch,
    // a move of room.scale along z; because of integer division, deltas under 120 move nothing.
    const int n = event->angleDelta().y() / 8 / 15;
    translateView(0, 0, n * room.scale);
    emit storeViewRequest();
    updateGL();
}

#include "moc_abcglcanvas.cpp"
