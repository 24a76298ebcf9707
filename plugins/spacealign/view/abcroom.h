#ifndef MILVOR2_ABCROOM_H
#define MILVOR2_ABCROOM_H

// The room scene of the fine adjustment's 3D view: the loaded room
// adjustment (A, kept as its rigid inverse), the room transformation B that
// the operator's confirmed edits build up, the pending edit P (a pose), undo
// and redo lists and the drawing options. "T", the new room system, stands
// at P; "O", the tracking system's own, at B^-1 * A^-1.
//
// State and math only; the canvas draws it (AbcGLCanvas::drawRoom).

#include "bsmath.h"
#include "roomtransformation.h"

#include <QColor>
#include <QList>
#include <QObject>

class abcRoom : public QObject
{
    Q_OBJECT

public:
    explicit abcRoom(QObject *parent = nullptr);

    void reset();
    bool load(const RoomTransformation &record);
    // Folds the pending edit into B; false when there was nothing to fold.
    bool save();
    void undo();
    void redo();
    // inverse: the rigid inverse of B; otherwise A * B.
    void getTrafo(RoomTransformation &record, bool inverse) const;
    // The origin of "O" in the coordinates of "T".
    bsVector originInRoom() const;
    bsMatrix poseMatrix() const { return pose.toMatrix(); }

    bool isLoaded() const { return loaded; }
    bool isModified() const { return modified; }
    int undoCount() const { return undoList.size(); }
    int redoCount() const { return redoList.size(); }
    bsMatrix roomTransformMatrix() const { return roomTransform; }
    bsMatrix adjustmentInverseMatrix() const { return adjustmentInverse; }

    bsMatrix adjustmentInverse;
    bsMatrix roomTransform;
    bsMatrix savedTransform;
    bsPose pose;
    QList<bsMatrix> undoList;
    QList<bsMatrix> redoList;
    bool modified = false;
    bool loaded = false;
    double scale = 5.0;
    bool showLongAxes = false;
    double longAxesFactor = 10.0;
    bool showXYGrid = false;
    bool showYZGrid = false;
    bool showXZGrid = false;
    double gridSize = 5000.0;
    double gridSpacing = 100.0;
    QColor xyGridColor{255, 255, 0};
    QColor yzGridColor{0, 255, 255};
    QColor xzGridColor{255, 0, 255};

signals:
    void roomModified(bool modified);
    void roomLoaded(bool loaded);
};

// The record's rotation fills the matrix column by column, each column top
// to bottom; the translation goes to column 3.
bsMatrix recordMatrix(const RoomTransformation &record);
void matrixToRecord(const bsMatrix &m, RoomTransformation &record);

#endif
