/*
 * Turns controller and bus reply texts into report values; no function keeps state or touches a
 * connection. cameraPoseFromReply splits a twelve-value room reply into a position and a row-major
 * rotation, swaps axes for a powerwall room and derives yaw, pitch and roll in the controller's
 * degrees. hardwareItemFromReply splits a hardware entry at its first blank. frontendVersionOf and
 * frontendModuleLines both split the bus version line at '|'.
 */
#include "reporttext.h"

#include <algorithm>
#include <cmath>

namespace {

// All of parts[first .. first+count-1] as numbers, or false.
bool readNumbers(const QStringList &parts, int first, int count, double *values)
{
    for (int i = 0; i < count; ++i) {
        bool ok = false;
        values[i] = parts.at(first + i).toDouble(&ok);
        // Stops at the first value that does not read, with the earlier ones already stored, so
        // the callers zero the whole group.
        if (!ok)
            return false;
    }
    return true;
}

}

CameraPose cameraPoseFromReply(const QString &reply, bool powerwall)
{
    CameraPose pose;
    const QStringList parts = reply.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    if (reply == QLatin1String("none") || parts.size() != 12)
        return pose;

    double position[3] = {0, 0, 0};
    if (!readNumbers(parts, 0, 3, position))
        std::fill(position, position + 3, 0.0);
    double r[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    if (!readNumbers(parts, 3, 9, r))
        std::fill(r, r + 9, 0.0);

    // Example: position (1, 2, 3) becomes (1, -3, 2), and each rotation row swaps its second and
    // third values the same way.
    if (powerwall) {
        const double y = position[1];
        position[1] = -position[2];
        position[2] = y;
        for (int row = 0; row < 3; ++row) {
            const double b = r[3 * row + 1];
            r[3 * row + 1] = -r[3 * row + 2];
            r[3 * row + 2] = b;
        }
    }

    pose.x = position[0];
    pose.y = position[1];
    pose.z = position[2];
    // With the zero matrix, yaw is atan2(0, -0) = pi, a hair over 180 with this factor; pitch is
    // acos(0) = 90 and roll is atan2(0, 0) = 0.
    pose.yaw = std::atan2(r[6], -r[7]) * kReportDegreesPerRadian;
    pose.pitch = std::acos(r[8]) * kReportDegreesPerRadian;
    pose.roll = std::atan2(r[2], r[5]) * kReportDegreesPerRadian;
    if (pose.yaw < 0)
        pose.yaw += 360.0;
    if (pose.roll < 0)
        pose.roll += 360.0;
    return pose;
}

HardwareItem hardwareItemFromReply(const QString &reply)
{
    // Quotes go before simplifying. Example: `"cpu"  "x86 64"` becomes `cpu x86 64`, giving key
    // "cpu" and value "x86 64".
    const QString text = QString(reply).remove(QLatin1Char('"')).simplified();
    HardwareItem item;
    const int blank = text.indexOf(QLatin1Char(' '));
    // With no blank, the whole text is the key and the value stays empty; an empty reply gives
    // both empty.
    if (blank < 0) {
        item.key = text;
        return item;
    }
    item.key = text.left(blank);
    item.value = text.mid(blank + 1).simplified();
    return item;
}

QString frontendVersionOf(const QString &versionLine)
{
    return versionLine.section(QLatin1Char('|'), 0, 0);
}

QStringList frontendModuleLines(const QString &versionLine)
{
    QStringList modules = versionLine.split(QLatin1Char('|'), Qt::KeepEmptyParts);
    // A line without '|' splits into one part, the version alone, so there is no module line.
    if (modules.size() <= 1)
        return {};
    modules.removeFirst();
    std::sort(modules.begin(), modules.end());

    int width = 0;
    for (const QString &module : qAsConst(modules))
        width = std::max(width, module.section(QLatin1Char(';'), 0, 0).size());
    QStringList lines;
    for (const QString &module : qAsConst(modules)) {
        const int semicolon = module.indexOf(QLatin1Char(';'));
        const QString name = semicolon < 0 ? module : module.left(semicolon);
        const QString version = semicolon < 0 ? QString() : module.mid(semicolon + 1);
        lines << name.leftJustified(width + 1) + version;
    }
    return lines;
}
