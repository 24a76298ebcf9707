/*
 * Shows the body in a QGLWidget and turns mouse, menu and dialog requests into view moves and body
 * adjustments. The view pose m_view is drawn; m_savedView is the base that translateView and
 * rotateView offset from, and most setters move both together. Clicks pick parts through GL
 * selection mode and nearestHit and build a selection of up to two parts. Adjustments write the
 * body's pending pose and then call commitBody. After each change can… signals report which
 * actions apply. Online mode switches to a separate remembered view and inserts the room
 * orientation between view and body.
 */
#include "glcanvas.h"

#include "bodyframes.h"
#include "canvaslogic.h"
#include "gldraw.h"

#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>

#include <GL/glu.h>

namespace {
// An overflowing buffer makes glRenderMode return a negative count, which nearestHit reports as no
// hit.
const int selectionBufferSize = 512;

bsQuaternion turnXYZ(double x, double y, double z)
{
    return bsQuaternion(x, bsVector(1, 0, 0)) * bsQuaternion(y, bsVector(0, 1, 0)) * bsQuaternion(z, bsVector(0, 0, 1));
}
}

// The camera starts 300 mm along −z, in front of the body.
GLCanvas::GLCanvas(QWidget *parent) : QGLWidget(parent), m_body(new abcBody(this))
{
    m_view.position = bsVector(0, 0, -300);
    m_savedView = m_view;
    m_roomOrientation.setIdentity();
    setFocusPolicy(Qt::StrongFocus);
    // Every right button event is the view's own (its menu, the rotation
    // with Ctrl): none goes on to the dialog's "What's This?" menu, which
    // would take the mouse from the drag.
    setContextMenuPolicy(Qt::PreventContextMenu);
    // Emitting storeBodyRequest thus commits the pending pose.
    connect(this, &GLCanvas::storeBodyRequest, this, &GLCanvas::saveCurrentBody);
    connect(m_body, &abcBody::bodyModified, this, &GLCanvas::bodyModified);
}

void GLCanvas::initView()
{
    m_view.position = bsVector(0, 0, -300);
    m_savedView = m_view;
}

void GLCanvas::saveCurrentView()
{
    m_savedView = m_view;
}

void GLCanvas::translateView(double x, double y, double z)
{
    // Offsets count from m_savedView, so repeating the same call does not add up.
    m_view.position = m_savedView.position + bsVector(x, y, z);
    updateGL();
}

void GLCanvas::rotateView(double x, double y, double z)
{
    // The new turn is multiplied before the saved orientation, not after the current one.
    m_view.orientation = turnXYZ(x, y, z) * m_savedView.orientation;
    updateGL();
}

void GLCanvas::setViewOrientation(const bsMatrix &m)
{
    m_view.orientation.fromMatrix(m);
    m_savedView = m_view;
    updateGL();
}

void GLCanvas::setViewPosition(const bsVector &v)
{
    m_view.position = v;
    m_savedView = m_view;
    updateGL();
}

void GLCanvas::transformView(const bsMatrix &m)
{
    // m is applied after the current view; no repaint follows.
    m_view = bsPose(m_view.toMatrix() * m);
    m_savedView = m_view;
}

void GLCanvas::rotateViewBegin()
{
    m_mouseMode = Rotate;
    updateGL();
}

void GLCanvas::rotateViewEnd()
{
    m_mouseMode = None;
    updateGL();
}

void GLCanvas::setViewPose(const bsPose &pose)
{
    m_view = pose;
    m_savedView = m_view;
    updateGL();
}

bsPose GLCanvas::viewPoseWithBodyRotation() const
{
    bsMatrix rotation = m_body->transformMatrix();
    // Clearing the translation column keeps only the body's committed rotation.
    rotation.setColumn(3, bsVector(), 1);
    return bsPose(m_view.toMatrix() * rotation);
}

