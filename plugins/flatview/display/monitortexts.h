#ifndef MILVOR2_MONITORTEXTS_H
#define MILVOR2_MONITORTEXTS_H

// The 2D monitor's texts from outside: the preference file, the controller's
// aggregated camera status and the stored number of cameras per tab. Plain
// functions, so they can be checked without a window or a controller.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

struct CameraStatusRecord;

namespace MonitorTexts {

// n with at least two digits, "07": camera and tab numbers in commands and labels.
QString twoDigits(int n);

// Fewer than two parts, or decimal integers (blanks and tabs around them
// allowed) that, sorted, rise by exactly 1 from each to the next.
bool isConsecutiveList(const QStringList &parts);

// The camera order used when "CAM_ORDER" has no "SEQ": 0 to 49 with the
// blanks and tabs of the original file layout.
QString builtInCameraOrderText();

// Applies a "SEQ" text to the order: with a consecutive list of exactly
// presentCameras parts, entry i takes part i for every present camera,
// otherwise i; entries beyond, the missing cameras', stay.
void applyCameraOrder(const QString &seq, int presentCameras, QVector<int> *order);

// Reads a preference document. Returns an empty text when it was read, or
// the message to report (file named fileName); order and openGl change only
// as the elements say.
QString readPreferenceDocument(const QByteArray &content, const QString &fileName, int presentCameras,
                               QVector<int> *order, bool *openGl);

// The document as written: UTF-8, indentation 4.
QByteArray preferenceDocument(const QVector<int> &order, bool openGl);

// "status camera_aggregated_status" split at every blank: with exactly five
// parts the record takes rays, used rays, maximal intensity, state and
// value and the result is true; otherwise they become 0, 0, 0.0, -1, -1.0.
bool parseAggregatedStatus(const char *reply, CameraStatusRecord *record);

// The stored cameras per tab with its quotes: the number when it reads as a
// decimal integer below n, else n.
int camerasPerTabFromReply(const char *reply, int n);

}

#endif
