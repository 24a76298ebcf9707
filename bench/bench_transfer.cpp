// The controller file transfer on loopback: uploadFile and downloadFile of
// a configuration package (500 kB, within the transfer's limit of 512 kB)
// through the simulated controller, against bare command round trips that
// carry the same chunk texts over the same connection (no file, no
// encoding, no decoding). Prints one line:
//   transfer: <ratio> of bare round trips, <KB/s> KB/s
// ratio = bare time / transfer time (1.0: the transfer costs nothing beyond
// its commands); KB/s is the transfer's rate, upload and download together.
//
// Usage: bench_transfer [--kilobytes N] [--short]
// (--short: a package of 32 kB.)

#include "benchsupport.h"
#include "controllerfiletransfer.h"
#include "controllersim.h"
#include "iomanagerudptcp.h"
#include "messageboxprovider.h"
#include "simfiletransfer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

class NoBoxes : public MessageBoxProvider
{
public:
    void openMessageBox(int, QString, QString) override {}
};

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const char *name = "transfer";
    const int limit = ControllerFileTransfer::MaxFileBytes;
    const double kilobytes = bench::option(argc, argv, "--kilobytes", bench::isShortRun(argc, argv) ? 32 : 500);
    if (!(kilobytes >= 1 && kilobytes * 1024 <= limit))
        return bench::cannotMeasure(name, "a package of %g kB: transfers move 1 to %d kB", kilobytes, limit / 1024);
    const int packageBytes = int(kilobytes * 1024);

    ControllerSim sim;
    SimFileTransfer files(sim);
    // One configuration whose package has the size asked for (its settings
    // travel in hex, after a header and the configuration's names).
    SimConfiguration big;
    big.id = QStringLiteral("config2026010112000001");
    big.description = QStringLiteral("bench");
    big.owner = QStringLiteral("bench");
    const int overhead = SimFileTransfer::package({big}).size();
    big.settings = QByteArray(qMax(0, packageBytes - overhead) / 2, '\x5a');
    files.setConfigurations({big}, big.id);
    if (!sim.startOnFreeAddress())
        return bench::cannotMeasure(name, "no loopback address free for the simulated controller");
    NoBoxes boxes;
    IOManagerUdpTcp io(&boxes);
    uint16_t dataPort = 0;
    const QByteArray host = sim.addressText().toLatin1();
    if (io.connectToController(host.constData(), sim.port(), &dataPort) != 0)
        return bench::cannotMeasure(name, "no connection to the simulated controller at %s", host.constData());
    QTemporaryDir dir;
    const QByteArray package = SimFileTransfer::package({big});
    const QString source = dir.filePath(QStringLiteral("source.dat"));
    {
        QFile f(source);
        if (!f.open(QIODevice::WriteOnly) || f.write(package) != package.size())
            return bench::cannotMeasure(name, "cannot write %s", qPrintable(source));
    }
    const int chunks = (package.size() + 99) / 100;
    std::vector<QByteArray> texts;
    texts.reserve(size_t(chunks));
    for (int i = 0; i < chunks; ++i) {
        const QByteArray part = package.mid(i * 100, 100);
        char text[ControllerFileTransfer::EncodedChunkSize];
        ControllerFileTransfer::encodeTransferText(text, part.constData(), part.size());
        texts.emplace_back(text);
    }
    io.setParameter("system download prepare config %s", big.id.toLatin1().constData());
    char value[IOManager::TextSize];
    if (io.getString(value, "system download available") != 0 || std::strcmp(value, "yes") != 0)
        return bench::cannotMeasure(name, "the simulated controller offers no package to download");

    // Bare round trips first, then the transfer; the best of three each.
    qint64 bare = -1, transfer = -1;
    ControllerFileTransfer transferer(&io);
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer t;
        t.start();
        io.setParameter("system upload cancel");
        for (int i = 0; i < chunks; ++i) {
            if (io.setParameter("system upload %d %d %s", chunks, i + 1, texts[size_t(i)].constData()) != 0)
                return bench::cannotMeasure(name, "bare upload of chunk %d of %d refused", i + 1, chunks);
        }
        for (int i = 1; i <= chunks; ++i) {
            if (io.getString(value, "system download %d", i) != 0)
                return bench::cannotMeasure(name, "bare download of chunk %d of %d refused", i, chunks);
        }
        const qint64 b = t.nsecsElapsed();
        bare = bare < 0 ? b : qMin(bare, b);

        const QString target = dir.filePath(QStringLiteral("download%1.dat").arg(round));
        t.restart();
        io.setParameter("system upload cancel");
        const int uploaded = transferer.uploadFile(source);
        if (uploaded != 0)
            return bench::cannotMeasure(name, "uploadFile of %d bytes failed with %d", package.size(), uploaded);
        const int downloaded = transferer.downloadFile(target);
        if (downloaded != 0)
            return bench::cannotMeasure(name, "downloadFile of %d bytes failed with %d", package.size(), downloaded);
        const qint64 x = t.nsecsElapsed();
        transfer = transfer < 0 ? x : qMin(transfer, x);
        QFile check(target);
        if (!check.open(QIODevice::ReadOnly) || check.readAll() != package || files.uploaded() != package)
            return bench::cannotMeasure(name, "the bytes did not arrive whole");
    }
    const double ratio = double(bare) / double(transfer);
    const double kbPerSecond = 2.0 * package.size() / 1024.0 / (double(transfer) / 1e9);
    std::printf("transfer: %.2f of bare round trips, %.0f KB/s\n", ratio, kbPerSecond);
    return 0;
}
