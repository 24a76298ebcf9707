#include "readout.h"
#include "readoutfixture.h"
#include "testmain.h"

#include <QElapsedTimer>

#include <memory>

// Lines stream at a high rate while measurements start and stop and the
// display shows and hides; then the display goes while lines still arrive.
// Bounded in time; meant to be run under ThreadSanitizer as well.
class TestReadoutStress : public QObject
{
    Q_OBJECT

private slots:
    void streamWhileStartingStoppingShowingAndHiding()
    {
        freshPreferencesDir();
        ReadoutFixture f;
        f.sim.setParameter("inertial available", "no");
        f.sim.setFrameRate(500);
        f.sim.setBodyCount(50);
        f.sim.setMarkerCount(300);
        setTrackedBodies(f.sim, "standard",
                         {standardBody("A"), standardBody("B"), standardBody("C"), standardBody("D")});
        QVERIFY(f.start());
        std::unique_ptr<Readout> display(new Readout(f.io.get(), nullptr, &f.versions, "v2.2.2"));
        QTableWidget *t6 = display->findChild<QTableWidget *>("tableWidget6d");
        QTableWidget *t3 = display->findChild<QTableWidget *>("tableWidget3d");

        QElapsedTimer clock;
        clock.start();
        int rounds = 0;
        // At least three rounds, more while within three seconds.
        while (rounds < 3 || clock.elapsed() < 3000) {
            QVERIFY(f.startMeasurement());
            display->show();
            QTRY_VERIFY(t3->rowCount() == 300 && cellBackground(t6, 3, 0) == QColor(Qt::green));
            display->hide();
            QTest::qWait(20);
            display->show();
            QTest::qWait(20);
            QVERIFY(f.stopMeasurement());
            ++rounds;
        }

        QVERIFY(f.startMeasurement());
        display->show();
        QTRY_COMPARE(t3->rowCount(), 300);
        // Destroyed while shown and subscribed, without prepareShutdown.
        display.reset();
        f.io->subscribeData("6di", &f.listener);
        f.listener.clear();
        QTRY_VERIFY(f.listener.lines().size() > 10);
        QVERIFY(f.stopMeasurement());
    }
};

MILVOR2_TEST_MAIN(TestReadoutStress)
#include "tst_readoutstress.moc"
