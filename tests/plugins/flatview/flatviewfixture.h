#ifndef MILVOR2_FLATVIEWFIXTURE_H
#define MILVOR2_FLATVIEWFIXTURE_H

// A simulated controller with the monitor's area and a connection to it, set
// up as the main program does: "chmon" pointed at the data port and "2dmon"
// lines switched on.

#include "backendversions.h"
#include "controllersim.h"
#include "iomanagerudptcp.h"
#include "recording.h"
#include "simflatview.h"

#include <QImage>
#include <QPainter>
#include <QStringList>
#include "testmain.h"

#include <memory>

struct FlatviewFixture
{
    ControllerSim sim;
    RecordingBoxProvider boxes;
    RecordingReceiver standard;
    std::unique_ptr<IOManagerUdpTcp> io;
    BackendVersions versions{VersionTriple(2, 14, 1), VersionTriple(1, 18, 0), VersionTriple(1, 4, 2), "10"};
    uint16_t dataPort = 0;

    // areas: what the simulator offers; the monitor's area alone by default.
    explicit FlatviewFixture(void (*areas)(ControllerSim &) = simarea::flatview) { areas(sim); }

    // connection: an instrumented connection made with &boxes, or null.
    bool connect(IOManagerUdpTcp *connection = nullptr)
    {
        if (!sim.startOnFreeAddress())
            return false;
        io.reset(connection ? connection : new IOManagerUdpTcp(&boxes));
        const QByteArray host = sim.addressText().toLatin1();
        if (io->connectToController(host.constData(), sim.port(), &dataPort) != 0)
            return false;
        io->registerReceiver("standard", &standard);
        return io->setParameter("output net chmon udp my_ip %hu", dataPort) == 0
               && io->setParameter("output active chmon 2dmon yes") == 0;
    }

    bool command(const char *text)
    {
        char reply[IOManager::TextSize];
        return io->sendCommand(reply, "%s", text) == 0;
    }

    // Commands since the last clear, without the reads the connection makes
    // itself around tracking commands (status, data-socket probe).
    QStringList commands() const
    {
        static const QStringList own = {"milvor2 get status active", "milvor2 get system version",
                                        "milvor2 get output net_sender_port chmon"};
        QStringList out;
        for (const QString &c : sim.commands()) {
            if (!own.contains(c))
                out << c;
        }
        return out;
    }
};


#include "cameranode.h"
#include "camerastatusrecord.h"
#include "monitormodemaster.h"

#include <QGraphicsScene>
#include <QLabel>
#include <QMenu>
#include <QTimeLine>
#include <QWidgetAction>

#include <vector>

// The master, its context menu and time line, and one node per camera, as
// the master's rebuild makes them; nodes are not in any scene yet.
struct NodeSet
{
    QMenu menu;
    QTimeLine timeLine{500};
    std::unique_ptr<MonitorModeMaster> master;
    std::vector<std::unique_ptr<CameraStatusRecord>> records;
    std::vector<std::unique_ptr<CameraNode>> nodes;

    NodeSet(FlatviewFixture &f, int cameras, int missing = 0)
    {
        auto title = new QWidgetAction(&menu);
        title->setDefaultWidget(new QLabel(QStringLiteral("Camera 1")));
        menu.addAction(title);
        menu.addAction(QStringLiteral("Grid"));
        timeLine.setUpdateInterval(40);
        timeLine.setFrameRange(0, 500);
        master.reset(new MonitorModeMaster(f.io.get(), nullptr, &f.versions, nullptr, QStringLiteral("v2.3.1")));
        master->updateMonitor();
        for (int i = 0; i < cameras + missing; ++i) {
            records.emplace_back(new CameraStatusRecord);
            records.back()->cameraIndex = i;
            const bool isMissing = i >= cameras;
            nodes.emplace_back(new CameraNode(master.get(), f.io.get(), &f.versions, records.back().get(), &menu,
                                              &timeLine, 500, 500, isMissing ? 1 : 0,
                                              isMissing ? QStringLiteral("31000") : QString(),
                                              isMissing ? QStringLiteral("arc6") : QString()));
        }
    }
    ~NodeSet()
    {
        // Items leave their scenes before they go.
        for (auto &node : nodes) {
            if (node->scene())
                node->scene()->removeItem(node.get());
        }
    }
    CameraNode *node(int i) { return nodes.at(size_t(i)).get(); }
};

// A frame of camera `camera` with the given markers.
inline CameraFrame makeFrame(int camera, const QVector<FrameMarker> &markers = {}, int intensity = 0)
{
    CameraFrame frame;
    frame.camera = camera;
    frame.intensity = intensity;
    frame.markerCount = markers.size();
    for (int i = 0; i < markers.size(); ++i)
        frame.markers[i] = markers.at(i);
    return frame;
}

// The node drawn alone on the view's black background.
inline QImage renderNode(CameraNode *node)
{
    QGraphicsScene scene;
    scene.setBackgroundBrush(Qt::black);
    scene.addItem(node);
    const QRectF area(0, 0, node->itemWidth(), node->itemHeight());
    scene.setSceneRect(area);
    QImage image(area.size().toSize(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    {
        QPainter painter(&image);
        scene.render(&painter, area, area);
    }
    scene.removeItem(node);
    return image;
}

inline int countColour(const QImage &image, const QRect &rect, QRgb colour)
{
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x)
            n += (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
    }
    return n;
}

#endif
