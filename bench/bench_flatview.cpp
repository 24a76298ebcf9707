// The 2D monitor's data path and drawing. "2dmon" lines of 100 markers go
// through the monitor master's receiveData (copy into its line buffer, parse,
// store under the frame lock) and, in the same run, through a bare loop that
// only converts the same numbers with strtod: the ratio is bare time over
// monitor time. Heap allocations are counted while lines are received and
// must be zero. Then one full repaint of 8 camera nodes with 100 markers each
// into an offscreen image, as a share of the views' 39 ms frame-copy period.
//
// Usage: bench_flatview [--seconds S] [--short]
// (--short: half a second of lines and 10 repaints.)

#include "benchsupport.h"
#include "cameranode.h"
#include "camerastatusrecord.h"
#include "iomanager.h"
#include "monitormodemaster.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTimeLine>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

}

void *operator new(size_t size)
{
    if (g_counting)
        ++g_allocations;
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void *p) noexcept
{
    std::free(p);
}

void operator delete(void *p, size_t) noexcept
{
    std::free(p);
}

namespace {

// Just enough of a controller for the master and the nodes: every get is
// answered with a plausible value, every other command with "milvor2 ok".
class BenchIO : public IOManager
{
public:
    BenchIO() : IOManager(nullptr) {}
    int subscribeData(const char *, Requester *) override { return 0; }
    int unsubscribeData(const char *, Requester *) override { return 0; }
    int transact(char *reply, const char *command) override
    {
        static const char get[] = "milvor2 get ";
        if (std::strncmp(command, get, sizeof(get) - 1) != 0) {
            std::snprintf(reply, TextSize, "milvor2 ok");
            return 0;
        }
        const char *parameter = command + sizeof(get) - 1;
        const char *value = "no";
        if (std::strcmp(parameter, "camera number_of_cameras") == 0)
            value = "8";
        else if (std::strncmp(parameter, "camera camera ", 14) == 0)
            value = "arc6 30411";
        else if (std::strncmp(parameter, "camera model_desc ", 18) == 0)
            value = "\"ARC-6 compact\"";
        std::snprintf(reply, TextSize, "milvor2 set %s %s", parameter, value);
        return 0;
    }
};

std::string monitorLine(int counter, int camera, int markers)
{
    std::string line = "2dmon " + std::to_string(counter) + " [" + std::to_string(camera) + " 1.333 155 "
                       + std::to_string(markers) + "]";
    for (int m = 0; m < markers; ++m) {
        line += " [" + std::to_string(m) + ' ' + std::to_string((37 * m + 11 * counter) % 1000) + ' '
                + std::to_string((53 * m + 7 * camera) % 1000) + ' ' + std::to_string(4 + m % 9) + ' '
                + std::to_string(m % 11) + ']';
    }
    return line;
}

double nowSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// The numbers of the line converted one by one, nothing else.
double bareConvert(const char *line, char *buffer)
{
    const size_t length = std::strlen(line);
    std::memcpy(buffer, line, length + 1);
    double sum = 0;
    char *p = buffer + 6;
    while (*p) {
        char *end;
        const double v = std::strtod(p, &end);
        if (end == p)
            ++p;
        else {
            sum += v;
            p = end;
        }
    }
    return sum;
}

}

int main(int argc, char **argv)
{
    const char *name = "flatview";
    const bool shortRun = bench::isShortRun(argc, argv);
    const double seconds = bench::option(argc, argv, "--seconds", shortRun ? 0.5 : 2.0);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    BenchIO io;
    MonitorModeMaster master(&io, nullptr, nullptr, nullptr, QStringLiteral("v2.3.1"));
    master.updateMonitor();

    std::vector<std::string> lines;
    for (int k = 0; k < 64; ++k)
        lines.push_back(monitorLine(k, k % 8, 100));
    std::vector<char> buffer(MonitorLineBufferSize);

    // Alternate short rounds of both so that both see the same machine state.
    double monitorTime = 0, bareTime = 0;
    long monitorLines = 0, bareLines = 0;
    volatile double sink = 0;
    g_counting = true;
    const double end = nowSeconds() + seconds;
    while (nowSeconds() < end) {
        double t0 = nowSeconds();
        for (const std::string &line : lines) {
            if (master.receiveData("2dmon", line.c_str()) != 0)
                return bench::cannotMeasure(name, "the monitor dropped the line \"%.40s…\"", line.c_str());
        }
        double t1 = nowSeconds();
        for (const std::string &line : lines)
            sink = sink + bareConvert(line.c_str(), buffer.data());
        double t2 = nowSeconds();
        monitorTime += t1 - t0;
        bareTime += t2 - t1;
        monitorLines += long(lines.size());
        bareLines += long(lines.size());
    }
    g_counting = false;
    if (monitorLines == 0 || monitorTime <= 0 || bareTime <= 0)
        return bench::cannotMeasure(name, "no round of lines in %g s", seconds);
    if (g_allocations != 0)
        return bench::cannotMeasure(name, "%ld heap allocations while receiving lines", g_allocations.load());
    const double ratio = (bareTime / double(bareLines)) / (monitorTime / double(monitorLines));
    const double linesPerSecond = double(monitorLines) / monitorTime;

    // Eight nodes of 250 x 250 in a 1000 x 500 view, each with a frame of 100
    // markers, drawn whole.
    QMenu menu;
    QTimeLine timeLine(500);
    QGraphicsScene scene(0, 0, 1000, 500);
    scene.setBackgroundBrush(Qt::black);
    std::vector<std::unique_ptr<CameraStatusRecord>> records;
    std::vector<std::unique_ptr<CameraNode>> nodes;
    for (int c = 0; c < 8; ++c) {
        records.emplace_back(new CameraStatusRecord);
        records.back()->cameraIndex = c;
        records.back()->maxIntensity = 100;
        nodes.emplace_back(new CameraNode(&master, &io, nullptr, records.back().get(), &menu, &timeLine, 250, 250, 0,
                                          QString(), QString()));
        CameraNode *node = nodes.back().get();
        node->setPos((c % 4) * 250, (c / 4) * 250);
        node->setGrid(true);
        scene.addItem(node);
        std::string line = monitorLine(1, c, 100);
        if (master.receiveData("2dmon", line.c_str()) != 0)
            return bench::cannotMeasure(name, "the monitor dropped the line of camera %d", c);
        const CameraFrame frame = master.frameForCamera(c);
        node->setFrame(&frame);
    }
    QImage image(1000, 500, QImage::Format_RGB32);
    const int repaints = shortRun ? 10 : 50;
    double paintTime = 0;
    for (int r = 0; r < repaints + 1; ++r) {
        const double t0 = nowSeconds();
        {
            QPainter painter(&image);
            scene.render(&painter);
        }
        if (r > 0) // the first one warms font caches
            paintTime += nowSeconds() - t0;
    }
    for (auto &node : nodes)
        scene.removeItem(node.get());
    const double percent = 100.0 * (paintTime / repaints) / 0.039;

    std::printf("flatview: %.2f of bare parse, %.0f lines/s, repaint %.1f%% of a frame period\n", ratio, linesPerSecond,
                percent);
    return 0;
}
