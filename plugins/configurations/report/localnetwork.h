#ifndef MILVOR2_LOCALNETWORK_H
#define MILVOR2_LOCALNETWORK_H

// This computer's names and network interfaces as the settings report
// describes them. The report reads them through a provider function, so a
// test hands it interfaces of its own.

#include <QList>
#include <QString>

struct LocalAddressEntry
{
    enum Protocol { IPv4, IPv6, Other };
    QString address;   // as text, may be empty
    QString netmask;   // as text, may be empty
    Protocol protocol = IPv4;
};

struct LocalInterface
{
    QString name;   // human-readable
    bool valid = true;
    QList<LocalAddressEntry> entries;
};

struct LocalNetwork
{
    QString domainName;
    QString hostName;
    QList<LocalInterface> interfaces;
};

// The machine's own, from QHostInfo and QNetworkInterface, in the
// platform's order.
LocalNetwork readLocalNetwork();

#endif
