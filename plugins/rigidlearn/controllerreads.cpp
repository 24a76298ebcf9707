/*
 * Reads body types, bodies, library targets, target groups and aliases from the controller through
 * the ControllerText getters, which report success as a bool, and turns them into lists for the
 * rigidlearn views. Controller items are numbered from 1 with two-digit names such as t01, g01 or
 * m01. A failed count yields an empty result, while a failed read for one item either skips that
 * item or leaves a default in its place. writeNewCalibrationLog() formats the controller's newly
 * learned calibration into log lines through a writer the caller supplies.
 */
#include "controllerreads.h"

#include "backendversions.h"
#include "bodycalfile.h"
#include "busnames.h"
#include "controllertext.h"
#include "iomanager.h"
#include "rigidlearntexts.h"

#include <QSet>

#include <algorithm>

using ControllerText::getCount;
using ControllerText::getInt;
using ControllerText::getText;

// Name of the pseudo group that readGroups() appends. tableTargetIds() skips it, and its leading
// '-' sorts it first in groupListEntries().
const char FoundTargetsGroup[] = "- Found Targets -";

void reportEvent(IOManager *io, const QString &text)
{
    io->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary, text.toLatin1().constData());
}

QList<BodyListEntry> readBodyList(IOManager *io)
{
    QList<BodyListEntry> entries;
    int types = 0;
    if (!getCount(io, QStringLiteral("body number_of_types"), &types))
        return entries;
    for (int t = 1; t <= types; ++t) {
        QString name, description;
        int bodies = 0;
        // A type is skipped whole when its name, description or body count cannot be read; its
        // bodies are numbered 1 to the count.
        if (!getText(io, QStringLiteral("body type t%1").arg(t, 2, 10, QLatin1Char('0')), &name)
            || !getText(io, QStringLiteral("body type_desc ") + name, &description)
            || !getCount(io, QStringLiteral("body number_of_bodies ") + name, &bodies))
            continue;
        for (int b = 1; b <= bodies; ++b) {
            const QString id = RigidlearnText::bodyId(name, b);
            QString desc;
            // A failed description read still lists the body, with an empty description.
            if (!getText(io, QStringLiteral("body desc ") + id, &desc))
                desc = QString();
            entries.append({RigidlearnText::bodyEntryText(description, b, desc), id});
        }
    }
    return entries;
}

QMap<QString, BodyTypeInfo> readBodyTypes(IOManager *io)
{
    QMap<QString, BodyTypeInfo> types;
    int count = 0;
    if (!getCount(io, QStringLiteral("body number_of_types"), &count))
        return types;
    for (int t = 1; t <= count; ++t) {
        QString name, description;
        if (!getText(io, QStringLiteral("body type t%1").arg(t, 2, 10, QLatin1Char('0')), &name)
            || !getText(io, QStringLiteral("body type_desc ") + name, &description))
            continue;
        // Keyed by type name, so a later type with the same name replaces an earlier one.
        types.insert(name, {name, RigidlearnText::countParameter(name), RigidlearnText::pluralDescription(description)});
    }
    return types;
}

QList<LibraryTarget> readTargets(IOManager *io, const QMap<QString, BodyTypeInfo> &bodyTypes)
{
    QList<LibraryTarget> targets;
    int count = 0;
    if (!getCount(io, QStringLiteral("targetlib number_of_targets"), &count))
        count = 0;
    for (int i = 1; i <= count; ++i) {
        const QString id = QStringLiteral("t%1").arg(i, 2, 10, QLatin1Char('0'));
        LibraryTarget target;
        target.id = id;
        QString answer;
        // A failed name read keeps the target with empty short and long names.
        if (getText(io, QStringLiteral("targetlib target_name ") + id, &answer)) {
            target.shortName = RigidlearnText::targetShortName(answer);
            target.name = RigidlearnText::targetLongName(answer);
        }
        QString calibrated;
        if (!getText(io, QStringLiteral("targetlib target_status_calibrated ") + id, &calibrated))
            calibrated = QStringLiteral("none");
        // The status answer is none or a type and number; for example 'standard b02' gives type
        // 'standard' and number 'b02'. A failed read counts as none.
        if (calibrated != QLatin1String("none")) {
            const QString type = calibrated.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
            const QString number = calibrated.section(QLatin1Char(' '), 1, 1, QString::SectionSkipEmpty);
            // Only a type present in bodyTypes marks the target calibrated; the body's
            // description, when readable, then feeds its long name through calibratedTargetName.
            if (bodyTypes.contains(type)) {
                target.calibrated = true;
                QString desc;
                if (getText(io, QStringLiteral("body desc %1 %2").arg(type, number), &desc))
                    target.name = RigidlearnText::calibratedTargetName(desc, target.name);
            }
        }
        QString bodyType;
        if (!getText(io, QStringLiteral("targetlib target_bodytype ") + id, &bodyType)) {
            reportEvent(io, QStringLiteral("Error: Unable to get default body type"));
            bodyType = QStringLiteral("none");
        }
        // Single quotes are removed, so a quoted body type is stored bare; a failed read stores
        // none and is reported.
        target.defaultBodyType = bodyType.remove(QLatin1Char('\''));
        targets.append(target);
    }
    return targets;
}

