#ifndef MILVOR2_WAKEONLAN_H
#define MILVOR2_WAKEONLAN_H

// Wake-on-LAN: the magic packet and where it goes.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVector>

#include <cstdint>

// One IPv4 address entry of a local interface that has a broadcast address
// (host byte order).
struct WakeAddressEntry
{
    uint32_t broadcast = 0;
    uint32_t netmask = 0;
};

// The six bytes of a MAC text: exactly six colon-separated parts, each a
// hexadecimal number whose low eight bits are the byte. False otherwise.
bool parseMacText(const QString &text, QByteArray *mac);

// The 102-byte magic packet: six 0xFF bytes, then the six MAC bytes sixteen
// times in the order of the text. Empty when the text is not a MAC.
QByteArray wakeOnLanPacket(const QString &macText);

// The IPv4 entries with a broadcast address of the host's valid interfaces,
// interfaces and entries in the system's order.
QList<WakeAddressEntry> hostWakeAddressEntries();

// The broadcast address of the first entry whose network holds the
// controller; 255.255.255.255 when none does.
uint32_t wakeBroadcastAddressFor(uint32_t controller, const QList<WakeAddressEntry> &entries);

// Sends the packet to destination on each port in turn, each send waiting at
// most 1 ms for the socket. The sends' outcomes are not reported: true when
// a broadcast socket was opened and closed without error.
bool sendWakeOnLanPacket(const QByteArray &packet, uint32_t destination, const QVector<quint16> &ports);

#endif
