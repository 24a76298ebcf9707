#ifndef MILVOR2_BODYADJUSTTEXTS_H
#define MILVOR2_BODYADJUSTTEXTS_H

// The body adjustment's wire texts and data line readers, without widgets.

#include "abcbody.h"
#include "bsmath.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <functional>

// "milvor2 body transform <type> bNN x y z r00 r10 r20 r01 r11 r21 r02 r12 r22":
// the translation with 3 decimals, the rotation column by column with 8.
// Always with a decimal point, whatever locale the process runs in.
QByteArray bodyTransformCommand(const QByteArray &type, int number, const bsMatrix &m);

// One entry of the body list: its data "type|number|calibration|target" and
// its text "<desc> (<type description> NN)" or "<type description> NN".
QString bodyEntryData(const QString &type, int number, bool calibrated, const QString &target);
QString bodyEntryText(const QString &description, const QString &typeDescription, int number);

struct BodyEntryInfo
{
    QString type;
    int number = 0;
    bool calibrated = false;
    QString target;
    bool ok = false;     // the data held four fields
};
BodyEntryInfo parseBodyEntry(const QString &data);

// True when any of the four values of any record is not 0 (NaN counts as not 0).
bool hasEmissions(const QVector<abcBody::Emission> &emissions);

// The last pose of the current body in the data lines.
struct BodyLiveRecord
{
    int id = -1;                 // body number minus 1
    float quality = -1.0f;       // -1: no valid data
    bsVector position;
    bsMatrix orientation = bsMatrix::identity();
};

// The readers of one data line. line must be writable and NUL-terminated
// (the bracket reader marks its group end while it reads). tracked is called
// with what the line says of the current body (bodyIndex, from 0); record
// takes the body's pose. Each returns 0, or -1 for a malformed line (the
// records met before the fault keep what they set).
using TrackedCallback = std::function<void(bool)>;
// "6d <n> [id q][x y z ...][9 values] ...": shiftIds counts ids from 1.
int parse6dLine(char *line, int bodyIndex, bool shiftIds, BodyLiveRecord &record, const TrackedCallback &tracked);
// "6df <n> [id q buttons][x y z][9 values] ..."
int parse6dfLine(char *line, int bodyIndex, BodyLiveRecord &record, const TrackedCallback &tracked);
// "6df2 <ncal> <n> [id q b j][x y z][9 values][...] ...": the current hovrik
// is the record at position bodyIndex.
int parse6df2Line(char *line, int bodyIndex, BodyLiveRecord &record, const TrackedCallback &tracked);

#endif