QList<TargetGroup> readGroups(IOManager *io)
{
    QList<TargetGroup> groups;
    int count = 0;
    if (!getCount(io, QStringLiteral("targetlib number_of_groups"), &count))
        count = 0;
    for (int g = 1; g <= count; ++g) {
        const QString gid = QStringLiteral("g%1").arg(g, 2, 10, QLatin1Char('0'));
        QString name;
        int members = 0;
        // A group whose name or member count cannot be read is left out; unreadable members are
        // skipped and the group is kept.
        if (!getText(io, QStringLiteral("targetlib group_name ") + gid, &name)
            || !getCount(io, QStringLiteral("targetlib number_of_group_members ") + gid, &members))
            continue;
        TargetGroup group;
        group.name = RigidlearnText::withoutQuotes(name);
        for (int m = 1; m <= members; ++m) {
            QString member;
            if (getText(io, QStringLiteral("targetlib group_member %1 m%2").arg(gid).arg(m, 2, 10, QLatin1Char('0')), &member))
                group.members.append(member);
        }
        groups.append(group);
    }
    // The found-targets group always comes last and has no members.
    groups.append({QLatin1String(FoundTargetsGroup), {}});
    return groups;
}

QStringList tableTargetIds(const QList<TargetGroup> &groups)
{
    QStringList ids;
    QSet<QString> seen;
    for (const TargetGroup &group : groups) {
        if (group.name == QLatin1String(FoundTargetsGroup))
            continue;
        // Each id appears once, in the order of its first occurrence across the groups.
        for (const QString &member : group.members) {
            if (seen.contains(member))
                continue;
            seen.insert(member);
            ids.append(member);
        }
    }
    return ids;
}

QList<QPair<QString, int>> groupListEntries(const QList<TargetGroup> &groups)
{
    QStringList names;
    for (const TargetGroup &group : groups)
        names.append(group.name);
    QStringList sorted = names;
    // By character code: the leading '-' of the found-targets group puts it
    // before every name that begins with a letter or a digit.
    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) { return a < b; });
    QList<QPair<QString, int>> entries;
    for (const QString &name : sorted)
        entries.append({name, int(names.indexOf(name))});
    return entries;
}

QString aliasText(IOManager *io, const QString &targetId)
{
    int count = 0;
    // No aliases, or a failed count, give empty text; otherwise two aliases t03 and t07 give
    // 'identical with t03 t07 ' with a trailing space.
    if (!getCount(io, QStringLiteral("targetlib number_of_target_aliases ") + targetId, &count) || count <= 0)
        return QString();
    QString text = QStringLiteral("identical with ");
    for (int i = 1; i <= count; ++i) {
        QString alias;
        if (getText(io, QStringLiteral("targetlib target_alias %1 i%2").arg(targetId).arg(i, 2, 10, QLatin1Char('0')), &alias))
            text += alias + QLatin1Char(' ');
    }
    return text;
}

void writeNewCalibrationLog(IOManager *io, const BackendVersions *versions, const QString &bodyId,
                            const QString &createdTime, const std::function<void(const QString &)> &write)
{
    // Same protocol test as when loading: below VersionTriple(1, 12, -1) the log has no target
    // type line and no cylinder lines.
    const bool withShapes = versions && versions->protocolVersion >= VersionTriple(1, 12, -1);
    int markers = 0;
    // A failed marker count is reported and logged as zero markers, so no marker lines follow.
    if (!getCount(io, QStringLiteral("rigidlearn new_number_of_marker"), &markers, CountLimit::Markers)) {
        reportEvent(io, QStringLiteral("Error: Unable get the number of marker of the new calibration"));
        markers = 0;
    }
    write(QStringLiteral("#Bodycalibration %1 created %2").arg(bodyId, createdTime));
    write(BodyCalFile::calibrationLogSeparator());
    write(QStringLiteral("milvor2 set body number_of_marker %1 %2").arg(bodyId).arg(markers));
    QString targetType;
    if (withShapes) {
        if (!getText(io, QStringLiteral("rigidlearn new_target_type"), &targetType)) {
            reportEvent(io, QStringLiteral("Error: Unable get the target type of the new calibration"));
            // A failed target type read is reported and logged as an empty type, which also rules
            // out cylinder lines.
            targetType.clear();
        }
        write(QStringLiteral("milvor2 set body target_type %1 %2").arg(bodyId, targetType));
    }
    // Cylinder lines follow the markers only for tt_5dof_cyl and tt_2x5dof_cyl; emission values
    // are never logged here.
    const bool cylinders = withShapes
        && (targetType == QLatin1String("tt_5dof_cyl") || targetType == QLatin1String("tt_2x5dof_cyl"));
    for (int m = 1; m <= markers; ++m) {
        const QByteArray label = QStringLiteral("m%1").arg(m, 2, 10, QLatin1Char('0')).toLatin1();
        double position[3] = {0, 0, 0};
        if (io->getDoubles(position, 3, "rigidlearn new_marker %s", label.constData()) != 0) {
            reportEvent(io, QStringLiteral("Error: Unable get the marker coordinates of the new calibration"));
            // A failed read is reported and logged as zeros, so every marker still gets its line.
            std::fill(position, position + 3, 0.0);
        }
        write(BodyCalFile::calibrationLogMarkerLine(bodyId, m, position));
        if (!cylinders)
            continue;
        double cylinder[4] = {0, 0, 0, 0};
        if (io->getDoubles(cylinder, 4, "rigidlearn new_marker_cylinder %s", label.constData()) != 0) {
            reportEvent(io, QStringLiteral("Error: Unable get the cylinder values of the new calibration"));
            std::fill(cylinder, cylinder + 4, 0.0);
        }
        write(BodyCalFile::calibrationLogCylinderLine(bodyId, m, cylinder));
    }
    write(BodyCalFile::calibrationLogEnd());
}
