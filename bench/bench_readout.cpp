// The data display under load: 1000 frames/s, each one datagram with an
// "fr" line, a "6d" line of 50 bodies and a "3d" line of 300 markers, sent
// side by side to the connection's data port, where the real data thread
// hands them to a shown Readout, and to a bare newest-only receive loop on a
// socket of the same kind. The commands go to the simulated controller.
//
// Prints one line:
//   readout: <ratio> of bare receive, gui <pct>% of a core
// ratio: the data thread's lines per CPU second over the bare loop's (the
// ceiling of this machine); gui: the GUI thread's share of one core while
// the 200 ms redraws run.
//
// Usage: bench_readout [--seconds S] [--short]
// (--short: one second of frames.)

#include "backendversions.h"
#include "benchsupport.h"
#include "controllersim.h"
#include "datafeed.h"
#include "iomanagerudptcp.h"
#include "readout.h"
#include "requester.h"
#include "simareas.h"
#include "simdatalines.h"
#include "sockio.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

using namespace datafeed;

namespace {

const int Rate = 1000;
const int Bodies = 50;
const int Markers = 300;
const int LinesPerFrame = 3;

}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const char *name = "readout";
    const double seconds = bench::option(argc, argv, "--seconds", bench::isShortRun(argc, argv) ? 1 : 5);

    ControllerSim sim;
    installAllAreas(sim);
    sim.setParameter("standard number_of_bodies", QString::number(Bodies));
    for (int b = 1; b <= Bodies; ++b)
        sim.setParameter(QStringLiteral("body calibrated standard b%1").arg(b, 2, 10, QChar('0')), "yes");
    sim.setParameter("inertial available", "no");
    // The benchmark sends the lines itself.
    for (const char *kind : {"6d", "3d"})
        sim.setScriptedLines(kind, [](quint64) { return QList<QByteArray>(); });
    if (!sim.startOnFreeAddress())
        return bench::cannotMeasure(name, "no loopback address free for the simulated controller");

    IOManagerUdpTcp io(nullptr);
    uint16_t dataPort = 0;
    if (io.connectToController(sim.addressText().toLatin1().constData(), sim.port(), &dataPort) != 0
        || io.setParameter("output net chmon udp my_ip %hu", dataPort) != 0)
        return bench::cannotMeasure(name, "no connection to the simulated controller");
    // Protocol 1.11: the display reads "6d" lines.
    BackendVersions versions(VersionTriple(2, 14, 1), VersionTriple(1, 11, 0), VersionTriple(1, 4, 2), QString());
    Readout display(&io, nullptr, &versions, QStringLiteral("v0.0.0-bench"));
    display.show();
    FrameCounter counter;
    io.subscribeData("fr", &counter);
    char reply[IOManager::TextSize] = "";
    if (io.sendCommand(reply, "milvor2 tracking start") != 0 || !io.isDataThreadRunning())
        return bench::cannotMeasure(name, "the measurement did not start: %s", reply);

    std::vector<QByteArray> frames;
    for (int i = 0; i < 256; ++i) {
        SimFrame f;
        f.counter = quint64(i);
        f.seconds = i / double(Rate);
        f.bodies = Bodies;
        f.markers = Markers;
        frames.push_back(simFrameDatagram(f, {"fr", "6d", "3d"}));
    }
    const uint32_t from = ntohl(inet_addr(sim.addressText().toLatin1().constData()));
    BareReceiver bare;
    if (!waitForDataThread(counter, from, dataPort))
        return bench::cannotMeasure(name, "no line reached the data thread");

    const long long data0 = counter.frames, bare0 = bare.frames;
    const double dataCpu0 = now(counter.clock), bareCpu0 = now(bare.clock);
    const double gui0 = now(CLOCK_THREAD_CPUTIME_ID), wall0 = now(CLOCK_MONOTONIC);
    std::thread sender([&] { sendPaced(from, {dataPort, bare.port}, frames, seconds, Rate); });
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    sender.join();
    const double wall = now(CLOCK_MONOTONIC) - wall0;
    const double gui = now(CLOCK_THREAD_CPUTIME_ID) - gui0;
    usleep(100000);
    const double dataLines = double(counter.frames - data0) * LinesPerFrame;
    const double bareLines = double(bare.frames - bare0) * LinesPerFrame;
    const double dataRate = dataLines / (now(counter.clock) - dataCpu0);
    const double bareRate = bareLines / (now(bare.clock) - bareCpu0);

    io.sendCommand(reply, "milvor2 tracking stop");
    io.unsubscribeData("fr", &counter);
    std::fprintf(stderr, "data thread %.0f lines/CPU-s (%.0f lines), bare %.0f lines/CPU-s (%.0f lines)\n", dataRate,
                 dataLines, bareRate, bareLines);
    if (!(dataLines > 0 && bareLines > 0))
        return bench::cannotMeasure(name, "no frame arrived (data thread %.0f lines, bare loop %.0f lines)",
                                    dataLines, bareLines);
    std::printf("readout: %.2f of bare receive, gui %.1f%% of a core\n", dataRate / bareRate, 100.0 * gui / wall);
    return 0;
}