void GLCanvas::setOnline(bool on)
{
    // Only a real change of mode swaps views; going offline also resets the room orientation. The
    // signals go out either way.
    if (!m_online && on) {
        m_offlineView = m_view;
        m_view = m_onlineView;
        m_savedView = m_view;
    } else if (m_online && !on) {
        m_onlineView = m_view;
        m_view = m_offlineView;
        m_savedView = m_view;
        m_roomOrientation.setIdentity();
    }
    m_online = on;
    emit canSetParallelAxes(on && m_body->isLoaded());
    emit is_online(m_online);
    updateGL();
}

// Display options.

void GLCanvas::showCOG(bool show)
{
    m_showCog = show;
    updateGL();
}

void GLCanvas::showSmallMarkers(bool show)
{
    m_body->smallMarkers = show;
    updateGL();
}

void GLCanvas::showColoredMarkers(bool show)
{
    m_body->colouredMarkers = show;
    updateGL();
}

void GLCanvas::showLongAxes(bool show)
{
    m_body->longAxes = show;
    updateGL();
}

void GLCanvas::setLongAxesFactor(double factor)
{
    m_body->longAxesFactor = factor;
    updateGL();
}

void GLCanvas::showXYGrid(bool show)
{
    m_body->showXYGrid = show;
    updateGL();
}

void GLCanvas::showYZGrid(bool show)
{
    m_body->showYZGrid = show;
    updateGL();
}

void GLCanvas::showXZGrid(bool show)
{
    m_body->showXZGrid = show;
    updateGL();
}

void GLCanvas::setXYGridColor(QColor &colour)
{
    m_body->xyGridColour = colour;
    updateGL();
}

void GLCanvas::setYZGridColor(QColor &colour)
{
    m_body->yzGridColour = colour;
    updateGL();
}

void GLCanvas::setXZGridColor(QColor &colour)
{
    m_body->xzGridColour = colour;
    updateGL();
}

void GLCanvas::showMarkerEmissions(bool show)
{
    m_body->setShowEmissions(show);
    updateGL();
}

// OpenGL.

void GLCanvas::initializeGL()
{
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glClearDepth(1.0);
    glClearColor(0, 0, 0, 1);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
}

void GLCanvas::resizeGL(int width, int height)
{
    // A zero height would divide by zero in the aspect ratio below.
    if (height == 0)
        height = 1;
    m_viewportWidth = width;
    m_viewportHeight = height;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(m_fieldOfView, double(width) / double(height), m_nearPlane, m_farPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    updateGL();
}

void GLCanvas::paintGL()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    glMultMatrixd(m_view.toMatrix().data());
    if (m_showCog && m_body->isLoaded()) {
        // The rotation centre, where the centre of gravity ends up below.
        glColor3ub(255, 255, 255);
        glPointSize(5);
        glDisable(GL_LIGHTING);
        glBegin(GL_POINTS);
        glVertex3d(0, 0, 0);
        glEnd();
    }
    if (m_online) {
        if (m_showRoomAxes)
            drawAxes(40, false, 10, 1.0);
        // The room orientation sits between the view and the body, and only online.
        glMultMatrixd(m_roomOrientation.data());
    }
    const bsVector cog = m_body->cog();
    // Moving the centre of gravity to the view's origin makes view rotations turn about it.
    glTranslated(-cog.x, -cog.y, -cog.z);
    m_body->draw();
    for (int i = 0; i < m_selection.size(); ++i) {
        // The first selected part is white and the second grey; setAxisToMarkers measures from the
        // first to the second.
        if (i == 0)
            glColor3ub(255, 255, 255);
        else
            glColor3ub(128, 128, 128);
        m_selection[i]->drawHighlight(m_body->smallMarkers);
    }
    glPopMatrix();
    glFlush();
}

// Mouse: one pixel is 1 mm of pan or zoom and 1 degree of rotation.

void GLCanvas::mousePressEvent(QMouseEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // Right button with Ctrl rotates, otherwise opens the menu; left button with Ctrl pans, with
    // Shift zooms, and plain left picks.
    if (event->button() == Qt::RightButton) {
        if (ctrl)
            m_mouseMode = Rotate;
        else if (m_contextMenu)
            m_contextMenu->exec(event->globalPos());
    } else if (event->button() == Qt::LeftButton) {
        if (ctrl)
            m_mouseMode = Pan;
        else if (shift)
            m_mouseMode = Zoom;
        else
            handleSelection(pick(event->x(), event->y()));
    }
    // Kept for every button, so the first move's delta starts at the press point.
    m_lastX = event->x();
    m_lastY = event->y();
    updateGL();
}

