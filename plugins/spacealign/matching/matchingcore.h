#ifndef MILVOR2_MATCHINGCORE_H
#define MILVOR2_MATCHINGCORE_H

// What the reference point matching computes and reads without a window:
// the number texts of its tables, the reference point files and the pairing
// of measured with reference points.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

struct MatchPoint
{
    double x = 0;
    double y = 0;
    double z = 0;
};

// ',' read as '.', two decimals cut (not rounded): "12,5" -> "12.50",
// "3.14159" -> "3.14"; a part that is no base-10 integer becomes "0" and
// *isNumber false ("abc" -> "0.00").
QString normalizeNumberText(const QString &text, bool *isNumber = nullptr);

struct ReferenceFile
{
    bool known = false;          // one of the three forms was found
    QVector<MatchPoint> points;  // in file order
};

// Reads the text of a reference point file: the numbered forms "1 x y z" and
// "(1) x y z", and the documentation export. Lines over 1023 characters are
// skipped whole.
ReferenceFile readReferenceFile(const QByteArray &text);

// The file text of the reference table: one "<row> <x> <y> <z>" line per row
// of three cell texts, each normalised.
QByteArray referenceFileText(const QList<QStringList> &rows);

// The hundredths of a second the measuring bar counts for a point
// measurement of the duration the controller reported: false for a duration
// that is none (0 or less), not a number, or too long to count; such a
// measurement would never complete. A positive duration shorter than a
// hundredth counts one, so that its bar has a range to fill.
bool measurementTicks(double seconds, int *hundredths);

// Largest number of points matched without "preserve order": 8! = 40,320
// fits, a fraction of a second.
enum { MaxUnorderedPoints = 8 };

struct MatchResult
{
    bool ok = false;
    QString text;                  // the report, or why there is none
    double matrix[16] = {};        // row order; maps measured onto reference points
    QVector<MatchPoint> matched;   // measured points mapped, in reference order
};

MatchResult matchPointSets(const QVector<MatchPoint> &reference, const QVector<MatchPoint> &measured,
                           bool preserveOrder);

#endif
