#ifndef MILVOR2_ROOMCONVERSIONS_H
#define MILVOR2_ROOMCONVERSIONS_H

// Conversions between the fine adjustment's fields (offset, angles in
// degrees, scaling) and the room transformation, and the readers of the
// controller's transformation replies. No Qt widgets.

#include "roomtransformation.h"

// Degrees per radian as the room adjustment has always converted (180 /
// 3.141592): stored transformations were made with it.
constexpr double RoomDegreesPerRadian = 57.29579143313326;

// R = Rx(rx) * Ry(ry) * Rz(rz), row by row.
void anglesToMatrix(double rx, double ry, double rz, double *rotation);
// When every value lies within 1e-6 of -1, 0 or 1, each becomes that value
// (no negative zero); otherwise nothing changes.
void snapMatrix(double *rotation);

struct FineFields
{
    double x = 0, y = 0, z = 0;    // offset: the negated translation
    double rx = 0, ry = 0, rz = 0; // degrees
    double scaling = 1;
};

// The fields into a record and back.
void fieldsToRecord(const FineFields &fields, RoomTransformation &record);
FineFields recordToFields(const RoomTransformation &record);
// The record still holds what the fields show (the scaling not compared):
// translation exactly, rotation to five decimals.
bool recordMatchesFields(const RoomTransformation &record, const FineFields &fields);

// Each value of the controller's transformation within 1e-6 of the
// identity's.
bool isIdentityTransform(const RoomTransformation &transform);

// The replies of "tracking extra_rotation" and "tracking extra_translation":
// nine, resp. three numbers separated by blanks. False (and the identity,
// resp. 0, 0, 0, stored) when one of them is not a number.
bool readRotationText(const char *text, double *rotation);
bool readTranslationText(const char *text, double *translation);

// The scaling box's range: 0.95 to 1.05 ("Scaling (+/- 5%)") unless the
// value lies outside, then 0.1 to 2.0 ("Scaling").
bool scalingNeedsWideRange(double scaling);

#endif
