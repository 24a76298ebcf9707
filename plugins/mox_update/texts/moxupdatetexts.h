#ifndef MILVOR2_MOXUPDATETEXTS_H
#define MILVOR2_MOXUPDATETEXTS_H

// The update wizard's files and texts, window-free (fuzzed):
//
// "moxupdate-preferences.xml" (UTF-8, indent 4):
//   <?xml version="1.0" encoding="UTF-8"?>
//   <MILVOR>
//       <WHATISNEW SHOW_AT_START="true"/>     (no attribute: false)
//   </MILVOR>
//
// "config/update-constrains.xml": root MILVOR, one element per supported
// controller hardware (hardwareElement) holding
// CPU_NAME, CPU_CORES, MEMORY_RAM, ETHERNETMAC_LAN and ETHERNETMAC_CAM,
// each becoming the entry
// "<lower-case key> <simplified text>", the form of a cleaned hardware line
// of the controller ("system extra hardware hN": key "value").
//
// What's new pages: "whats_new/v<major>_<minor>_<patch>.html".

#include "versiontriple.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace MoxUpdateTexts {

struct XmlError
{
    QString message;
    int line = 0;
    int column = 0;
};

// TooLarge: refused before parsing (error holds the reason, no place).
enum ReadResult { Read, Malformed, WrongRoot, TooLarge };

// SHOW_AT_START of the WHATISNEW element; "true" alone is true. Content
// larger than the shared preference file limit is TooLarge, nested deeper
// than it Malformed.
ReadResult parsePreferences(const QByteArray &content, bool *showAtStart, XmlError *error);
QByteArray preferencesDocument(bool showAtStart);

// The constraints file's element that holds the hardware entries, matched
// as it stands.
constexpr char hardwareElement[] = "TRACKBOX_HARDWARE_SPECIFICATION";
// The constraint entries of every hardware element in document order,
// duplicates kept.
ReadResult parseConstraints(const QByteArray &content, QStringList *entries, XmlError *error);
// A hardware line without its double quotes, simplified.
QString cleanHardwareLine(const QString &line);
// "<label padded to 30>| <value>" of a cleaned line.
QString hardwareInfoLine(const QString &cleanedLine);

// 192.168.0.1 as four decimal numbers ("192.168.000.1" too): the address a
// controller takes when no DHCP server answered.
bool isDhcpFallbackAddress(const QByteArray &address);

// The front end's version text ("v2.14.1"); -1.-1.-1 when its first part is
// no number, a later part that is no number reads 0.
VersionTriple frontEndVersion(const QString &text);
// The version of a page file name ("v2_14_1.html"): false when its first
// part is no number (a later part that is no number reads 0).
bool pageVersion(const QString &fileName, VersionTriple *version);
// The page's names, newest first.
QStringList sortNewestFirst(const QStringList &names);
// The text between the first "<body>" and the first "</body>"; from the
// sixth character without "<body>", to the end without "</body>".
QString pageBody(const QString &html);

}

#endif
