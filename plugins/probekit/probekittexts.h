#ifndef MILVOR2_PROBEKITTEXTS_H
#define MILVOR2_PROBEKITTEXTS_H

// The vidavododiv odav plugins' reading of controller replies and their
// measured point export file, as plain functions without widgets.
//
// Export file ("measured points bNN.txt"), text, no separators:
//   "index" "         x[mm]" "         y[mm]" "         z[mm]" "      distance"
// then per point a line end, the point ID padded with blanks on the right to
// 5 characters (never cut), and x, y, z and the distance each as "%14.2f";
// one more line end after the last line. Line ends are "\n".

#include <QByteArray>
#include <QList>
#include <QString>

struct BackendVersions;

namespace Probekit {

// Bodies and radio devices are numbered "bNN" and "dNN" on the wire.
const int MaxWireNumber = 99;

// Protocol version at least major.minor (any patch); false without versions.
bool protocolAtLeast(const BackendVersions *versions, int major, int minor);
// The compact model ("ZENTIQ") offers the vidavododiv odav only with
// controller software above 2.9.3; every other model does.
bool offeredOnModel(const BackendVersions *versions);


// The body number of a reply such as "b03": the rest after the first
// character as a decimal integer; 0 when it does not parse.
int bodyNumber(const QByteArray &reply);

// A body word "bNN" (one to two digits, 1..99), nothing else.
bool isBodyWord(const QByteArray &word);

// 0-based reference index of a "probekit reference_of_tool" reply: -1 for
// "none", a reply that does not parse or a number outside 1..99.
int referenceIndex(const QByteArray &reply);

struct RadioDeviceRecord
{
    QString vendor;
    QString model;           // the controller's internal model id
    QString serial;          // as shown
    QString modelDescription;
    // The serial the device really has, padded like a tool's: what is sent
    // and what tells two devices apart. A listed serial is shown cut.
    QString fullSerial;
    bool isEmpty() const { return vendor.isEmpty() && model.isEmpty() && serial.isEmpty(); }
    bool sameDevice(const RadioDeviceRecord &other) const
    {
        return vendor == other.vendor && model == other.model && fullSerial == other.fullSerial;
    }
};

// "oxawpan <vendor> <model> <serial>" of "probekit device bNN": serial padded
// with "0" on the left to at least five characters. "none", or fewer than
// four words, gives an empty record (false).
bool parseToolDevice(const QByteArray &reply, RadioDeviceRecord *record);
// The same layout of "probekit oxawpan_device dNN", the serial shown
// right-justified to exactly five characters (padded with "0", a longer one
// cut); fullSerial as a tool's.
bool parseRadioDevice(const QByteArray &reply, RadioDeviceRecord *record);

// A reply without its double quotes.
QString withoutQuotes(const QByteArray &reply);

// rx, ry, rz in degrees from a rotation's nine values in line order.
void rotationAngles(const double *r, double *rx, double *ry, double *rz);

// The settings dialog's limit message for M tools and R references.
QString limitMessage(int tools, int references, int maxTools, int maxReferences);

// The exit question for tables with unsaved data (0-based tool indexes).
QString unsavedDataQuestion(const QList<int> &toolIndexes);

struct PointTexts
{
    QString id, x, y, z, distance;
};

// The rows an export writes: those with an x text, their distances made
// relative to the previous exported row where points are missing in between,
// the first distance "0.00".
QList<PointTexts> exportedRows(const QList<PointTexts> &tableRows);
QByteArray exportText(const QList<PointTexts> &rows);

// "<folder>/measured points bNN.txt" with NN = toolIndex + 1.
QString exportProposal(const QString &folder, int toolIndex);
// The chosen name with ".txt" appended unless it ends so (case-sensitive).
QString exportFileName(const QString &chosen);

}

#endif
