// The controller settings report against the "full" fixture controller on
// loopback, compared in the same run with the very queries of one report
// sent in a bare loop over the same connection: what the report's own work
// (one file open per line, formatting) adds to the controller's round trips.
//
// Prints one line: "report: <bare time / report time> of bare queries,
// <queries per report> queries in <median report time> ms".
//
// Usage: bench_report [--repeat N] [--short]
// (--short: 3 reports.)

#include "backendversions.h"
#include "benchsupport.h"
#include "controllersim.h"
#include "exportconfiguration.h"
#include "iomanagerudptcp.h"
#include "simreport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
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
    const char *name = "report";
    const int repeats =
        std::max(1, int(bench::option(argc, argv, "--repeat", bench::isShortRun(argc, argv) ? 3 : 30)));

    ControllerSim sim(reportFixture(QStringLiteral("full")));
    installReport(sim);
    if (!sim.startOnFreeAddress())
        return bench::cannotMeasure(name, "no loopback address free for the simulated controller");
    IOManagerUdpTcp io(nullptr);
    uint16_t dataPort = 0;
    const QByteArray host = sim.addressText().toLatin1();
    if (io.connectToController(host.constData(), sim.port(), &dataPort) != 0)
        return bench::cannotMeasure(name, "no connection to the simulated controller at %s", host.constData());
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
    if (commands.isEmpty() || !QFileInfo(path).isFile())
        return bench::cannotMeasure(name, "the report sent no query or wrote no file");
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
