#ifndef MILVOR2_TRACKINGPREFERENCES_H
#define MILVOR2_TRACKINGPREFERENCES_H

// The tracking settings dialog's own preferences file,
// "trackingsettings-preferences.xml":
//
//     <?xml version="1.0" encoding="UTF-8"?>
//     <MILVOR>
//         <FIXED_ANGLE VISIBLE="true"/>
//         <AUTO_RESTART_MEA_AFTER_SYNC_LOST HIDE="true"/>
//     </MILVOR>
//
// FIXED_ANGLE VISIBLE="true" offers the "&Advanced" button (the attribute is
// left out otherwise); HIDE other than "true" shows the restart option. Any
// node under the root that is not an element (a comment, text) turns the
// fixed angle preference off. The file is replaced as a whole through a
// temporary file, so a failed write leaves the old one.

#include <QByteArray>
#include <QString>

struct TrackingPreferences
{
    bool fixedAngleVisible = false;
    bool showAutoRestart = false;
};

QString trackingPreferencesFileName();   // "trackingsettings-preferences.xml"

// Reads file into preferences. A missing file leaves them and gives no
// error; an unreadable or malformed one turns the fixed angle preference off
// and sets error to the event text. Such a file is kept aside first
// (PreferenceFile::keepRefused) and the text says where; *fileStays is true
// when it could not be, and then no write may replace it.
void readTrackingPreferences(const QString &file, TrackingPreferences *preferences, QString *error, bool *fileStays);

QByteArray trackingPreferencesXml(const TrackingPreferences &preferences);

// Writes the file into folder, creating it with its parents; false with
// error set to the event text when that fails.
bool writeTrackingPreferences(const QString &folder, const TrackingPreferences &preferences, QString *error);

#endif
