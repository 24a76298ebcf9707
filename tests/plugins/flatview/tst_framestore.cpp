/*
 * Tests MonitorModeMaster's parsing of "2dmon" monitor lines into CameraFrame and the per-camera
 * frame store it fills. parse and parseMarkers call parseMonitorLine directly on a frame filled
 * with known values. The remaining tests go through a FlatviewFixture connected to the simulated
 * controller, where updateMonitor() builds the store. They check that receiveData() stores a line
 * whole or drops it, what frameForCamera() returns, and what a rebuild or onResetCamData() leaves
 * behind. They also cover lines the controller sends while tracking and a writer thread racing a
 * reader. Named line cases come from simMonitorLineCases() and are shared with the simulator.
 */
#include "cameraframe.h"
#include "flatviewfixture.h"
#include "monitormodemaster.h"
#include "testmain.h"

#include <QElapsedTimer>

#include <atomic>
#include <thread>

namespace {

// Looks up a named line case for the given camera count. qFatal ends the run on a name that no
// case has, so a renamed case cannot make a row pass quietly.
QByteArray caseLine(const QByteArray &name, int cameras)
{
    for (const SimMonitorLineCase &c : simMonitorLineCases(cameras)) {
        if (c.name == name)
            return c.line;
    }
    qFatal("no line case %s", name.constData());
    return QByteArray();
}

// A frame that a line left in the store, compared field by field.
struct Marker
{
    // Plain ints keep the expected values in the tests short. compareMarker converts them to
    // float, which is exact for integers of this size.
    int id, x, y, size, rating;
};

void compareMarker(const FrameMarker &m, const Marker &want)
{
    QCOMPARE(m.id, want.id);
    QCOMPARE(m.x, float(want.x));
    QCOMPARE(m.y, float(want.y));
    QCOMPARE(m.size, float(want.size));
    QCOMPARE(m.rating, float(want.rating));
}

}

