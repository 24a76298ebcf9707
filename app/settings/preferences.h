#ifndef MILVOR2_PREFERENCES_H
#define MILVOR2_PREFERENCES_H

// The main program's preferences: one XML file per user and front-end
// version (root "MILVOR"), with a read-only default in the program folder.
// Other programs read LAST_TRACKBOX from it, so its names are fixed.

#include "settingswarning.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

class QDomElement;

struct Preferences
{
    enum { DefaultCommandTimeoutUs = 2000000 };

    // LAST_TRACKBOX
    QString controllerIp;
    QString controllerHostName;
    QString controllerMac;
    // TRACKBOX_SELECTION
    QString fixHostnameOrIp;
    QString fixSubnet;
    int netRange = 0;                   // 1 one specific controller, 0 scan
    bool cascadedSystem = false;
    // LAST_FRONTEND_UPDATE
    QDateTime lastFrontendUpdate;       // invalid: not known yet
    // CAMERA_SETTINGS
    bool showDynamicReflexSuppression = false;
    // MENUE
    bool showService = false;
    // LOG_FILE
    bool commandLogEnabled = false;
    QString commandLogName;             // file name only; empty: the log's default
    QString commandLogResponsePrefix;
    // MISC
    bool notifyOldFrontendOrBackend = true;
    int externalCommandTimeoutUs = DefaultCommandTimeoutUs;

    // Not stored in the file: true once readPreferences() has run, whatever
    // it found. Until then the values are the built-in ones, not the user's,
    // and savePreferences() leaves the stored file alone (a start with a
    // host on the command line never reads the file).
    bool read = false;
    // Not stored either: the per-user file was refused and could not be kept
    // aside, so saving would replace it; savePreferences() leaves it alone.
    bool storedFileRefused = false;
};

// Fills prefs from userFile, or from defaultFile when there is no user file.
// First resets the controller and selection texts and sets netRange to 1;
// every other value keeps what it holds unless the file sets it. Problems are
// reported through warn (title "Error loading preferences") and leave the
// values as they are. A per-user file that is refused (but not an empty one)
// is first renamed to "current-preferences-unreadable-<date>_<time>.xml"
// beside it, which no write touches, and the warning names it. Returns true
// when a file's content was taken.
bool readPreferences(Preferences &prefs, const QString &userFile, const QString &defaultFile, const WarningSink &warn);

// The file's content for prefs, UTF-8, indented by 4. A missing update date
// becomes the current date and time, kept in prefs from then on.
QByteArray buildPreferencesDocument(Preferences &prefs);

// Writes document to file, creating folder when needed; keeps the previous
// file as file + ".bak". Problems are reported through warn (title "Error
// writing preferences"); a failed write leaves the previous file unchanged.
bool writePreferences(const QByteArray &document, const QString &folder, const QString &file, const WarningSink &warn);

// buildPreferencesDocument() and writePreferences() together, for every place
// that saves the preferences; does nothing and returns false while prefs.read
// is false or a refused file could not be kept aside.
bool savePreferences(Preferences &prefs, const QString &folder, const QString &file, const WarningSink &warn);

// The element's first child when that is a text node, otherwise empty.
QString elementText(const QDomElement &element);

#endif