void GLCanvas::mouseMoveEvent(QMouseEvent *event)
{
    // Without a body nothing moves, but the last position is still tracked.
    if (m_body->isLoaded()) {
        const int x = event->x();
        const int y = event->y();
        bool moved = true;
        switch (m_mouseMode) {
        case Pan:
            // Screen y grows downward, so m_lastY − y pans up when the mouse goes up.
            translateView(x - m_lastX, m_lastY - y, 0);
            break;
        case Zoom:
            // Example: moving down 10 px takes the view from z −300 to −290, nearer the body.
            translateView(0, 0, y - m_lastY);
            break;
        case Rotate:
            // Vertical motion turns about x, horizontal about y.
            rotateView(y - m_lastY, x - m_lastX, 0);
            break;
        default:
            moved = false;
        }
        if (moved)
            emit storeViewRequest();
    }
    m_lastX = event->x();
    m_lastY = event->y();
}

void GLCanvas::mouseReleaseEvent(QMouseEvent *)
{
    // A plain pick sets no mode, so its release does nothing.
    if (m_mouseMode == None)
        return;
    m_mouseMode = None;
    emit storeViewRequest();
    updateGL();
}

void GLCanvas::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier))
        return;
    // Example: a delta of 240 moves 6 mm; deltas under 120 move 0 but are still stored.
    const int notches = event->angleDelta().y() / 120; // truncated toward zero
    translateView(0, 0, notches * 3.0);
    emit storeViewRequest();
    updateGL();
}

// Picking and selection.

abcObject *GLCanvas::pick(int x, int y)
{
    makeCurrent();
    // Pick repeats paintGL's matrices, limited to a 5×5 pixel region; the y flip is needed because
    // GL counts rows from the bottom.
    glViewport(0, 0, m_viewportWidth, m_viewportHeight);
    GLuint buffer[selectionBufferSize];
    glSelectBuffer(selectionBufferSize, buffer);
    glRenderMode(GL_SELECT);

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    gluPickMatrix(x, viewport[3] - y, 5, 5, viewport);
    gluPerspective(m_fieldOfView, double(viewport[2]) / double(viewport[3]), m_nearPlane, m_farPlane);

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMultMatrixd(m_view.toMatrix().data());
    // Room axes and the centre-of-gravity point get no names, so they cannot be picked.
    if (m_online)
        glMultMatrixd(m_roomOrientation.data());
    const bsVector cog = m_body->cog();
    glTranslated(-cog.x, -cog.y, -cog.z);
    glInitNames();
    m_body->drawForPick();

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    const GLint hits = glRenderMode(GL_RENDER);

    PickHit hit;
    // Fewer than two names carry no part index.
    if (!nearestHit(buffer, selectionBufferSize, hits, hit) || hit.nameCount < 2)
        return nullptr;
    const int index = int(hit.secondName);
    // Index checks keep stale names from reaching past the body's lists.
    if (hit.firstName == abcObject::Marker && index < m_body->markers().size())
        return m_body->markers()[index];
    if (hit.firstName == abcObject::Line && index < m_body->lines().size())
        return m_body->lines()[index];
    return nullptr;
}

void GLCanvas::handleSelection(abcObject *part)
{
    // Example: clicking marker A then marker B selects [A, B]; clicking B again gives [B, A];
    // clicking a line or empty space starts over.
    if (!part) {
        m_selection.clear();
    } else if (m_selection.size() == 2) {
        if (m_selection.contains(part))
            m_selection.swapItemsAt(0, 1);
        else
            m_selection = {part};
    } else if (m_selection.size() == 1) {
        const bool bothMarkers = m_selection[0]->kind == abcObject::Marker && part->kind == abcObject::Marker;
        if (bothMarkers && !m_selection.contains(part))
            m_selection.append(part);
        else
            m_selection = {part};
    } else {
        m_selection = {part};
    }
    emitSelectionState();
    emit canDeleteMarker();
}

