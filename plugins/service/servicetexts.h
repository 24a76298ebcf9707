#ifndef MILVOR2_SERVICETEXTS_H
#define MILVOR2_SERVICETEXTS_H

// The service plugin's texts without a window: the controller's log port
// reply, the advanced log type list, the plugin's preferences file and the
// controller address in the main program's preferences.
//
// service-preferences.xml, UTF-8, indented by 4 blanks:
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <MILVOR>
//       <LOG_FILE NAME="/home/op/logging.txt" MAX_SIZE="200" ADVANCED_LOG_TYPE="true" LOG_TYPE="t201;t301"/>
//   </MILVOR>
//
// ADVANCED_LOG_TYPE and LOG_TYPE are written in advanced mode only. Reading
// applies every LOG_FILE child of the root in document order; other
// elements are passed over.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace ServiceTexts {

enum class PortReply { Port, None, NotANumber };

// The reply to "system log_output_sender_port": "none", or a port 1..65535
// in decimal digits only. Anything else, a number out of that range
// included, is NotANumber. *port is set only for Port.
PortReply parseSenderPort(const char *reply, uint16_t *port);

// The log types of the ";"-separated list that are exactly "t" and three
// digits, in their order; empty parts are dropped.
QStringList selectLogTypes(const QString &text);

struct Preferences
{
    QString fileName;
    int maxSizeMb = 200;
    bool advanced = false;
    QString logTypes;
};

QString preferencesFileName(const QString &folder);
QByteArray preferencesDocument(const Preferences &prefs);

enum class LoadResult { Loaded, Missing, Failed };
// Reads the file over *prefs, whose fileName is the default for a LOG_FILE
// without NAME. Failed leaves *prefs unchanged and puts the event text into
// *error. A file beyond the shared preference file limits is not read.
// A refused file is kept aside (PreferenceFile::keepRefused) and *error says
// where; *fileStays is true when it could not be, and then no save may
// replace it.
LoadResult loadPreferences(const QString &path, Preferences *prefs, QString *error, bool *fileStays);

// The IP attribute of the first LAST_TRACKBOX child of the root "MILVOR",
// Latin-1, into *address (left alone when there is none). False when the
// file is missing, unreadable, beyond the shared preference file limits,
// not XML or has another root.
bool readLastTrackboxIp(const QString &path, QString *address);

}

#endif
