#ifndef MILVOR2_SPACELEARNREPLIES_H
#define MILVOR2_SPACELEARNREPLIES_H

// The room calibration's reading of controller replies and bus texts, and
// the form of its log, as plain functions: the dialogs only wire and show.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

namespace Spacelearn {

// Word index (counted from 0) of text split at blanks; empty when there is
// no such word.
QByteArray word(const char *text, int index);

// The controller quotes its descriptions; the operator sees them without.
QString withoutDoubleQuotes(const char *text);

// What the label shows behind "Date and time of the last room calibration: "
// for a "spacelearn last_date" value: apostrophes dropped, 'T' as a blank,
// "-" for "none" and the epoch.
QString lastCalibrationDate(const char *value);

// The entry of the marker quality list (item data in list order) to select
// for a controller value: the largest above 0 and not above value; 0 when
// none is.
int markerQualityIndex(const QList<double> &qualities, double value);

// "tracking extra_rotation": the nine numbers of a 3 x 3 matrix, row by row
// (missing ones count as 0). Neutral when its three angles are exactly 0.
bool rotationIsNeutral(const char *value);
// "tracking extra_translation": neutral when its first three numbers are 0.
bool translationIsNeutral(const char *value);

// A share of 1 in whole percent, cut toward zero (0.987 is 98).
int sharePercent(double share);

// A camera's own progress: the sixth word (counted from one) of the reply to
// "milvor2 get status camera_progress cNN", single precision, in whole
// percent cut toward zero; 0 when it does not read.
int cameraProgressPercent(const char *reply);

// Columns of the grid of camera panels for a number of cameras.
int gridColumns(int cameras);

// "<views per tab> <i>,<j>,..." of the 2D monitor: the tab of each camera
// panel, -1 for panels the message does not name. Empty (nothing to change)
// when views per tab is not a number or below 1.
QVector<int> cameraTabs(const QString &message, int panels);

// "<i>,<j>,...": which panels the 2D monitor marks most active; an entry
// must be exactly the panel's index in decimal.
QVector<bool> mostActiveCameras(const QString &message, int panels);

// A reply to "milvor2 get tracking room cNN" that can be stored: it begins
// with "milvor2 set tracking room cNN " for that camera.
bool isRoomCalibrationOf(const char *reply, int camera);
// Such a reply whose value (word 5) is "none": the camera is uncalibrated.
bool isUncalibrated(const char *reply);

// One camera of an accepted room calibration, as read for the log; an
// empty text stands for a value that could not be read.
struct LogCamera
{
    QByteArray identity;       // value of "camera camera cNN"
    QByteArray residual;       // value of "spacelearn cam_residual cNN"
    QByteArray newCalibration; // value of "spacelearn new cNN"
};

// The lines of one log block, each appended with a line end (2n + 4 lines in
// the file for n cameras). wandResidual null: the residuals were not read.
QList<QByteArray> logBlock(const QDateTime &accepted, const double *wandResidual, const QList<LogCamera> &cameras);

}

#endif
