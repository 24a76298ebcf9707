#ifndef MILVOR2_CONTROLLERREADS_H
#define MILVOR2_CONTROLLERREADS_H

// What the body calibration pages read of the controller in one go: the body
// list, the body types, the target library and its groups, and the log entry
// of a new calibration. A read that fails leaves its item out or gives the
// default named below, never a value of an earlier read.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class IOManager;
struct BackendVersions;

// Reports a text to the event display ("standard", sender "Milvor2").
void reportEvent(IOManager *io, const QString &text);

struct BodyListEntry
{
    QString text;   // "Head (Standard 02)"
    QString id;     // "standard b02"
};

// Every body of every type, in type order, then body order. A type whose
// name, description or body count cannot be read is left out.
QList<BodyListEntry> readBodyList(IOManager *io);

struct BodyTypeInfo
{
    QString typeName;
    QString countParameter;
    QString pluralDescription;
};

// By type name; types whose name or description cannot be read are left
// out, and nothing at all when the number of types cannot be read.
QMap<QString, BodyTypeInfo> readBodyTypes(IOManager *io);

struct LibraryTarget
{
    QString id;              // "t01"
    QString shortName;
    QString name;            // long name, or "<body desc> (<long name>)"
    QString defaultBodyType; // "none" when unknown
    bool calibrated = false;
    bool tracked = false;
};

struct TargetGroup
{
    QString name;
    QStringList members;     // target ids
};

// Name of the group that shows the targets the cameras see.
extern const char FoundTargetsGroup[];

// The library's targets in the controller's order; reports a default body
// type that cannot be read.
QList<LibraryTarget> readTargets(IOManager *io, const QMap<QString, BodyTypeInfo> &bodyTypes);
// The controller's groups followed by the found-targets group.
QList<TargetGroup> readGroups(IOManager *io);
// Target ids in table order: the members of the groups in order, each once,
// the found-targets group left out.
QStringList tableTargetIds(const QList<TargetGroup> &groups);
// Group list entries: names sorted by character code, each with the index of
// the first group of that name.
QList<QPair<QString, int>> groupListEntries(const QList<TargetGroup> &groups);
// "identical with a b " for a target with aliases, empty without.
QString aliasText(IOManager *io, const QString &targetId);

// The log entry of the controller's new calibration of bodyId, one line per
// call of write, in the calibration log's order and form; failed reads are
// reported and give zeros.
void writeNewCalibrationLog(IOManager *io, const BackendVersions *versions, const QString &bodyId,
                            const QString &createdTime, const std::function<void(const QString &)> &write);

#endif
