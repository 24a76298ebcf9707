/*
 * Maps a hardware-list key to its display label by matching a normalized copy against five fixed
 * keys.
 */
#include "hardwarelabel.h"

QString hardwareLabel(const QString &key)
{
    // simplified() trims and collapses blanks, so " CPU_Cores " matches "cpu_cores".
    const QString normal = key.simplified().toLower();
    if (normal == QLatin1String("cpu_name"))
        return QStringLiteral("CPU name");
    if (normal == QLatin1String("cpu_cores"))
        return QStringLiteral("CPU cores");
    if (normal == QLatin1String("memory_ram"))
        return QStringLiteral("Memory RAM");
    if (normal == QLatin1String("ethernetmac_lan"))
        return QStringLiteral("Ethernet-MAC LAN");
    if (normal == QLatin1String("ethernetmac_cam"))
        return QStringLiteral("Ethernet-MAC CAM");
    return key;
}
