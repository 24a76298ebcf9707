// The program with the built data display plugin in its plugins folder: the
// dock shown from its menu entry in the window's default layout, during a
// measurement.

#include "readoutfixture.h"
#include "testmain.h"
#include "textfit.h"
#include "windowfixture.h"

#include <QAction>
#include <QDockWidget>
#include <QStyle>

class TestReadoutInWindow : public QObject
{
    Q_OBJECT

private slots:
    void init() { freshPreferencesDir(); }

    // Bodies with long names, markers and an inertial sensor column, as the
    // operator sees them at the window's default size: every title and text
    // whole.
    void dockShowsItsTextsWhole()
    {
        WindowFixture f;
        simarea::bodies(f.sim);
        simarea::tracking(f.sim);
        simarea::readout(f.sim);
        f.sim.setFrameRate(100);
        f.sim.setParameter("inertial available", "no");
        SimReadoutBody first, second;
        first.id = 0;
        // Five digits before the point: a room of more than ten metres.
        first.position[0] = -12345.67;
        first.position[1] = 23456.78;
        first.position[2] = -34567.89;
        first.angles[0] = -179.5;
        first.angles[1] = 89.25;
        first.angles[2] = -135;
        second.id = 1;
        second.quality = -1;
        setReadoutLines(f.sim, "6di", {simInertialBodyLine({first, second})});
        SimReadoutMarker marker;
        marker.id = 12;
        marker.position[0] = -12345.5;
        marker.position[1] = 23456.25;
        marker.position[2] = -34567.75;
        setReadoutLines(f.sim, "3d", {simMarkerLine({marker})});
        QVERIFY(f.start());
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));

        QDockWidget *dock = nullptr;
        for (QDockWidget *d : f.window->findChildren<QDockWidget *>())
            if (d->windowTitle() == "Data Display")
                dock = d;
        QVERIFY(dock);
        if (!dock->isVisible())
            dock->toggleViewAction()->trigger();
        QVERIFY(dock->isVisible());
        QAction *start = f.action("&Start");
        QVERIFY(start);
        start->trigger();
        auto *bodies = dock->findChild<QTableWidget *>("tableWidget6d");
        auto *markers = dock->findChild<QTableWidget *>("tableWidget3d");
        QVERIFY(bodies && markers);
        QTRY_COMPARE(cellText(bodies, 0, 4), QString("-12345.67"));
        QTRY_COMPARE(markers->rowCount(), 1);
        QTRY_COMPARE(cellText(markers, 0, 1), QString("-12345.50"));
        QStringList clipped = clippedTexts(dock);
        // The view elides a value that fills its cell to the last pixel (its
        // text layout is wider than the whole pixels): values need room to
        // spare.
        const int margin = 2 * (bodies->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, bodies) + 1);
        const QList<QPair<QTableWidget *, QList<int>>> values{{bodies, {4, 5, 6, 7, 8, 9}}, {markers, {1, 2, 3}}};
        for (const auto &table : values)
            for (int c : table.second)
                if (table.first->fontMetrics().horizontalAdvance(cellText(table.first, 0, c)) + margin
                    >= table.first->columnWidth(c))
                    clipped << table.first->objectName() + " cell: " + cellText(table.first, 0, c);
        QVERIFY(saveScreenshot(f.window.get(), "datadisplay-window"));
        QVERIFY(saveScreenshot(dock, "datadisplay"));
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
    }
};

MILVOR2_TEST_MAIN(TestReadoutInWindow)
#include "tst_readoutinwindow.moc"
