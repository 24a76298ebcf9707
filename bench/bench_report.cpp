// The controller settings report against the "full" fixture controller on
// loopback, compared in the same run with the very queries of one report
// sent in a bare loop over the same connection: what the report's own work
// (one file open per line, formatting) adds to the controller's round trips.
//
// Prints one line: "report: <bare time / report time> of bare queries,
// <queries per report> queries in <median report time> ms".
//
// Usage: bench_report [--repeat N]

#include "backendversions.h"
#include "controllersim.h"
#include "exportconfiguration.h"
#include "iomanagerudptcp.h"
#include "simreport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// The commands of one report, replayed with the operations the report uses
// for them, without a report around them.
void bareQueries(IOManager &io, const QList<QByteArray> &commands)
{
    char reply[IOManager::TextSize];
    for (const QByteArray &command : commands) {
        if (command.startsWith("milvor2 get ")) {
            io.getString(reply, "%s", command.constData() + 12);
        } else {
            io.prepareNextCommand(false, 5000, false);
            io.sendCommand(reply, "%s", command.constData());
        }
    }
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int repeats = 30;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--repeat") == 0)
            repeats = std::max(1, std::atoi(argv[i + 1]));
    }

    ControllerSim sim(reportFixture(QStringLiteral("full")));
    installReport(sim);
    if (!sim.startOnFreeAddress()) {
        std::fprintf(stderr, "cannot listen on loopback\n");
        return 1;
    }
    IOManagerUdpTcp io(nullptr);
    uint16_t dataPort = 0;
    const QByteArray host = sim.addressText().toLatin1();
    if (io.connectToController(host.constData(), sim.port(), &dataPort) != 0) {
        std::fprintf(stderr, "cannot connect\n");
        return 1;
    }
    BackendVersions versions;
    versions.protocolVersion = VersionTriple(1, 21, -1);
    ExportConfiguration report(&io, nullptr, &versions);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("configuration.txt"));

    // One report to learn its commands (and to warm up both ends).
    sim.clearReceived();
    report.writeReport(path, false, true);
    QList<QByteArray> commands;
    for (const ControllerSim::Received &r : sim.received())
        commands << r.text;
    bareQueries(io, commands);

    // Alternating, so that both see the same state of the machine.
    std::vector<double> reportMs;
    std::vector<double> bareMs;
    QElapsedTimer clock;
    for (int i = 0; i < repeats; ++i) {
        sim.clearReceived();
        clock.start();
        report.writeReport(path, false, true);
        reportMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        sim.clearReceived();
        clock.start();
        bareQueries(io, commands);
        bareMs.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    report.unregisterReceiver();

    const double reportTime = median(reportMs);
    std::printf("report: %.2f of bare queries, %d queries in %.1f ms\n", median(bareMs) / reportTime,
                int(commands.size()), reportTime);
    return 0;
}
