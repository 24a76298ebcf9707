// [Network informations]: this computer's names and network interfaces, not
// the controller's. No controller query, no gate.

#include "exportconfiguration.h"

#include "localnetwork.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkAddressEntry>
#include <QNetworkInterface>

// Takes a snapshot through QHostInfo and QNetworkInterface; any address protocol other than IPv4
// or IPv6 is stored as Other.
LocalNetwork readLocalNetwork()
{
    LocalNetwork network;
    network.domainName = QHostInfo::localDomainName();
    network.hostName = QHostInfo::localHostName();
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        LocalInterface local;
        local.name = interface.humanReadableName();
        local.valid = interface.isValid();
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            LocalAddressEntry address;
            address.address = entry.ip().toString();
            address.netmask = entry.netmask().toString();
            switch (entry.ip().protocol()) {
            case QAbstractSocket::IPv6Protocol:
                address.protocol = LocalAddressEntry::IPv6;
                break;
            case QAbstractSocket::IPv4Protocol:
                address.protocol = LocalAddressEntry::IPv4;
                break;
            default:
                address.protocol = LocalAddressEntry::Other;
                break;
            }
            local.entries << address;
        }
        network.interfaces << local;
    }
    return network;
}

void ExportConfiguration::writeNetworkInformations()
{
    // A set m_localNetwork supplies the network in place of the system's own, which lets the
    // section be written from given data.
    const LocalNetwork network = m_localNetwork ? m_localNetwork() : readLocalNetwork();
    appendLine(QStringLiteral("[Network informations]"));
    appendLine(QStringLiteral("Local domainname: %1").arg(network.domainName));
    appendLine(QStringLiteral("Local hostname: %1").arg(network.hostName));
    appendLine(QString());
    // Addresses and masks of every interface end in the same column.
    const QLatin1Char dot('.');
    for (const LocalInterface &interface : network.interfaces) {
        appendLine(interface.name);
        // An invalid interface gets one line and continue skips its closing empty line.
        if (!interface.valid) {
            appendLine(QStringLiteral("    Network interface: not valid"));
            continue;
        }
        for (const LocalAddressEntry &entry : interface.entries) {
            // A blank address is skipped together with its netmask.
            const QString address = entry.address.trimmed();
            if (address.isEmpty())
                continue;
            // Anything that is not IPv6, including Other, is labelled as IPv4.
            const QString label = entry.protocol == LocalAddressEntry::IPv6 ? QStringLiteral("    IPv6 address: ")
                                                                             : QStringLiteral("    IPv4 address: ");
            appendLine(label + address.rightJustified(45, dot));
            const QString mask = entry.netmask.trimmed();
            if (!mask.isEmpty())
                appendLine(QStringLiteral("    Subnet mask : ") + mask.rightJustified(45, dot));
        }
        appendLine(QString());
    }
    appendLine(QString());
}
