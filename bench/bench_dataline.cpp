// The data-line parser under load: 1000 frames/s, each one datagram with
// "fr", "ts", "6dmt2" of 20 tools, "6df2" of 10 devices and "3d" of 300
// markers, sent side by side to the connection's data port, where the real
// data thread hands them to a requester that copies and parses each line as
// the reference point matching does, and to a bare newest-only receive loop
// on a socket of the same kind.
//
// Prints one line:
//   dataline: <ratio> of bare receive
// ratio: the data thread's lines per CPU second over the bare loop's (the
// ceiling of this machine).
//
// Usage: bench_dataline [--seconds S] [--short]
// (--short: half a second of frames.)

#include "benchsupport.h"
#include "controllersim.h"
#include "datafeed.h"
#include "iomanagerudptcp.h"
#include "milvorparser.h"
#include "requester.h"
#include "sockio.h"

#include <QCoreApplication>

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
const int Tools = 20;
const int Hovriks = 10;
const int Markers = 300;
const int LinesPerFrame = 5;

// The reference point matching's work per line: a copy into its own
// 10240-byte buffer and one parse in place.
class ParsingRequester : public Requester
{
public:
    int receiveData(const char *, const char *line) override
    {
        const size_t length = std::strlen(line);
        if (length >= sizeof buffer)
            return -2;
        std::memcpy(buffer, line, length + 1);
        char *cursor = buffer;
        if (!parser.parseLine(&cursor))
            failed.fetch_add(1, std::memory_order_relaxed);
        lines.fetch_add(1, std::memory_order_relaxed);
        return 0;
    }
    void measurementStarted() override {}
    void measurementStopped() override {}
    MilvorParser parser;
    char buffer[10240];
    std::atomic<long long> lines{0};
    std::atomic<long long> failed{0};
};

QByteArray frameText(int i)
{
    const QByteArray rotation = "[1.000000 0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 0.000000 1.000000]";
    QByteArray d = "fr " + QByteArray::number(i) + "\r\nts " + QByteArray::number(i / double(Rate), 'f', 6) + "\r\n";
    d += "6dmt2 " + QByteArray::number(Tools) + ' ' + QByteArray::number(Tools);
    for (int t = 0; t < Tools; ++t)
        d += " [" + QByteArray::number(t) + " 1.000 8 2.500][" + QByteArray::number(100.0 + t + i * 0.001, 'f', 3)
             + " -40.125 -1500.500]" + rotation + "[" + QByteArray::number((i + t) % 3) + "][0.01 0.01 0.01 0 0 0]";
    d += "\r\n6df2 " + QByteArray::number(Hovriks) + ' ' + QByteArray::number(Hovriks);
    for (int h = 0; h < Hovriks; ++h)
        d += " [" + QByteArray::number(h) + " 1.000 8 2][0.000 300.000 -1400.000]" + rotation + "[0 0.250 -0.500]";
    d += "\r\n3d " + QByteArray::number(Markers);
    for (int m = 0; m < Markers; ++m)
        d += " [" + QByteArray::number(m + 1) + " 1.000][" + QByteArray::number(-200.0 + m, 'f', 3) + " 12.500 -1400.250]";
    return d + "\r\n";
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const char *name = "dataline";
    const double seconds = bench::option(argc, argv, "--seconds", bench::isShortRun(argc, argv) ? 0.5 : 5);

    ControllerSim sim; // the core answers the tracking commands; the benchmark sends the lines
    if (!sim.startOnFreeAddress())
        return bench::cannotMeasure(name, "no loopback address free for the simulated controller");
    IOManagerUdpTcp io(nullptr);
    uint16_t dataPort = 0;
    if (io.connectToController(sim.addressText().toLatin1().constData(), sim.port(), &dataPort) != 0
        || io.setParameter("output net chmon udp my_ip %hu", dataPort) != 0)
        return bench::cannotMeasure(name, "no connection to the simulated controller");
    FrameCounter counter;
    ParsingRequester parsing;
    io.subscribeData("fr", &counter);
    for (const char *kind : {"fr", "ts", "6dmt2", "6df2", "3d"})
        io.subscribeData(kind, &parsing);
    char reply[IOManager::TextSize] = "";
    if (io.sendCommand(reply, "milvor2 tracking start") != 0 || !io.isDataThreadRunning())
        return bench::cannotMeasure(name, "the measurement did not start: %s", reply);

    std::vector<QByteArray> frames;
    for (int i = 0; i < 256; ++i)
        frames.push_back(frameText(i));
    const uint32_t from = ntohl(inet_addr(sim.addressText().toLatin1().constData()));
    BareReceiver bare;
    if (!waitForDataThread(counter, from, dataPort))
        return bench::cannotMeasure(name, "no line reached the data thread");

    const long long data0 = counter.frames, bare0 = bare.frames;
    const double dataCpu0 = now(counter.clock), bareCpu0 = now(bare.clock);
    sendPaced(from, {dataPort, bare.port}, frames, seconds, Rate);
    usleep(100000);
    const double dataLines = double(counter.frames - data0) * LinesPerFrame;
    const double bareLines = double(bare.frames - bare0) * LinesPerFrame;
    const double dataRate = dataLines / (now(counter.clock) - dataCpu0);
    const double bareRate = bareLines / (now(bare.clock) - bareCpu0);

    io.sendCommand(reply, "milvor2 tracking stop");
    io.unsubscribeData("fr", &counter);
    for (const char *kind : {"fr", "ts", "6dmt2", "6df2", "3d"})
        io.unsubscribeData(kind, &parsing);
    std::fprintf(stderr, "data thread %.0f lines/CPU-s (%.0f lines, %lld parsed, %lld refused), bare %.0f lines/CPU-s\n",
                 dataRate, dataLines, parsing.lines.load(), parsing.failed.load(), bareRate);
    if (parsing.failed.load() != 0)
        return bench::cannotMeasure(name, "the parser refused %lld of %lld lines", parsing.failed.load(),
                                    parsing.lines.load());
    if (!(dataLines > 0 && bareLines > 0))
        return bench::cannotMeasure(name, "no frame arrived (data thread %.0f lines, bare loop %.0f lines)",
                                    dataLines, bareLines);
    std::printf("dataline: %.2f of bare receive\n", dataRate / bareRate);
    return 0;
}
