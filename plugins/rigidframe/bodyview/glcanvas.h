#ifndef MILVOR2_GLCANVAS_H
#define MILVOR2_GLCANVAS_H

#include "abcbody.h"

#include <QGLWidget>
#include <QList>

class QMenu;

// The 3D view of the body adjustment: one body in a perspective view that
// the operator pans (Ctrl + left drag), rotates (Ctrl + right drag) and
// zooms (Ctrl + wheel, Shift + left drag), optionally in the body's tracked
// orientation in the room (online), and the edits of the body's coordinate
// system.
//
// Camera: `view` maps the scene to eye coordinates (orientation first, then
// position). The relative slots translateView and rotateView always start
// from `savedView`; the owner connects storeViewRequest to saveCurrentView,
// so that successive small steps add up.
//
// Edits behind buttons and menus commit at once (one undo step each); the
// slots that set the pending pose directly (translateBody, rotateBody,
// setBodyOrientation, setBodyPosition) leave the commit to their caller,
// which emits storeBodyRequest when its edit ends.
//
// Selection: at most two parts, entry 0 drawn white, entry 1 grey; an axis
// set from markers runs from entry 0 to entry 1. Parts belong to the body:
// every operation that destroys parts clears the selection first.
class GLCanvas : public QGLWidget
{
    Q_OBJECT
public:
    explicit GLCanvas(QWidget *parent = nullptr);

    void initView();
    bsPose viewPose() const { return m_view; }
    void setViewPose(const bsPose &pose);
    // The camera that shows the markers unchanged once they are expressed
    // in the adjusted frame.
    bsPose viewPoseWithBodyRotation() const;
    void setOnline(bool on);
    bool isOnline() const { return m_online; }
    void setRoomOrientation(const bsMatrix &orientation) { m_roomOrientation = orientation; }
    bsMatrix roomOrientation() const { return m_roomOrientation; }
    void setShowRoomAxes(bool show) { m_showRoomAxes = show; }
    void setContextMenu(QMenu *menu) { m_contextMenu = menu; }
    int mouseMode() const { return m_mouseMode; }

    // Body access.
    bool loadBody(const QVector<bsVector> &positions, const QVector<abcBody::Emission> &emissions);
    void resetBody();
    int markerCount() const { return m_body->markerCount(); }
    QList<MarkerInfo> markerInfos() const { return m_body->markerInfos(); }
    bsMatrix bodyInverse() const { return m_body->transformMatrix().rigidInverse(); }
    bool isBodyLoaded() const { return m_body->isLoaded(); }
    bool isBodyModified() const { return m_body->isModified(); }
    // -1 for nothing or a line selected, -2 for two parts, else the id of
    // the selected marker.
    int selectedMarkerId() const;
    const abcBody &body() const { return *m_body; }
    const QList<abcObject *> &selection() const { return m_selection; }

    // A click on a part (null: on empty space).
    void handleSelection(abcObject *part);

    // Presets from three markers chosen by referenceMarkers; they do
    // nothing when no triple is chosen or the three are collinear.
    void alignAxesToBody();
    void alignAxesToRoomAtCog();
    void alignAxesToRoomAtMarker();

public slots:
    void saveCurrentView();
    void translateView(double x, double y, double z);
    void rotateView(double x, double y, double z);
    void setViewOrientation(const bsMatrix &m);
    void setViewPosition(const bsVector &v);
    void transformView(const bsMatrix &m);
    void rotateViewBegin();
    void rotateViewEnd();

    void showCOG(bool show);
    void showSmallMarkers(bool show);
    void showColoredMarkers(bool show);
    void showLongAxes(bool show);
    void setLongAxesFactor(double factor);
    void showXYGrid(bool show);
    void showYZGrid(bool show);
    void showXZGrid(bool show);
    void setXYGridColor(QColor &colour);
    void setYZGridColor(QColor &colour);
    void setXZGridColor(QColor &colour);
    void showMarkerEmissions(bool show);

    void translateBody(double x, double y, double z);
    void rotateBody(double x, double y, double z);
    void rotateBody(const bsMatrix &m);
    void setBodyOrientation(const bsMatrix &m);
    void setBodyPosition(const bsVector &v);
    void saveCurrentBody();
    void undoBody();
    void redoBody();
    void undo();
    void redo();
    void setOriginToMarker();
    void set_origin_to_cog();
    void setAxisToMarkers(abcAxis axisToSet, abcAxis axisToKeep);
    void setParallelAxes();
    void introduceLine();
    void deleteLine();

signals:
    // Declared for the owner's wiring; the canvas itself never emits them.
    void translateViewRequest(double x, double y, double z);
    void rotateViewRequest(double x, double y, double z);
    void storeViewRequest();
    void bodyModified(bool modified);
    void storeBodyRequest();
    void canUndo(bool possible);
    void canRedo(bool possible);
    void canSetOriginToMarker(bool possible);
    void canSetAxisToMarkers(bool possible);
    void canSetParallelAxes(bool possible);
    void body_change(bool applicable);
    void is_online(bool online);
    void canIntroduceLine(bool possible);
    void canDeleteLine(bool possible);
    void canDeleteMarker();

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    enum MouseMode { None = 0, Pan = 1, Zoom = 2, Rotate = 3 };

    abcObject *pick(int x, int y);
    void emitHistoryState();
    void emitSelectionState();
    void commitBody() { emit storeBodyRequest(); }
    bool twoMarkersSelected() const;
    void setRoomParallelOrientation();

    double m_fieldOfView = 45.0;
    double m_nearPlane = 1.0;
    double m_farPlane = 100000.0;
    int m_viewportWidth = 1;
    int m_viewportHeight = 1;
    int m_lastX = 0;
    int m_lastY = 0;
    QList<abcObject *> m_selection;
    bool m_online = false;
    bsPose m_onlineView;
    bsPose m_offlineView;
    bsPose m_view;
    bsPose m_savedView;
    int m_mouseMode = None;
    bool m_showCog = false;
    abcBody *m_body;
    bsMatrix m_roomOrientation;
    QMenu *m_contextMenu = nullptr;
    bool m_showRoomAxes = false;
};

#endif
