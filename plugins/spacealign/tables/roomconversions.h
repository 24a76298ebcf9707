#ifndef MILVOR2_ROOMCONVERSIONS_H
#define MILVOR2_ROOMCONVERSIONS_H

// Conversions between the fine adjustment's fields (offset, angles in
// degrees, scaling) and the room transformation, and the readers of the
// controller's transformation replies. No Qt widgets.

#include "roomtransformation.h"

#include <QByteArray>
#include <QList>

#include <optional>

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

// Each value of the controller's transformation within 1e-6 of the
// identity's.
bool isIdentityTransform(const RoomTransformation &transform);

// The replies of "tracking extra_rotation" and "tracking extra_translation":
// nine, resp. three numbers separated by blanks. False (and the identity,
// resp. 0, 0, 0, stored) when one of them is not a number.
bool readRotationText(const char *text, double *rotation);
bool readTranslationText(const char *text, double *translation);

// The controller's replies to the three queries of the room adjustment,
// the values' text as the controller wrote it; none for a failed query.
struct RoomReplies
{
    std::optional<QByteArray> rotation, translation, scaling;
};

// The transformation a dialog works with, read from the replies with the
// fallbacks above (identity rotation, 0, 0, 0, scaling 1).
RoomTransformation transformFromReplies(const RoomReplies &replies);

// Parameter texts for "milvor2 set": "tracking extra_rotation" with nine
// values (%.8f), "tracking extra_translation" with three (%.3f),
// "tracking extra_scaling" (%.5f).
QByteArray rotationParameter(const double *rotation);
QByteArray translationParameter(const double *translation);
QByteArray scalingParameter(double scaling);

// What Apply (or Cancel's undo) sends, one parameter text each; empty for
// a parameter that is not sent.
struct RoomWrites
{
    QByteArray rotation, translation, scaling;
    bool isEmpty() const { return rotation.isEmpty() && translation.isEmpty() && scaling.isEmpty(); }
};

// The fine adjustment's base: the room adjustment the controller holds as
// far as the dialog knows it, and the fields as the boxes showed it. The
// boxes clip and round what they show, so an edit is a box that differs
// from what it showed, never a box that differs from the controller's
// value. Only a parameter with an edited value is sent; in it, a value the
// operator left goes as the controller has it.
class RoomAdjustmentBase
{
public:
    // replies: what the controller answered; shown: the boxes once filled
    // from them.
    void load(const RoomReplies &replies, const FineFields &shown);
    // Offset or angles edited (the scaling is not asked: it is no reason to
    // keep the operator from leaving or matching).
    bool offsetOrAnglesEdited(const FineFields &now) const;
    RoomWrites writes(const FineFields &now) const;
    // The controller acknowledged these writes: they are its values now.
    void written(const RoomWrites &writes, const FineFields &now);

private:
    QList<QByteArray> translationTexts; // the controller's three values, as it wrote them
    double angles[3] = {0, 0, 0};       // the controller's rotation as angles, neither clipped nor rounded
    FineFields shown;
};

// Cancel's undo: each parameter whose reply now differs from its reply at
// the opening goes back to that reply (or, when the opening's query had
// failed, to the fallback value the dialog worked with).
RoomWrites undoWrites(const RoomReplies &opening, const RoomReplies &now);

// The scaling box's range: 0.95 to 1.05 ("Scaling (+/- 5%)") unless the
// value lies outside, then 0.1 to 2.0 ("Scaling").
bool scalingNeedsWideRange(double scaling);

#endif
