/*
 * Tests how StartReflexScanWidget's start action decides, each time changed() is emitted, whether
 * it is enabled and which status tip it shows. The inputs are the protocol version, the
 * configuration lock, the camera count and each camera's static reflex settings. Each test
 * connects a FlatviewFixture, builds the widget and, where commands matter, clears the log before
 * emitting changed() by hand. Only the evaluation's own queries are then seen. A last test checks
 * that triggering the action emits sigStartReflexScan once.
 */
#include "flatviewfixture.h"

#include "startreflexscanwidget.h"
#include "testmain.h"

#include <QAction>

// The start action's evaluation on every changed().
class TestStartReflexScan : public QObject
{
    Q_OBJECT

private slots:
    // Below protocol 1.9 the configuration is never locked.
    void lock_data()
    {
        QTest::addColumn<int>("protocolMinor");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("tip");
        // At protocol 1.8 the lock is not queried, so the unchangeable configuration leaves the
        // action enabled.
        QTest::newRow("1.8") << 8 << true << "Start static reflex scan for all enabled cameras";
        QTest::newRow("1.9") << 9 << false
                             << "Function is not available due to locked configuration. Unlock by using Milvor2 -> Configurations.";
    }

    void lock()
    {
        QFETCH(int, protocolMinor);
        QFETCH(bool, enabled);
        QFETCH(QString, tip);
        FlatviewFixture f;
        // Only the minor number varies between rows. Major 1 and patch 3 stay fixed.
        f.versions.protocolVersion = VersionTriple(1, protocolMinor, 3);
        // The controller reports the configuration as locked in both rows.
        f.sim.setParameter("config is_changeable", "no");
        SimMonitorCamera on;
        on.staticOn = true;
        setMonitorCamera(f.sim, 1, on);
        QVERIFY(f.connect());
        StartReflexScanWidget widget(f.io.get(), &f.versions);
        f.sim.clearReceived();
        emit widget.startReflexScanAction()->changed();
        QCOMPARE(widget.startReflexScanAction()->isEnabled(), enabled);
        QCOMPARE(widget.startReflexScanAction()->statusTip(), tip);
        // The lock query is sent only from protocol 1.9 on.
        QCOMPARE(f.commands().contains("milvor2 get config is_changeable"), protocolMinor >= 9);
        // The widget is never shown; the test works only through its action.
        QVERIFY(!widget.isVisible());
    }

    // The second camera is asked only when the first does not qualify.
    void cameras_data()
    {
        QTest::addColumn<bool>("firstCapable");
        QTest::addColumn<bool>("firstOn");
        QTest::addColumn<bool>("secondOn");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("secondAsked");
        // The evaluation stops at the first camera that is both capable and on.
        QTest::newRow("first on") << true << true << true << true << false;
        QTest::newRow("first off, second on") << true << false << true << true << true;
        // An incapable first camera is passed over even though it is on.
        QTest::newRow("first incapable") << false << true << true << true << true;
        // No qualifying camera disables the action after both cameras have been asked.
        QTest::newRow("none") << true << false << false << false << true;
    }

    void cameras()
    {
        QFETCH(bool, firstCapable);
        QFETCH(bool, firstOn);
        QFETCH(bool, secondOn);
        QFETCH(bool, enabled);
        QFETCH(bool, secondAsked);
        FlatviewFixture f;
        // Two cameras, so the evaluation has a second one to fall back on.
        setMonitorCameraCount(f.sim, 2);
        SimMonitorCamera first;
        first.staticCapable = firstCapable;
        first.staticOn = firstOn;
        setMonitorCamera(f.sim, 1, first);
        SimMonitorCamera second;
        second.staticOn = secondOn;
        setMonitorCamera(f.sim, 2, second);
        QVERIFY(f.connect());
        StartReflexScanWidget widget(f.io.get(), &f.versions);
        f.sim.clearReceived();
        emit widget.startReflexScanAction()->changed();
        QCOMPARE(widget.startReflexScanAction()->isEnabled(), enabled);
        bool asked = false;
        // A query is counted as asked of the second camera when it ends with that camera's id c02.
        for (const QString &c : f.commands())
            asked = asked || c.endsWith("c02");
        QCOMPARE(asked, secondAsked);
        if (!enabled)
            QCOMPARE(widget.startReflexScanAction()->statusTip(),
                     QString("There is no camera with enabled static reflex supression. Enable this option using Settings -> Cameras."));
    }

    void failedCameraCount()
    {
        FlatviewFixture f;
        // The camera-count query fails with an error reply, while connecting still succeeds.
        f.sim.overrideReply("milvor2 get camera number_of_cameras", "milvor2 err -2 \"unknown parameter\"");
        QVERIFY(f.connect());
        StartReflexScanWidget widget(f.io.get(), &f.versions);
        f.boxes.clear();
        emit widget.startReflexScanAction()->changed();
        QVERIFY(!widget.startReflexScanAction()->isEnabled());
        // A failed count disables the action and shows the error in its status tip.
        QCOMPARE(widget.startReflexScanAction()->statusTip(), QString("Error while receiving number of cameras"));
    }

    void triggerAsksForTheScan()
    {
        FlatviewFixture f;
        QVERIFY(f.connect());
        StartReflexScanWidget widget(f.io.get(), &f.versions);
        QSignalSpy spy(&widget, &StartReflexScanWidget::sigStartReflexScan);
        // Triggering needs no camera checks: it emits the request signal once.
        widget.startReflexScanAction()->trigger();
        QCOMPARE(spy.count(), 1);
    }
};

MILVOR2_TEST_MAIN(TestStartReflexScan)
#include "tst_startreflexscan.moc"
