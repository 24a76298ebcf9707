#ifndef MILVOR2_REPORTTEXT_H
#define MILVOR2_REPORTTEXT_H

// Controller and bus texts as the settings report reads them, without a
// connection or a file: a test or a fuzzer calls these directly.

#include <QString>
#include <QStringList>

// A camera's place in the room as the camera table prints it: millimetres
// and degrees.
struct CameraPose
{
    double x = 0;
    double y = 0;
    double z = 0;
    double yaw = 0;
    double pitch = 0;
    double roll = 0;
};

// From the reply of "tracking room c<nn>": x y z and the rotation's nine
// values row by row, one blank between them. "none" or any other number of
// values gives the zero pose. When x, y or z does not read as a number all
// three are 0; the same for the nine rotation values, whose angles are then
// taken from the zero matrix. A "powerwall" room swaps the axes: (x, y, z)
// becomes (x, -z, y) and each row (a, b, c) becomes (a, -c, b).
CameraPose cameraPoseFromReply(const QString &reply, bool powerwall);

// The controller's degrees: 180 / 3.141592, not / pi.
constexpr double kReportDegreesPerRadian = 57.29579143313326;

// One entry of the controller's hardware list, from the reply of
// "system extra hardware h<n>": quotes removed, white space simplified, the
// key before the first blank and the value after it.
struct HardwareItem
{
    QString key;
    QString value;
};
HardwareItem hardwareItemFromReply(const QString &reply);

// The main program's version line on the bus: "v2.14.1 2018-07-24", then
// "|<module name>;<module version>" for each loaded module.
// The front end's own part: the text before the first '|'.
QString frontendVersionOf(const QString &versionLine);
// The module list as report lines: sorted by the whole entry (code units,
// case-sensitive), each name padded with blanks to one more than the longest
// name, then the version. Empty when the line lists no module.
QStringList frontendModuleLines(const QString &versionLine);

#endif
