#ifndef MILVOR2_CANVASLOGIC_H
#define MILVOR2_CANVASLOGIC_H

// Parts of the 3D view's work that need no OpenGL context.

#include "bsmath.h"

#include <QVector>

// The names of the nearest hit record of an OpenGL selection buffer.
struct PickHit
{
    int nameCount = 0;
    unsigned firstName = 0;
    unsigned secondName = 0;
};

// Walks `hits` records (name count, minimum depth, maximum depth, names) of
// a selection buffer of `size` entries and takes the first record with the
// smallest minimum depth (unsigned). False for no hits, for a negative hit
// count (the buffer overflowed) and when no whole record fits. The walk
// stops at the first record that would run past the buffer.
bool nearestHit(const unsigned *buffer, int size, int hits, PickHit &hit);

// A corner marker c with a far partner f and a near partner n, chosen from
// the marker positions: (c, f) is the farthest pair, (c, n) the nearest
// pair that shares a marker with it. False, with no triple, for fewer than
// three or more than 30 markers, or when no pair is strictly closer than
// the farthest one.
struct ReferenceMarkers
{
    int corner = -1;
    int farPartner = -1;
    int nearPartner = -1;
};
bool referenceMarkers(const QVector<bsVector> &positions, ReferenceMarkers &chosen);

#endif