class TestFrameStore : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("camera");
        QTest::addColumn<float>("aspect");
        QTest::addColumn<int>("intensity");
        QTest::addColumn<int>("markerCount");

        // The frame starts as camera 9, aspect 2.0, intensity 99, 77 markers.
        QTest::newRow("no markers") << QByteArray("2dmon 17 [2 1.5 80 0]") << 0 << 2 << 1.5f << 80 << 0;
        // The first bracket group is the header [camera aspect intensity count], followed by count
        // groups of [id x y size rating]. Here: camera 0, aspect 1.333, intensity 155, two
        // markers.
        QTest::newRow("two markers") << QByteArray("2dmon 1234 [0 1.333 155 2] [0 512 380 9 8] [1 47 911 6 2]") << 0
                                     << 0 << 1.333f << 155 << 2;
        // Values beyond the expected ones inside a group, and text between groups, are skipped
        // without failing the line.
        QTest::newRow("extra values and text between groups")
            << QByteArray("2dmon 3 [1 1.25 5 1 99] junk [4 5 6 7 8 9 10]") << 0 << 1 << 1.25f << 5 << 1;
        QTest::newRow("hexadecimal and octal") << caseLine("hexadecimal and octal", 4) << 0 << 1 << 1.333f << 15 << 2;
        // A negative marker count is stored as 0, so the group that follows is not read as a
        // marker.
        QTest::newRow("negative count stored as 0") << QByteArray("2dmon 1 [3 1.5 7 -4] [0 1 2 3 4]") << 0 << 3 << 1.5f
                                                    << 7 << 0;
        // Each of these four rows writes camera 0 and intensity 7 but keeps the previous aspect of
        // 2.0, because the new aspect is zero, negative, NaN or infinite.
        QTest::newRow("aspect 0 keeps the previous") << QByteArray("2dmon 1 [0 0 7 0]") << 0 << 0 << 2.0f << 7 << 0;
        QTest::newRow("negative aspect keeps the previous") << QByteArray("2dmon 1 [0 -1.5 7 0]") << 0 << 0 << 2.0f
                                                            << 7 << 0;
        QTest::newRow("NaN aspect keeps the previous") << QByteArray("2dmon 1 [0 nan 7 0]") << 0 << 0 << 2.0f << 7
                                                       << 0;
        QTest::newRow("infinite aspect keeps the previous") << QByteArray("2dmon 1 [0 inf 7 0]") << 0 << 0 << 2.0f
                                                            << 7 << 0;
        // The count is capped at 1024 markers, and the line still succeeds.
        QTest::newRow("over 1024 markers keeps 1024") << caseLine("over 1024 markers", 4) << 0 << 0 << 1.333f << 3
                                                      << 1024;
        // These rows fail with -1 before any header field is written, so the frame keeps the
        // camera 9, aspect 2.0, intensity 99 and count 77 it started with.
        QTest::newRow("no keyword") << caseLine("no keyword", 4) << -1 << 9 << 2.0f << 99 << 77;
        QTest::newRow("keyword without blank") << QByteArray("2dmon") << -1 << 9 << 2.0f << 99 << 77;
        QTest::newRow("counter x") << caseLine("counter x", 4) << -1 << 9 << 2.0f << 99 << 77;
        QTest::newRow("no header") << caseLine("no header", 4) << -1 << 9 << 2.0f << 99 << 77;
        QTest::newRow("short header") << caseLine("short header", 4) << -1 << 9 << 2.0f << 99 << 77;
        // This row fails after the header is written: the result is -1, but the camera, aspect,
        // intensity and count have already changed. receiveData_data expects the stored frame to
        // be unchanged for the same case.
        QTest::newRow("fewer marker groups") << caseLine("fewer marker groups", 4) << -1 << 0 << 1.3f << 0 << 3;
    }

    void parse()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, result);
        QFETCH(int, camera);
        QFETCH(float, aspect);
        QFETCH(int, intensity);
        QFETCH(int, markerCount);

        CameraFrame frame;
        frame.camera = 9;
        frame.aspectRatio = 2.0f;
        frame.intensity = 99;
        frame.markerCount = 77;
        // reserved is never part of a line, so parsing must leave it at 5.
        frame.reserved = 5;
        QByteArray text = line;
        QCOMPARE(MonitorModeMaster::parseMonitorLine(text.data(), &frame), result);
        // The parser gets a writable pointer but must leave the bytes of the line as they were.
        QCOMPARE(text, line);
        QCOMPARE(frame.camera, camera);
        QCOMPARE(frame.aspectRatio, aspect);
        QCOMPARE(frame.intensity, intensity);
        QCOMPARE(frame.markerCount, markerCount);
        QCOMPARE(frame.reserved, 5);
    }

    void parseMarkers()
    {
        CameraFrame frame;
        QByteArray line = "2dmon 1234 [0 1.333 155 2] [0 512 380 9 8] [1 47 911 6 2]";
        QCOMPARE(MonitorModeMaster::parseMonitorLine(line.data(), &frame), 0);
        compareMarker(frame.markers[0], {0, 512, 380, 9, 8});
        compareMarker(frame.markers[1], {1, 47, 911, 6, 2});
        // The line has two markers, so marker 2 keeps its default: id equal to its index, zeros
        // and rating -1.
        compareMarker(frame.markers[2], {2, 0, 0, 0, -1}); // stale default

        line = caseLine("hexadecimal and octal", 4);
        // The same frame is reused for the next two lines, and each line overwrites the markers it
        // carries.
        QCOMPARE(MonitorModeMaster::parseMonitorLine(line.data(), &frame), 0);
        compareMarker(frame.markers[0], {31, 15, 16, 8, 9});

        line = caseLine("over 1024 markers", 4);
        QCOMPARE(MonitorModeMaster::parseMonitorLine(line.data(), &frame), 0);
        // Index 1023 is the last of the 1024 markers kept.
        compareMarker(frame.markers[1023], {1023, 23, 976, 4, 8});
    }

    // Lines reach the store whole or not at all; every dropped line leaves
    // the camera's stored frame as it was.
    void receiveData_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("storedCamera"); // -1: dropped
        QTest::addColumn<float>("lastAspect");

        // Before each line, cameras 0 and 1 hold a line with aspect 1.75.
        const QMap<QByteArray, QPair<int, float>> outcome = {
            {"no keyword", {-1, 1.75f}},
            {"counter x", {-1, 1.75f}},
            {"no header", {-1, 1.75f}},
            {"short header", {-1, 1.75f}},
            {"fewer marker groups", {-1, 1.3f}},
            {"camera -1", {-1, 1.5f}},
            {"camera beyond", {-1, 1.5f}},
            {"hexadecimal and octal", {1, 1.333f}},
            {"over 1024 markers", {0, 1.333f}},
            {"over-long line", {-1, 1.75f}},
        };
        // Every case the simulator defines must have an outcome here. A new case fails with its
        // name until one is added to the map.
        for (const SimMonitorLineCase &c : simMonitorLineCases(6)) {
            // QVERIFY2 shows the case name when the map has no entry for it.
            QVERIFY2(outcome.contains(c.name), c.name.constData());
            QTest::newRow(c.name.constData()) << c.line << outcome.value(c.name).first << outcome.value(c.name).second;
        }
        QByteArray fits = "2dmon 5 [1 1.333 10 1] [0 1 2 3 4]";
        // The padding makes the line exactly 20479 characters, and this length must still be
        // stored. The "over-long line" case is dropped.
        fits += QByteArray(20479 - fits.size(), ' ');
        QTest::newRow("20 479 characters") << fits << 1 << 1.333f;
    }

    void receiveData()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, storedCamera);
        QFETCH(float, lastAspect);

        FlatviewFixture f;
        // With six cameras, the "camera beyond" case is checked against a store of six slots.
        f.sim.setParameter("camera number_of_cameras", "6");
        QVERIFY(f.connect());
        MonitorModeMaster master(f.io.get(), nullptr, &f.versions, nullptr, "v2.3.1");
        // The store is created by this first rebuild. Before it, frameForCamera() returns only a
        // default frame.
        master.updateMonitor();
        // Cameras 0 and 1 first hold aspect 1.75, intensity 44 and one marker with id 7. A dropped
        // line must leave these values as they were.
        QCOMPARE(master.receiveData("2dmon", "2dmon 1 [0 1.75 44 1] [7 7 7 7 7]"), 0);
        QCOMPARE(master.receiveData("2dmon", "2dmon 1 [1 1.75 44 1] [7 7 7 7 7]"), 0);

        // receiveData() returns 0 when the line was stored and -1 when it was dropped.
        QCOMPARE(master.receiveData("2dmon", line.constData()), storedCamera >= 0 ? 0 : -1);
        // lastAspectRatio() follows the line's header even for some dropped lines: "fewer marker
        // groups" gives 1.3, and the camera -1 and camera beyond cases give 1.5.
        QCOMPARE(master.lastAspectRatio(), lastAspect);
        for (int camera = 0; camera < 2; ++camera) {
            const CameraFrame frame = master.frameForCamera(camera);
            if (camera == storedCamera) {
                QVERIFY(frame.markers[0].id != 7);
                QCOMPARE(frame.aspectRatio, 1.333f);
            } else {
                QCOMPARE(frame.intensity, 44);
                QCOMPARE(frame.markerCount, 1);
                QCOMPARE(frame.markers[0].id, 7);
                QCOMPARE(frame.aspectRatio, 1.75f);
            }
        }
        // Untouched cameras keep the empty frame of the rebuild.
        QCOMPARE(master.frameForCamera(5).camera, -1);
    }

    void frameForCameraOutsideTheStore()
    {
        FlatviewFixture f;
        QVERIFY(f.connect());
        MonitorModeMaster master(f.io.get(), nullptr, &f.versions, nullptr, "v2.3.1");
        // The fixture reports four cameras, and only updateMonitor() sizes the store to them.
        QCOMPARE(master.frameForCamera(0).camera, 0); // no store before the first rebuild
        master.updateMonitor();
        QCOMPARE(master.frameForCamera(3).camera, -1); // 4 cameras, nothing received
        // Indices below 0 or past the last camera get the default frame: camera 0, aspect 4/3, no
        // markers, and marker i with id i and rating -1.
        for (int index : {-1, 4, 1000}) {
            const CameraFrame frame = master.frameForCamera(index);
            QCOMPARE(frame.camera, 0);
            QCOMPARE(frame.aspectRatio, 4.0f / 3.0f);
            QCOMPARE(frame.markerCount, 0);
            QCOMPARE(frame.markers[5].id, 5);
            QCOMPARE(frame.markers[5].rating, -1.0f);
        }
        QCOMPARE(master.lastAspectRatio(), 4.0f / 3.0f);
    }

    // A rebuild takes the controller's new camera count.
    void updateMonitorResizesTheStore()
    {
        FlatviewFixture f;
        QVERIFY(f.connect());
        MonitorModeMaster master(f.io.get(), nullptr, &f.versions, nullptr, "v2.3.1");
        master.updateMonitor();
        QCOMPARE(master.receiveData("2dmon", "2dmon 1 [3 1.5 1 0]"), 0);
        // Camera 5 lies outside a store of four, so the line is dropped.
        QCOMPARE(master.receiveData("2dmon", "2dmon 1 [5 1.5 1 0]"), -1);
        f.sim.setParameter("camera number_of_cameras", "6");
        // The rebuild reads the new count of six, which empties the old slots and accepts camera
        // 5.
        master.updateMonitor();
        QCOMPARE(master.frameForCamera(3).camera, -1); // emptied by the rebuild
        QCOMPARE(master.receiveData("2dmon", "2dmon 1 [5 1.5 1 0]"), 0);
        QCOMPARE(master.cameraOrderText(), QString("0,1,2,3,4,5"));
    }

    void onResetCamData()
    {
        FlatviewFixture f;
        QVERIFY(f.connect());
        MonitorModeMaster master(f.io.get(), nullptr, &f.versions, nullptr, "v2.3.1");
        master.updateMonitor();
        QCOMPARE(master.receiveData("2dmon", "2dmon 1 [2 1.6 80 2] [0 1 2 3 4] [1 5 6 7 8]"), 0);
        // The reset keeps each filled slot's camera and aspect ratio but zeroes the intensity and
        // the markers. Slots that never received a line stay empty.
        master.onResetCamData();
        const CameraFrame frame = master.frameForCamera(2);
        QCOMPARE(frame.camera, 2);
        QCOMPARE(frame.intensity, 0);
        QCOMPARE(frame.markerCount, 0);
        QCOMPARE(frame.aspectRatio, 1.6f);
        QCOMPARE(master.lastAspectRatio(), 1.6f);
        QCOMPARE(master.frameForCamera(0).camera, -1);
    }

    // The subscription lives as long as the master: lines sent by the
    // controller while measuring reach the store through the data thread.
    void linesFromTheController()
    {
        FlatviewFixture f;
        SimMonitorFrame frame;
        frame.camera = 1;
        frame.aspect = "1.25";
        frame.intensity = 6;
        frame.markers = {{3, 100, 200, 12, 9}};
        // The simulator is told to send this single frame as a monitor line once tracking starts.
        setMonitorFrames(f.sim, {frame});
        QVERIFY(f.connect());
        {
            MonitorModeMaster master(f.io.get(), nullptr, &f.versions, nullptr, "v2.3.1");
            master.updateMonitor();
            QVERIFY(f.command("milvor2 tracking start"));
            // QTRY_COMPARE keeps the event loop running until the data thread has stored the line
            // or the timeout ends.
            QTRY_COMPARE(master.frameForCamera(1).markerCount, 1);
            const CameraFrame stored = master.frameForCamera(1);
            QCOMPARE(stored.camera, 1);
            QCOMPARE(stored.intensity, 6);
            compareMarker(stored.markers[0], {3, 100, 200, 12, 9});
            QCOMPARE(master.lastAspectRatio(), 1.25f);
            QVERIFY(f.command("milvor2 tracking stop"));
        }
        // Gone with the master: the connection no longer calls it.
        QVERIFY(f.command("milvor2 tracking start"));
        QVERIFY(f.command("milvor2 tracking stop"));
    }

    // The data thread stores frames while the GUI thread copies them: every
    // copy is one line's frame, never the header of one with the markers of
    // another. (Run under ThreadSanitizer as well.)
    void writerAndReaderSeeWholeFrames()
    {
        FlatviewFixture f;
        QVERIFY(f.connect());
        MonitorModeMaster master(f.io.get(), nullptr, &f.versions, nullptr, "v2.3.1");
        master.updateMonitor();

        // Line k: intensity k, k % 50 + 1 markers, every marker (k, k, k, k, k).
        QList<QByteArray> lines;
        // Line k has intensity k and k % 50 + 1 markers that all hold k. For example, k = 55 gives
        // 6 markers of value 55, so a frame's header and its markers identify the same line.
        for (int k = 0; k < 64; ++k) {
            SimMonitorFrame frame;
            frame.camera = 2;
            frame.intensity = k;
            for (int m = 0; m <= k % 50; ++m)
                frame.markers.append({k, k, k, k, k});
            lines.append(simMonitorLine(quint64(k), frame));
        }

        std::atomic<bool> stop{false};
        std::atomic<int> written{0};
        // The writer calls receiveData() directly on its own thread, cycling through the 64 lines
        // until stop is set.
        std::thread writer([&] {
            for (int i = 0; !stop; ++i) {
                master.receiveData("2dmon", lines.at(i % lines.size()).constData());
                ++written;
            }
        });
        int mixed = 0;
        int copies = 0;
        QElapsedTimer clock;
        clock.start();
        // The reader copies frames for at least 1.5 seconds and until 1000 lines have been
        // written. The check below ends the loop after 20 seconds.
        while (clock.elapsed() < 1500 || written < 1000) {
            const CameraFrame frame = master.frameForCamera(2);
            ++copies;
            // Before the writer's first store, camera 2 still has the empty frame, and there is
            // nothing to compare.
            if (frame.camera < 0)
                continue;
            const int k = frame.intensity;
            // A copy is whole only when its marker count matches k % 50 + 1 for its own intensity
            // k, and each marker's id, x and rating equal k.
            bool whole = frame.markerCount == k % 50 + 1;
            for (int m = 0; whole && m < frame.markerCount; ++m)
                whole = frame.markers[m].id == k && frame.markers[m].x == float(k) && frame.markers[m].rating == float(k);
            if (!whole)
                ++mixed;
            if (clock.elapsed() > 20000)
                break;
        }
        stop = true;
        writer.join();
        QVERIFY2(written >= 1000, qPrintable(QString::number(written)));
        QCOMPARE(mixed, 0);
        // More than 100 copies show that the reader really ran while the writer was storing.
        QVERIFY(copies > 100);
    }
};

MILVOR2_TEST_MAIN(TestFrameStore)
#include "tst_framestore.moc"
