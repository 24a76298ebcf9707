#ifndef MILVOR2_CAMERASETTINGSTEXTS_H
#define MILVOR2_CAMERASETTINGSTEXTS_H

// What the camera settings dialog makes of controller replies and table
// cells, without a window (also fuzzed).

#include <QString>

class QAbstractItemModel;

namespace CameraSettingsTexts {

// Tab title of camera number (1-based) from the whole reply to "milvor2 get
// camera camera cNN" ("milvor2 set camera camera cNN <type> <serial>"): its
// seventh word, the serial; "cNN" when the reply is shorter.
QString tabTitle(const QString &reply, int camera);

// "tracking missing_camera cNN" reads "<type> <serial>"; a word that is not
// there is empty.
void missingCamera(const QString &value, QString *type, QString *serial);

// The sync group a "Sync group" cell ("Channel 2") sends: "ch02". Empty for
// an empty cell: that camera has no sync group to set.
QString syncGroup(const QString &cellText);

// The first camera row with the modulated flash on, and only when it has no
// flash (column 3 below 1) and is not of the model that needs none; -1
// otherwise: OK asks before it sends.
int modulatedFlashWithoutFlash(const QAbstractItemModel *model);

// "c%1" with the camera number in two digits.
QString cameraWord(int camera);

}

#endif
