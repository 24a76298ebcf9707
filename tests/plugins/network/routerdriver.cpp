// Runs one router against a destination for check_router_datagrams.py:
//   routerdriver <host> <port> <divisor> <types checked, comma-separated>
// reads data lines from standard input, one per line in hexadecimal (so that
// CR and LF inside a line survive), hands them to the router as the data
// thread would, and ends once the router has sent everything it will send.
// Prints "queued <n>": the lines still queued right after the last one
// (0 for a channel without an address).

#include "channelasrouter.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardItemModel>
#include <QThread>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: routerdriver <host> <port> <divisor> <types>\n");
        return 2;
    }
    const QStringList checked = QString::fromLatin1(argv[4]).split(QLatin1Char(','), Qt::SkipEmptyParts);
    ChannelAsRouter *router = new ChannelAsRouter(nullptr, 0, nullptr);
    QList<OutputTypeEntry> types;
    for (const char *id : {"fr", "ts", "6d", "3d", "6di"})
        types << OutputTypeEntry{QString::fromLatin1(id), QString(), true};
    router->setOutputTypes(types);
    for (int row = 0; row < router->model()->rowCount(); ++row) {
        QStandardItem *item = router->model()->item(row, 0);
        item->setCheckState(checked.contains(item->text()) ? Qt::Checked : Qt::Unchecked);
    }
    router->setHost(QString::fromLatin1(argv[1]));
    router->setPort(QByteArray(argv[2]).toInt());
    router->setDataDivisor(QByteArray(argv[3]).toInt());
    router->setActive(true);
    router->updateRouterActiveState(true);

    QFile input;
    input.open(stdin, QIODevice::ReadOnly);
    while (!input.atEnd()) {
        const QByteArray line = QByteArray::fromHex(input.readLine().trimmed());
        const int blank = line.indexOf(' ');
        const QByteArray kind = blank < 0 ? line : line.left(blank);
        router->enqueue(kind.constData(), line.constData());
    }
    std::printf("queued %d\n", router->pendingLines());
    std::fflush(stdout);
    while (router->pendingLines() > 0)
        QThread::msleep(1);
    // The destructor waits for the worker, which finishes the line it took.
    delete router;
    return 0;
}