int GLCanvas::selectedMarkerId() const
{
    // −2 stands for two parts, −1 for none or a line.
    if (m_selection.size() == 2)
        return -2;
    if (m_selection.isEmpty() || m_selection[0]->kind != abcObject::Marker)
        return -1;
    return static_cast<abcMarker *>(m_selection[0])->info().id;
}

bool GLCanvas::twoMarkersSelected() const
{
    return m_body->isLoaded() && m_selection.size() == 2 && m_selection[0]->kind == abcObject::Marker
        && m_selection[1]->kind == abcObject::Marker;
}

void GLCanvas::emitHistoryState()
{
    emit canUndo(!m_body->undoHistory().isEmpty());
    emit canRedo(!m_body->redoHistory().isEmpty());
}

void GLCanvas::emitSelectionState()
{
    const bool loaded = m_body->isLoaded();
    emit canSetOriginToMarker(loaded && !m_selection.isEmpty() && m_selection[0]->kind == abcObject::Marker);
    const bool twoMarkers = twoMarkersSelected();
    emit canSetAxisToMarkers(twoMarkers);
    // Offered only while no line joins the selected pair.
    emit canIntroduceLine(twoMarkers
                          && !m_body->hasLine(static_cast<abcMarker *>(m_selection[0]),
                                              static_cast<abcMarker *>(m_selection[1])));
    emit canDeleteLine(loaded && m_selection.size() == 1 && m_selection[0]->kind == abcObject::Line);
}

// Body access and edits.

bool GLCanvas::loadBody(const QVector<bsVector> &positions, const QVector<abcBody::Emission> &emissions)
{
    // Cleared first because loading resets the body and deletes the selected parts.
    m_selection.clear();
    const bool loaded = m_body->load(positions);
    // Emissions are stored even after a failed load; with no markers none are kept.
    m_body->setEmissions(emissions);
    emitHistoryState();
    emitSelectionState();
    updateGL();
    return loaded;
}

void GLCanvas::resetBody()
{
    m_selection.clear();
    m_body->reset();
    emitHistoryState();
    emitSelectionState();
    updateGL();
}

void GLCanvas::translateBody(double x, double y, double z)
{
    // Sets the pending pose outright rather than adding to it; it changes nothing lasting until
    // committed.
    m_body->pose.position = bsVector(x, y, z);
    updateGL();
    emit body_change(true);
}

void GLCanvas::rotateBody(double x, double y, double z)
{
    m_body->pose.orientation = turnXYZ(x, y, z);
    updateGL();
    emit body_change(true);
}

void GLCanvas::rotateBody(const bsMatrix &m)
{
    m_body->pose.orientation.fromMatrix(m);
    updateGL();
}

void GLCanvas::setBodyOrientation(const bsMatrix &m)
{
    // Unlike rotateBody, m is the wanted axes orientation in the marker frame, not a pose on top
    // of the committed one.
    m_body->setAxesOrientation(bsQuaternion().fromMatrix(m));
    updateGL();
}

void GLCanvas::setBodyPosition(const bsVector &v)
{
    m_body->setOrigin(v);
    updateGL();
}

void GLCanvas::saveCurrentBody()
{
    // History signals go out only when commit changed something.
    if (m_body->commit())
        emitHistoryState();
    updateGL();
}

void GLCanvas::undoBody()
{
    m_body->undo();
    emitHistoryState();
}

void GLCanvas::redoBody()
{
    m_body->redo();
    emitHistoryState();
}

void GLCanvas::undo()
{
    undoBody();
    updateGL();
    // Reports whether another undo is possible.
    emit body_change(!m_body->undoHistory().isEmpty());
}

void GLCanvas::redo()
{
    redoBody();
    updateGL();
    emit body_change(true);
}

