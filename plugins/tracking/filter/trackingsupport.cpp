/*
 * Free helpers for version checks, event messages and the controller's text and number formats;
 * each stands alone and none keeps state.
 */
#include "trackingsupport.h"

#include "backendversions.h"
#include "iomanager.h"

namespace tracking {

bool protocolAtLeast(const BackendVersions *versions, int major, int minor)
{
    // A null versions pointer gives false, so a caller without versions sees every gated feature
    // as unavailable.
    return versions && versions->protocolVersion >= VersionTriple(major, minor, -1);
}

void postEvent(IOManager *io, const QString &text)
{
    io->sendMessage("standard", "Milvor2", 1, text.toLatin1().constData());
}

QString withoutDoubleQuotes(const char *text)
{
    return QString::fromLatin1(text).remove(QLatin1Char('"'));
}

QString twoDigits(int number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

bool isCustomPreset(const QString &presetId)
{
    // Both parts must appear, in either order, so "preset6d_x_custom" counts but a "_custom" id
    // without "preset6d_" does not.
    return presetId.contains(QLatin1String("preset6d_")) && presetId.contains(QLatin1String("_custom"));
}

bool isHybridPreset(const QString &presetId)
{
    return presetId.contains(QLatin1String("hybrid"));
}

int secondsToMilliseconds(double seconds)
{
    return int(seconds * 1000.0);
}

}
