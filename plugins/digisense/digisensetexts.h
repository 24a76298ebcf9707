#ifndef MILVOR2_DIGISENSETEXTS_H
#define MILVOR2_DIGISENSETEXTS_H

// The finger tracking plugin's wire texts and reply readers, apart from any
// window so that tests and the fuzz targets call them directly. Controller
// texts are Latin-1 both ways.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace DigisenseText {

enum : int {
    // A command with its parameters, without the NUL.
    MaxCommandLength = 199,
    // The calibration result keeps its texts in 200-byte fields.
    TextFieldSize = 200
};

// The reply without its double quotes.
QString withoutQuotes(const QString &text);

// A text the operator typed, made safe to go between two double quotes in a
// command: double quotes and control characters removed, Latin-1.
QByteArray quotableText(const QString &text);

// True when "milvor2 set " + parameter fits the command limit.
bool fitsSetCommand(const QByteArray &parameter);

// Hand number as the wire writes it ("b01").
QByteArray bodyWord(int handNumber);

// A tactile device serial as the tables show it: right-justified to five
// characters with '0'. cutLonger: longer serials are cut to their first five
// (device list); otherwise they stay whole (hand table).
QString shownSerial(const QString &serial, bool cutLonger);

// A hand's tactile device as "digisense tactile_device_of_body" answers it:
// "oxawpan <vendor> <model> <serial>", split at single blanks. False for
// "none", another class or fewer than four parts.
struct TactileDevice
{
    QString vendor;
    QString model;
    QString serial;
};
bool parseHandTactileDevice(const QString &reply, TactileDevice *device);
// A device of the device list ("digisense tactile_device dNN"): the second,
// third and fourth word, missing words empty.
TactileDevice parseTactileDeviceRecord(const QString &reply);
// True when reply names the device (its second to fourth words equal it).
bool namesTactileDevice(const QString &reply, const TactileDevice &device);

// Fingers with markers among the five counts.
int fingersWithMarkers(const int counts[5], int delivered = 5);

// "system import available": "<n> hand_geo". False when the second word is
// not "hand_geo"; *count is the first word as a number (0 when none), and
// false as well when it is no count of import items (CountLimit::Ids).
bool parseImportAvailable(const QString &value, int *count);

// One item of an uploaded file ("system import item iNN").
struct ImportItem
{
    QString id;
    QString handedness;
    int fingers = 3;
    QString description;
};
ImportItem parseImportItem(const QString &value);

// "i07", "i123".
QByteArray importItemWord(int item);

// A hand geometry id from the time: "%lx-%lx" of the low 32 bits of the
// seconds and microseconds.
QByteArray timeBasedGeometryId(std::uint64_t seconds, std::uint64_t microseconds);

// The first blank-separated word; the words from the second on.
QString firstWord(const QString &text);
QString restWords(const QString &text);

// A file name for a hand geometry file: trimmed, ".dat" appended unless it
// ends so (any case).
QString geometryFileName(const QString &typed);

}

#endif
