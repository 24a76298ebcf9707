// Writes a backup or the settings report to one path again and again, for
// tst_killwriting, which kills it at random moments:
//   killwriter backup <path> [once]
//   killwriter report <path> [once]   (with a simulated controller of its own)
// Prints "started" before the first write and "wrote <n>" after each.

#include "backendversions.h"
#include "controllersim.h"
#include "exportconfiguration.h"
#include "fullbackup.h"
#include "iomanagerudptcp.h"
#include "messageboxprovider.h"
#include "simareas.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

namespace {

// Swallows every message box request and reports none open, so the writer runs with no window and
// no one to answer.
class NoBoxes : public MessageBoxProvider
{
public:
    void openMessageBox(int, QString, QString) override {}
    bool isMessageBoxOpen() const override { return false; }
};

}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Fewer than two arguments print the usage and exit with 2.
    if (argc < 3) {
        std::fprintf(stderr, "usage: killwriter backup|report <path> [once]\n");
        return 2;
    }
    // Any first word other than report writes backups.
    const bool report = std::strcmp(argv[1], "report") == 0;
    const QString path = QString::fromLocal8Bit(argv[2]);
    // once is taken from the last argument, whatever the argument count.
    const bool once = std::strcmp(argv[argc - 1], "once") == 0;
    BackendVersions versions(VersionTriple(2, 14, 1), VersionTriple(1, 12, -1), VersionTriple(1, 4, 2), QString());

    if (!report) {
        // started is printed and flushed before the first write, so a reader can time its kill
        // from that line.
        std::printf("started\n");
        std::fflush(stdout);
        // Each round builds a fresh backup named after n. Its 600 KiB configuration is one letter
        // picked by n % 26, so consecutive files differ: n = 1 gives b and n = 26 gives a.
        for (int n = 1;; ++n) {
            FullBackup backup(nullptr, &versions);
            backup.name = QStringLiteral("run-%1").arg(n);
            backup.serial = QStringLiteral("10427");
            backup.net = QStringLiteral("dhcp");
            backup.nameServer = QStringLiteral("none");
            backup.ntpServer = QStringLiteral("none");
            backup.activeConfig = QStringLiteral("config1");
            backup.configData = QByteArray(600 * 1024, char('a' + n % 26));
            // A failed write ends the process with exit code 1.
            if (!backup.writeToFile(path))
                return 1;
            std::printf("wrote %d\n", n);
            // Flushing after each line lets the reader see the count even if the process dies
            // right after.
            std::fflush(stdout);
            if (once)
                return 0;
        }
    }

    // The report needs a controller, so one is simulated in this process on a free address with
    // every area installed. The process exits with 3 if it cannot start and 4 if the connection
    // fails.
    ControllerSim sim;
    installAllAreas(sim);
    if (!sim.startOnFreeAddress())
        return 3;
    NoBoxes boxes;
    IOManagerUdpTcp io(&boxes);
    uint16_t dataPort = 0;
    const QByteArray host = sim.addressText().toLatin1();
    if (io.connectToController(host.constData(), sim.port(), &dataPort) != 0)
        return 4;
    ExportConfiguration writer(&io, nullptr, &versions);
    std::printf("started\n");
    std::fflush(stdout);
    for (int n = 1;; ++n) {
        // The append-failed flag is reset before each report, so appendFailed reflects only this
        // write; a failure exits with 1.
        writer.resetAppendFailed();
        writer.writeReport(path, false, true);
        if (writer.appendFailed())
            return 1;
        std::printf("wrote %d\n", n);
        std::fflush(stdout);
        if (once)
            return 0;
    }
}
