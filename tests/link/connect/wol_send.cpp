// Sends one Wake-on-LAN magic packet the way the wait dialog does, for
// check_wakeonlan.py.
//
//   connect_wol_send MAC CONTROLLER_IP [--loopback PORT...]
//
// Without --loopback: the host's interfaces choose the broadcast address and
// the packet goes to ports 7 and 9. With it: to the loopback broadcast
// 127.255.255.255 on the given ports. Prints the destination; exit code 0
// sent, 1 refused (bad MAC, no socket), 2 usage.
#include "connectseams.h"
#include "endlessprogressdlg.h"

#include <QApplication>
#include <QHostAddress>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return 2;
    bool ok = false;
    const uint32_t controller = QHostAddress(args.at(1)).toIPv4Address(&ok);
    if (!ok)
        return 2;
    if (args.size() > 2) {
        if (args.at(2) != QLatin1String("--loopback") || args.size() < 4)
            return 2;
        QVector<quint16> ports;
        for (const QString &port : args.mid(3))
            ports.append(port.toUShort());
        ConnectSeams::setWakePorts(ports);
        ConnectSeams::setWakeAddressEntrySource([] {
            WakeAddressEntry everything;
            everything.broadcast = 0x7FFFFFFFu;
            everything.netmask = 0;
            return QList<WakeAddressEntry>{everything};
        });
    }
    EndlessProgressDlg dlg(QStringLiteral("wol-check"), controller, args.at(0));
    std::printf("%s\n", qPrintable(QHostAddress(dlg.wakeBroadcastAddress()).toString()));
    std::fflush(stdout);
    return dlg.sendWakeOnLan() ? 1 : 0;
}