void GLCanvas::setOriginToMarker()
{
    if (!m_body->isLoaded() || m_selection.isEmpty() || m_selection[0]->kind != abcObject::Marker)
        return;
    m_body->setOrigin(static_cast<abcMarker *>(m_selection[0])->position());
    updateGL();
    commitBody();
}

void GLCanvas::set_origin_to_cog()
{
    m_body->setOrigin(m_body->cog());
    updateGL();
    commitBody();
}

void GLCanvas::setAxisToMarkers(abcAxis axisToSet, abcAxis axisToKeep)
{
    if (!twoMarkersSelected())
        return;
    // Points from the first selected marker to the second.
    const bsVector direction = static_cast<abcMarker *>(m_selection[1])->position()
        - static_cast<abcMarker *>(m_selection[0])->position();
    // The kept axis is the committed frame's, without the pending pose; e.g. setting x and keeping
    // z puts x along the markers with z as close to its old direction as possible.
    const bsVector kept = m_body->transformMatrix().column(axisToKeep);
    // Coincident markers or a kept axis along the markers define no frame.
    if (!canFrameFromAxes(direction, kept))
        return;
    const bsMatrix frame = frameFromAxes(direction, kept, axisToSet, axisToKeep);
    m_body->setAxesOrientation(bsQuaternion().fromMatrix(frame));
    updateGL();
    commitBody();
}

void GLCanvas::setRoomParallelOrientation()
{
    // paintGL applies the room orientation before the body, so its inverse as axes orientation
    // shows axes parallel to the room's.
    m_body->setAxesOrientation(bsQuaternion().fromMatrix(m_roomOrientation.rigidInverse()));
    updateGL();
}

void GLCanvas::setParallelAxes()
{
    // Room axes exist only online and with a body.
    if (!m_body->isLoaded() || !m_online)
        return;
    setRoomParallelOrientation();
    commitBody();
}

void GLCanvas::alignAxesToBody()
{
    const QVector<bsVector> positions = m_body->markerPositions();
    ReferenceMarkers chosen;
    if (!referenceMarkers(positions, chosen))
        return;
    const bsVector &corner = positions[chosen.corner];
    const bsVector &farMarker = positions[chosen.farPartner];
    const bsVector &nearMarker = positions[chosen.nearPartner];
    if (!canFrameFromPoints(corner, farMarker, nearMarker))
        return;
    // x points to the far partner and the near partner falls on the positive-y side; the corner
    // becomes the origin.
    m_body->setAxesOrientation(bsQuaternion().fromMatrix(frameFromPoints(corner, farMarker, nearMarker)));
    updateGL();
    m_body->setOrigin(corner);
    updateGL();
    commitBody();
}

void GLCanvas::alignAxesToRoomAtCog()
{
    setRoomParallelOrientation();
    m_body->setOrigin(m_body->cog());
    updateGL();
    commitBody();
}

void GLCanvas::alignAxesToRoomAtMarker()
{
    const QVector<bsVector> positions = m_body->markerPositions();
    ReferenceMarkers chosen;
    if (!referenceMarkers(positions, chosen))
        return;
    setRoomParallelOrientation();
    // The origin goes to the same corner marker that alignAxesToBody uses.
    m_body->setOrigin(positions[chosen.corner]);
    updateGL();
    commitBody();
}

void GLCanvas::introduceLine()
{
    if (!twoMarkersSelected())
        return;
    auto *a = static_cast<abcMarker *>(m_selection[0]);
    auto *b = static_cast<abcMarker *>(m_selection[1]);
    if (m_body->hasLine(a, b))
        return;
    m_body->addLine(a, b);
    // The pair now has a line, so the action is switched off.
    emit canIntroduceLine(false);
    updateGL();
}

void GLCanvas::deleteLine()
{
    if (!m_body->isLoaded() || m_selection.size() != 1 || m_selection[0]->kind != abcObject::Line)
        return;
    abcObject *line = m_selection[0];
    // Cleared before deletion so no highlight draws the deleted line.
    m_selection.clear();
    m_body->removeLine(static_cast<abcLine *>(line));
    emit canDeleteLine(false);
    updateGL();
}

#include "moc_glcanvas.cpp"
