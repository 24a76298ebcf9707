#ifndef MILVOR2_BODYCALFILE_H
#define MILVOR2_BODYCALFILE_H

// Body calibration files: the check that marks loadable files, the readers of
// the native form and of the command script form, the readers of the
// attribute sections, the writer, and the per-user calibration log.
//
// Native form:      marker count, one line per marker ("x y z",
//                   "x y z cyl ax ay az r" or "x y z em dx dy dz angle"),
//                   then optional "# Description", "# Type",
//                   "# Minimum number of stereo markers" and
//                   "# Tip calibrated" sections.
// Script form:      "milvor2 set body ..." command lines for one body, as in
//                   the calibration log.
// Files are Latin-1 text with line feeds.

#include "body6dcal.h"

#include <QDateTime>
#include <QString>

class IOManager;
struct BackendVersions;

namespace BodyCalFile {

// Results of readNative().
enum NativeResult {
    NativeOk = 0,
    NativeNotOpened = -1,
    NativeNoCount = -2,         // first non-empty line is not an integer
    NativeBadCount = -3,        // no such line, or a count outside 3..30
    NativeBadMarkerLine = -4,   // wrong number of fields or unknown keyword
    NativeBadPosition = -5,
    NativeBadCylinder = -6,
    NativeBadEmission = -7
};

enum { MaxBodyIdLength = 99 };  // Latin-1 characters

// True when the file opens and looks like a body calibration file of either
// form. Reads at most the first 151 lines. Looser than the readers in some
// ways (empty lines, no upper marker count) and stricter in others (a
// script needs at least 4 markers and no target type line).
bool isBodyCalibrationFile(const QString &path);

// 0 and *cal filled, or -1 when the file does not open or is no valid script
// of one body with 3 to 30 markers. *cal is left alone on failure.
int readScript(const QString &path, oxa_body6dcal_type *cal);

// 0 and *cal filled, or a NativeResult below 0; *cal is left alone on
// failure.
int readNative(const QString &path, oxa_body6dcal_type *cal);

// The script reader first, the native reader only when that fails. 0 or the
// native reader's code.
int readBodyFile(const QString &path, oxa_body6dcal_type *cal);

// Attribute sections; each opens the file on its own.
// "is5dof" and the like; only for ids starting with "standard b".
QString typeText(const QString &bodyId, const QString &path);
// Only for ids starting with "standard b" or "digisense b".
QString description(const QString &path, const QString &bodyId);
int minStereoMarkers(const QString &path);           // 0 when missing
QString tipResidual(const QString &path);            // null when none

// "<description> (<id>)", or the id alone without a description.
QString displayText(const QString &path, const QString &bodyId);

// The controller's target type for a loaded file: 5DOF variants for the
// type text "is5dof", "tt_std" for anything else.
QString targetTypeForLoading(const QString &typeText, const oxa_body6dcal_type &cal);

// A body id short enough for the controller's id buffer.
bool isValidBodyId(const QString &bodyId);

// A body id as a file name: only letters, digits, blank, '_' and '-' are
// kept, everything else becomes '_', so that an id from the controller cannot
// name a path outside the chosen folder.
QString fileNameForBodyId(const QString &bodyId);

// Writes the controller's calibration of bodyId to path: queries first, then
// a temporary file beside path, then the ".bak" rotation of an existing
// file, then the rename into place. False when any step fails (path then
// still holds the previous file or, after a failed final rename, its ".bak"
// copy), or when the controller reports a marker count outside 0..30.
bool writeBodyFile(IOManager *io, const BackendVersions *versions, const QString &bodyId, const QString &path);

// Calibration log "~/.OXA/Milvor2/rigidlearn_out.txt".
QString calibrationLogPath();
QString calibrationLogTimestamp(const QDateTime &time);   // "Tue Jul 24 14:03:05 2018"
QString calibrationLogSeparator();
QString calibrationLogEnd();                              // separator + two empty lines
QString calibrationLogMarkerLine(const QString &bodyId, int number, const double position[3]);
QString calibrationLogCylinderLine(const QString &bodyId, int number, const double cylinder[4]);
QString calibrationLogEmissionLine(const QString &bodyId, int number, const double emission[4]);

}

// Appends one line to the calibration log; a line that cannot be written is
// dropped, and the log's folder is never created here.
void appendCalibrationLog(const QString &line);

#endif
