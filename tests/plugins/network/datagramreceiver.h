#ifndef MILVOR2_DATAGRAMRECEIVER_H
#define MILVOR2_DATAGRAMRECEIVER_H

// A UDP receiver for the router's datagrams on a loopback address of its
// own (from the process id), any free port.

#include <QCoreApplication>
#include <QHostAddress>
#include <QList>
#include <QNetworkDatagram>
#include <QUdpSocket>

struct DatagramReceiver
{
    QUdpSocket socket;

    bool bind()
    {
        const quint32 base = QHostAddress(QStringLiteral("127.0.0.0")).toIPv4Address();
        for (int i = 0; i < 250; ++i) {
            const QHostAddress address(base + 2 + (QCoreApplication::applicationPid() + 37 + i) % 250);
            if (socket.bind(address, 0))
                return true;
        }
        return false;
    }
    QString address() const { return socket.localAddress().toString(); }
    int port() const { return socket.localPort(); }

    // Everything that has arrived so far.
    QList<QByteArray> take()
    {
        while (socket.hasPendingDatagrams())
            received << socket.receiveDatagram().data();
        return received;
    }
    QList<QByteArray> received;
};

#endif
