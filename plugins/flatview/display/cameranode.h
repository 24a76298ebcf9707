#ifndef MILVOR2_CAMERANODE_H
#define MILVOR2_CAMERANODE_H

// One camera inside a monitor view: a white frame with a title band, the
// newest markers, label, serial number, ray counts, intensity bar, the flags
// "UD", "SR", "DR", grid or cross, and in the edit mode the editable reflex
// suppression areas. GUI thread only; the node owns neither the frame store
// nor the status record it shows.
//
// Coordinates: markers are sensor units 0..999 in x and y whatever the
// aspect ratio; areas are sensor units 0..1 ("sensor rectangles"). The image
// fills the frame below the title band, which takes 12 % of frameHeight.

#include "cameraframe.h"

#include <QGraphicsItem>
#include <QGraphicsItemAnimation>
#include <QLineF>
#include <QMutex>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVector>

class BackendVersions;
class CameraStatusRecord;
class IOManager;
class MonitorModeMaster;
class MonitorModeWidget;
class QMenu;
class QTimeLine;
class ReflexArea;
class SkipAreaHelper;

class CameraNode : public QGraphicsItem
{
public:
    enum SourceKind { ReportedCamera = 0, MissingCamera = 1 };
    enum { MostActiveWindowId = 100 };

    // Asks the controller for the camera's model, serial number, model
    // description and static suppression capability (a missing camera only
    // for the description of the given model).
    CameraNode(MonitorModeMaster *master, IOManager *ioManager, BackendVersions *backendVersions,
               CameraStatusRecord *status, QMenu *contextMenu, QTimeLine *timeLine, int itemWidth, int itemHeight,
               int sourceKind, const QString &serialText, const QString &modelText);
    ~CameraNode() override;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    void setView(MonitorModeWidget *view) { m_view = view; }
    MonitorModeWidget *view() const { return m_view; }
    void setSkipAreaHelper(SkipAreaHelper *helper) { m_skipAreaHelper = helper; }

    // Copies a frame; null or a negative camera: no frame, nothing drawn.
    void setFrame(const CameraFrame *frame);
    const CameraFrame &frame() const { return m_frame; }
    void setSize(int width, int height);
    int itemWidth() const { return m_itemWidth; }
    int itemHeight() const { return m_itemHeight; }

    void layoutFrame();
    void buildGridLines();
    void buildCrossLines();
    void buildMissingLines();
    QRectF frameRect() const { return QRectF(m_frameLeft, m_frameTop, m_frameWidth, m_frameHeight); }
    const QVector<QLineF> &gridLines() const { return m_gridLines; }
    const QVector<QLineF> &crossLines() const { return m_crossLines; }
    const QVector<QLineF> &missingLines() const { return m_missingLines; }

    // Sensor rectangle (0..1) to item pixels and back.
    QRectF toViewRect(double x, double y, double w, double h) const;
    QRectF toViewRect(const QRectF &r) const { return toViewRect(r.x(), r.y(), r.width(), r.height()); }
    QRectF toSensorRect(double x, double y, double w, double h) const;
    QRectF toSensorRect(const QRectF &r) const { return toSensorRect(r.x(), r.y(), r.width(), r.height()); }

    // Controller flags; each is true only for the answer "yes".
    bool readStaticSkipCapability();
    bool hasDynamicReflexSkip();
    bool readDynamicReflexSkip();
    bool readStaticReflexSkip();
    bool readUpsideDown();

    int cameraIndex() const { return m_cameraIndex; }
    int serialNumber() const { return m_serialNumber; }
    QString serialText() const { return m_serialText; }
    QString model() const { return m_model; }
    QString modelDescription() const { return m_modelDescription; }
    QString label() const { return QString::fromLatin1(m_label); }
    int sourceKind() const { return m_sourceKind; }
    bool staticSkipCapable() const { return m_staticSkipCapable; }
    bool staticSkipOn() const { return m_staticSkipOn; }
    bool dynamicSkipOn() const { return m_dynamicSkipOn; }
    bool upsideDown() const { return m_upsideDown; }
    CameraStatusRecord *status() const { return m_status; }

    void setGrid(bool on) { m_gridOn = on; }
    void setCross(bool on) { m_crossOn = on; }
    bool gridOn() const { return m_gridOn; }
    bool crossOn() const { return m_crossOn; }

    QString toolTipText() const;
    bool titleContains(const QPointF &scenePoint) const;
    // Ranking for the most-active window; higher is more active.
    int activityScore() const;

