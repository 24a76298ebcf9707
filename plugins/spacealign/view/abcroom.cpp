/*
 * Converts between the controller's room transformation record and 4 x 4 matrices, and keeps the
 * room scene's edit state. load stores the record's rigid inverse, save folds the pending pose
 * into the room transformation, and undo and redo move whole matrices between the two lists.
 * getTrafo and originInRoom both combine the stored inverse with the room transformation, and
 * originInRoom also uses the pending pose. load calls reset itself, so a new load never inherits
 * the previous edits.
 */
#include "abcroom.h"

bsMatrix recordMatrix(const RoomTransformation &record)
{
    bsMatrix m;
    m.setIdentity();
    // Element (r, c) comes from index 3 * c + r, so record index 5 fills row 2, column 1.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            m.at(r, c) = record.rotation[3 * c + r];
    m.setColumn(3, bsVector(record.translation[0], record.translation[1], record.translation[2]), 1.0);
    return m;
}

void matrixToRecord(const bsMatrix &m, RoomTransformation &record)
{
    const bsVector t = m.column(3);
    record.translation[0] = t.x;
    record.translation[1] = t.y;
    record.translation[2] = t.z;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            record.rotation[3 * c + r] = m.element(r, c);
}

abcRoom::abcRoom(QObject *parent) : QObject(parent)
{
    adjustmentInverse.setIdentity();
    roomTransform.setIdentity();
    savedTransform.setIdentity();
}

void abcRoom::reset()
{
    loaded = false;
    emit roomLoaded(false);
    modified = false;
    emit roomModified(false);
    adjustmentInverse.setIdentity();
    roomTransform.setIdentity();
    savedTransform.setIdentity();
    pose = bsPose();
    undoList.clear();
    redoList.clear();
}

bool abcRoom::load(const RoomTransformation &record)
{
    reset();
    adjustmentInverse = recordMatrix(record);
    adjustmentInverse.invertRigid();
    loaded = true;
    emit roomLoaded(true);
    return true;
}

bool abcRoom::save()
{
    const bsMatrix p = pose.toMatrix();
    // Returns false only when the pose is the identity and B still equals the saved transform.
    if (!(p != bsMatrix::identity()) && !(savedTransform != roomTransform))
        return false;
    // The undo entry is the transform from before this edit, so undo brings it back.
    undoList.append(savedTransform);
    roomTransform = roomTransform * p;
    savedTransform = roomTransform;
    redoList.clear();
    // The pose returns to the identity with a zero position, so the next edit starts from the
    // folded state.
    pose = bsPose(bsMatrix::identity());
    pose.position = bsVector(0, 0, 0);
    modified = true;
    emit roomModified(true);
    return true;
}

void abcRoom::undo()
{
    if (undoList.isEmpty())
        return;
    // The current transform goes to the redo list before the undo entry replaces it; the pending
    // pose is left as it is.
    redoList.append(savedTransform);
    roomTransform = undoList.takeLast();
    savedTransform = roomTransform;
    modified = true;
    emit roomModified(true);
}

void abcRoom::redo()
{
    if (redoList.isEmpty())
        return;
    undoList.append(savedTransform);
    roomTransform = redoList.takeLast();
    savedTransform = roomTransform;
    modified = true;
    emit roomModified(true);
}

void abcRoom::getTrafo(RoomTransformation &record, bool inverse) const
{
    // Without inverse, the record gets the stored adjustment inverse times B.
    const bsMatrix m = inverse ? roomTransform.rigidInverse() : adjustmentInverse * roomTransform;
    matrixToRecord(m, record);
}

bsVector abcRoom::originInRoom() const
{
    // Inverting the whole chain gives the pose of "O" in "T"; its column 3 is the translation,
    // that is, O's origin.
    return (adjustmentInverse * roomTransform * pose.toMatrix()).rigidInverse().column(3);
}

#include "moc_abcroom.cpp"
