#ifndef MILVOR2_CONTROLLERIDENTITY_H
#define MILVOR2_CONTROLLERIDENTITY_H

// How the main window learns what controller it talks to: versions, model,
// window title, the newer-software check, and the address and MAC texts it
// accepts. Plain functions, so they can be checked without a window.

#include "backendversions.h"

#include <QString>

class IOManager;

// Reads the versions and the model by protocol gates; never fails (queries
// that fail fall back to fixed texts). The caller owns the record.
BackendVersions *readBackendVersions(IOManager *io);

// "Milvor2 basic", or the controller's full name without quotes.
QString readWindowTitle(IOManager *io, const BackendVersions &versions);

// Whether a "system version" value names newer software than this front
// end; false when it has no three numeric parts. firstWord receives the value
// up to its first blank.
bool isControllerNewer(const QString &systemVersion, QString *firstWord = nullptr);

bool isIpText(const QString &text);

#endif
