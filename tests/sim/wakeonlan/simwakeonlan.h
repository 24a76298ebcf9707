#ifndef MILVOR2_SIMWAKEONLAN_H
#define MILVOR2_SIMWAKEONLAN_H

// A sleeping simulated controller: while asleep it takes every command and
// answers none, until a Wake-on-LAN magic packet for its
// "system ethernet_mac" arrives on a UDP port of its own (and, if set, a
// boot delay has passed). The port is served by a thread of its own.
//
// Create it after the ControllerSim it puts to sleep and destroy it before.

#include <QByteArray>
#include <QHostAddress>
#include <QList>

#include <memory>

class ControllerSim;
struct SimWakeOnLanState;

class SimWakeOnLan
{
public:
    explicit SimWakeOnLan(ControllerSim &sim);
    ~SimWakeOnLan();

    // Listens for magic packets on a loopback address; 127.255.255.255 (the
    // default) hears broadcasts on loopback. Port 0: one the system chooses.
    bool listen(const QHostAddress &address = QHostAddress(QStringLiteral("127.255.255.255")),
                quint16 port = 0);
    quint16 port() const;

    void sleep();
    // Time from the magic packet to the first answer (the controller boots).
    void setWakeDelayMs(int ms);
    bool isAsleep() const;

    // Every datagram that arrived on the port, magic or not.
    QList<QByteArray> datagrams() const;

    // Whether datagram holds six 0xFF bytes followed by the six bytes of the
    // MAC text sixteen times, as a network card looks for it.
    static bool isMagicPacketFor(const QByteArray &datagram, const QString &macText);

private:
    ControllerSim &m_sim;
    std::shared_ptr<SimWakeOnLanState> m_state;
};

#endif
