#ifndef MILVOR2_ABCBODY_H
#define MILVOR2_ABCBODY_H

#include "abcobjects.h"

#include <QList>
#include <QObject>
#include <QVector>

// The body the 3D view shows while its coordinate system is adjusted.
//
// Markers keep the coordinates they were loaded with (the marker frame).
// The adjustment is a rigid transformation relative to that frame in two
// layers: the committed `transform` and the pending `pose` on top of it,
// which interactive edits write and commit() folds in as one undo step.
// The displayed frame is transform * pose; markers and lines are drawn in
// the marker frame, only the axes and grids move with the adjustment.
class abcBody : public QObject
{
    Q_OBJECT
public:
    // Emission record of one marker: direction and opening angle.
    struct Emission
    {
        double ex;
        double ey;
        double ez;
        double openingAngle;
    };

    explicit abcBody(QObject *parent = nullptr);
    ~abcBody() override;

    void reset();
    // False, with no marker created, for an empty list, and for a single
    // position (after a warning box: that is no body file). A loaded body is
    // reset first either way.
    bool load(const QVector<bsVector> &positions);
    // Marker i takes record i where both exist.
    void setEmissions(const QVector<Emission> &emissions);
    void setShowEmissions(bool show) { showEmissions = show; }

    int markerCount() const { return m_markers.size(); }
    QVector<bsVector> markerPositions() const;
    // Positions in the committed adjusted frame (the pending pose left out).
    QList<MarkerInfo> markerInfos() const;
    bsMatrix transformMatrix() const { return m_transform; }
    bsVector cog() const { return m_cog; }
    bool isLoaded() const { return m_loaded; }
    bool isModified() const { return m_modified; }
    const QList<abcMarker *> &markers() const { return m_markers; }
    const QList<abcLine *> &lines() const { return m_lines; }
    const QVector<bsMatrix> &undoHistory() const { return m_undoList; }
    const QVector<bsMatrix> &redoHistory() const { return m_redoList; }

    bool hasLine(const abcMarker *a, const abcMarker *b) const;
    void addLine(abcMarker *a, abcMarker *b);
    void removeLine(abcLine *line);

    // Pending pose such that the displayed axes have orientation q, resp.
    // the displayed origin lies on p, both in the marker frame.
    void setAxesOrientation(const bsQuaternion &q);
    void setOrigin(const bsVector &p);

    // Folds the pending pose into the transform as one undo step; false,
    // with nothing changed, when there is nothing to commit.
    bool commit();
    void undo();
    void redo();

    void draw();
    // Names: (1, marker index) or (2, line index).
    void drawForPick();

    // The pending change, applied after the transform. Written directly by
    // the view's interactive edits.
    bsPose pose;

    // Display options, written by the view.
    bool smallMarkers = false;
    bool colouredMarkers = false;
    bool showEmissions = true;
    bool longAxes = false;
    double longAxesFactor = 10.0;
    bool showXYGrid = false;
    bool showYZGrid = false;
    bool showXZGrid = false;
    QColor xyGridColour = QColor(255, 255, 0, 255);
    QColor yzGridColour = QColor(0, 255, 255, 255);
    QColor xzGridColour = QColor(255, 0, 255, 255);

signals:
    void bodyModified(bool modified);
    void bodyLoaded(bool loaded);

private:
    void setModified();
    void stepHistory(QVector<bsMatrix> &from, QVector<bsMatrix> &to);

    bsMatrix m_transform;
    bsMatrix m_savedTransform;
    QVector<bsMatrix> m_undoList;
    QVector<bsMatrix> m_redoList;
    int m_maxUndo = 0; // 0: unlimited
    double m_gridHalfSize = 500.0;
    double m_gridStep = 25.0;
    bsVector m_cog;
    bool m_modified = false;
    bool m_loaded = false;
    QList<abcLine *> m_lines;
    QList<abcMarker *> m_markers;
    const QColor m_palette[7] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255), QColor(255, 255, 0),
                                 QColor(255, 0, 255), QColor(0, 255, 255), QColor(255, 255, 255)};
};

#endif