    void setAnimationPositions(const QPointF &from, const QPointF &to);
    void setAnimationScale(double s);
    void setAnimationShift(double d);
    void finishAnimation();
    void clearAnimation();

    // Reflex suppression areas (stored, scanned, written back).
    void rebuildStaticQuads();
    void readScannedAreas();
    const QVector<QPointF> &staticQuads() const { return m_staticQuads; }
    const QVector<QPointF> &scannedQuads() const { return m_scannedQuads; }
    void toggleStaticReflexSkip();
    void beginAreaEdit();
    void restoreStaticReflexSkip();
    void saveAreas();
    QVector<QRectF> subtractRect(const QRectF &a, const QRectF &b) const;
    QVector<QRectF> subtractRects(const QVector<QRectF> &rects, const QVector<QRectF> &cuts) const;
    static QVector<QRectF> dropContainedAreas(const QVector<QRectF> &rects);
    static QVector<QRectF> dropTinyAreas(const QVector<QRectF> &rects);
    void setShowScannedAreas(bool on) { m_showScannedAreas = on; }
    void setScanAreasShown(bool on) { m_scanAreasShown = on; }
    void setAreasModified(bool on) { m_areasModified = on; }
    bool areasModified() const { return m_areasModified; }
    const QVector<QRectF> &areaList() const { return m_areaList; }

    // Area edit mode.
    void setEditMode(bool on);
    bool editMode() const { return m_editMode; }
    void createAreaItems();
    void removeAreaItems();
    void addAreaItem(double x, double y, double w, double h, int kind, bool focus);
    void relayoutAreaItems();
    void setAreaItemsVisible(bool visible);
    QList<ReflexArea *> areaItems() const;
    QRectF editFrameRect() const;
    void updateEditCursor(const QPointF &point);
    bool clipToSensor(QRectF &rect) const;
    void cutAreas(ReflexArea *cut);

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    bool inMostActiveWindow() const;
    bool queryYes(const char *format);
    void drawStaticAreas(QPainter *painter, float s);
    void drawScannedAreas(QPainter *painter, float s);
    void drawQuads(QPainter *painter, const QVector<QPointF> &quads, float s);
    void drawMarkers(QPainter *painter);
    void drawIntensityBar(QPainter *painter, float s);
    QRectF dragSensorRect() const;
    // Sensor rectangle between camera and display orientation (its own inverse).
    QRectF turned(const QRectF &r) const;

    IOManager *m_io;
    MonitorModeWidget *m_view = nullptr;
    MonitorModeMaster *m_master;
    int m_itemWidth;
    int m_itemHeight;
    int m_frameWidth = 0;
    int m_frameHeight = 0;
    int m_frameLeft = 0;
    int m_frameTop = 0;
    int m_cameraIndex;
    int m_serialNumber = 0;
    QString m_model;
    bool m_animating = false;
    QPointF m_animationFrom;
    QPointF m_animationTo;
    QString m_serialText;
    bool m_gridOn = false;
    bool m_crossOn = false;
    char m_label[1024];
    char m_reply[201];
    QGraphicsItemAnimation m_animation;
    CameraFrame m_frame;
    CameraStatusRecord *m_status;
    QVector<QLineF> m_gridLines;
    QVector<QLineF> m_crossLines;
    QVector<QLineF> m_missingLines;
    double m_bandFraction = 0.12;
    bool m_staticSkipCapable = false;
    bool m_staticSkipOn = false;
    bool m_upsideDown = false;
    bool m_dynamicSkipOn = false;
    QMutex m_paintMutex;
    QMenu *m_contextMenu;
    QString m_modelDescription;
    QRectF m_titleRect;
    int m_sourceKind;

    // Areas
    QVector<QPointF> m_staticQuads;
    QVector<QPointF> m_scannedQuads;
    QVector<QRectF> m_areaList;
    bool m_areasModified = false;
    SkipAreaHelper *m_skipAreaHelper = nullptr;
    bool m_scanAreasShown = false;
    bool m_showScannedAreas = false;
    bool m_staticSkipWasOn = false;

    // Edit mode
    bool m_editMode = false;
    QPointF m_dragStart;
    QPointF m_dragCurrent;
    QRectF m_dragRect;
    QRectF m_sensorBounds;
    bool m_addDrag = false;
    bool m_cutDrag = false;
    bool m_dragging = false;
};

#endif
