// The update transfer on loopback: a 2 MB controller software section sent
// block by block (120 bytes each) to the simulated controller, against bare
// command round trips of the same count and length over the same
// connection (the block texts made beforehand, no file, no encoding).
// Prints one line:
//   update transfer: <ratio> of bare round trips
// ratio = bare time / transfer time (1.0: the transfer costs nothing beyond
// its commands).
//
// Usage: bench_moxupdate [--megabytes N] [--short]
// (--short: a section of 64 kB.)

#include "benchsupport.h"
#include "controllerfiletransfer.h"
#include "controllersim.h"
#include "iomanagerudptcp.h"
#include "messageboxprovider.h"
#include "moximagefiles.h"
#include "moxwizardpage.h"
#include "simmoxupdate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

namespace {

class NoBoxes : public MessageBoxProvider
{
public:
    void openMessageBox(int, QString, QString) override {}
};

// One image with one kind-1 section of the given size in blocks of 120
// bytes.
QByteArray makeImage(int bytes)
{
    using SimUpdateImage::putLong;
    using SimUpdateImage::putWord;
    QByteArray image;
    putWord(&image, MoxImageFormat::SystemMagic);
    for (const quint16 w : {0, 1, 0, 0, 0, 2, 14, 1, 1, 5, 0, 2, 0, 0, 1, 0, 0, 1})
        putWord(&image, w);
    putWord(&image, 1);                                   // kind
    for (const quint16 w : {2, 13, 0, 2, 14, 1})
        putWord(&image, w);
    putLong(&image, 38 + 22);
    putLong(&image, 0);
    return image + SimUpdateImage::section(MoxImageFormat::SystemSectionMagic, "bench", bytes, 120, true);
}

}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const char *name = "update transfer";
    const double megabytes = bench::option(argc, argv, "--megabytes", bench::isShortRun(argc, argv) ? 1.0 / 16 : 2);
    if (!(megabytes > 0 && megabytes <= 64))
        return bench::cannotMeasure(name, "a section of %g MB: up to 64 MB", megabytes);
    const int bytes = qMax(1, int(megabytes * 1024 * 1024));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Milvor2_v2.14.1.mv2img"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(makeImage(bytes)) < 0)
        return bench::cannotMeasure(name, "cannot write %s", qPrintable(path));
    file.close();

    ControllerSim sim;
    installMoxUpdate(sim, SimUpdateScript());
    if (!sim.startOnFreeAddress())
        return bench::cannotMeasure(name, "no loopback address free for the simulated controller");
    NoBoxes boxes;
    IOManagerUdpTcp io(&boxes);
    quint16 dataPort = 0;
    if (io.connectToController(sim.addressText().toLatin1().constData(), sim.port(), &dataPort) != 0)
        return bench::cannotMeasure(name, "no connection to the simulated controller");

    MoxData image(path);
    const int blocks = (bytes + 119) / 120;
    // The bare commands: the same texts, made before the clock starts.
    QList<QByteArray> bare;
    char text[MoxWizardPage::EncodedBlockSize];
    for (int b = 0; b < blocks; ++b) {
        const QByteArray block = SimUpdateImage::blockData(b, qMin(120, bytes - b * 120));
        ControllerFileTransfer::encodeTransferText(text, block.constData(), block.size());
        bare.append("system update " + QByteArray::number(blocks) + ' ' + QByteArray::number(b + 1) + ' ' + QByteArray(text));
    }

    MoxWizardPage page(&io, nullptr, dir.path(), nullptr);
    page.totalSections = 1;
    QElapsedTimer clock;
    clock.start();
    const int result = page.transferSection(&image, 0, 0);
    const qint64 transferNs = clock.nsecsElapsed();
    if (result != 0)
        return bench::cannotMeasure(name, "transferSection of %d blocks failed with %d", blocks, result);

    clock.restart();
    for (const QByteArray &command : bare) {
        if (io.setParameter("%s", command.constData()) != 0)
            return bench::cannotMeasure(name, "a bare round trip failed: %.40s…", command.constData());
    }
    const qint64 bareNs = clock.nsecsElapsed();
    std::printf("update transfer: %.2f of bare round trips\n", double(bareNs) / double(transferNs));
    return 0;
}
