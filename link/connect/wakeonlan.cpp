/*
 * Builds Wake-on-LAN magic packets from MAC text and sends them by UDP broadcast. wakeOnLanPacket
 * turns the MAC text into a packet. wakeBroadcastAddressFor picks a destination by matching the
 * controller's IPv4 address against the host's interface entries from hostWakeAddressEntries.
 * sendWakeOnLanPacket then sends the packet once per port through one sockio broadcast socket.
 */
#include "wakeonlan.h"

#include "sockio.h"

#include <QHostAddress>
#include <QNetworkAddressEntry>
#include <QNetworkInterface>
#include <QStringList>

namespace {
const int kMacBytes = 6;
const int kMacRepeats = 16;
const uint32_t kWakeSendWaitUs = 1000;
const uint32_t kLimitedBroadcast = 0xFFFFFFFFu;
}

bool parseMacText(const QString &text, QByteArray *mac)
{
    // KeepEmptyParts keeps the empty part of a doubled colon, and an empty part fails toUInt, so
    // such text is refused instead of shifting the bytes.
    const QStringList parts = text.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    if (parts.size() != kMacBytes)
        return false;
    QByteArray bytes;
    for (const QString &part : parts) {
        bool ok = false;
        const uint value = part.toUInt(&ok, 16);
        if (!ok)
            return false;
        // Only the low byte is kept: "1ff" parses as 0x1FF and becomes 0xFF.
        bytes.append(char(value & 0xFF));
    }
    if (mac)
        *mac = bytes;
    return true;
}

QByteArray wakeOnLanPacket(const QString &macText)
{
    QByteArray mac;
    if (!parseMacText(macText, &mac))
        return QByteArray();
    QByteArray packet(kMacBytes, char(0xFF));
    for (int i = 0; i < kMacRepeats; ++i)
        packet.append(mac);
    return packet;
}

QList<WakeAddressEntry> hostWakeAddressEntries()
{
    QList<WakeAddressEntry> entries;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        if (!interface.isValid())
            continue;
        const QList<QNetworkAddressEntry> addresses = interface.addressEntries();
        for (const QNetworkAddressEntry &address : addresses) {
            // Entries whose broadcast is not IPv4 are skipped, including those that have no
            // broadcast address.
            if (address.broadcast().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            WakeAddressEntry entry;
            entry.broadcast = address.broadcast().toIPv4Address();
            entry.netmask = address.netmask().toIPv4Address();
            entries.append(entry);
        }
    }
    return entries;
}

uint32_t wakeBroadcastAddressFor(uint32_t controller, const QList<WakeAddressEntry> &entries)
{
    for (const WakeAddressEntry &entry : entries) {
        if ((entry.netmask & entry.broadcast) == (entry.netmask & controller))
            return entry.broadcast;
    }
    return kLimitedBroadcast;
}

bool sendWakeOnLanPacket(const QByteArray &packet, uint32_t destination, const QVector<quint16> &ports)
{
    SockioSocket *socket = nullptr;
    if (sockioUdpOpen(&socket, 0, SOCKIO_UDP_BROADCAST) != 0)
        return false;
    for (quint16 port : ports)
        sockioUdpSendTo(socket, packet.constData(), packet.size(), destination, port, kWakeSendWaitUs);
    return sockioClose(socket) == 0;
}
