/*
 * Checks what the Settings page sends when a hand is given a geometry, and when a geometry is
 * taken off a hand, on a simulated controller. Each test builds a HandsPage, which seeds the
 * simulator with the single geometry "ga" and a row of hands. The test may add parameters of its
 * own before open() starts the fixture and opens the dialog. select() then fires the Select slot,
 * and the test compares the "set" commands the simulator received and the texts the two models
 * show.
 */
#include "digisensefixture.h"
#include "modalanswerer.h"
#include "testmain.h"

// Page "Settings": giving a hand a geometry. What is sent depends on whether
// the hand's body already fits the geometry, on other hands using it and on
// the geometry's markers being readable.
namespace tst_digisensehands {

// Holds the fixture and the dialog. d stays empty until open() returns true, so select() may only
// follow a successful open().
struct HandsPage
{
    // Seeds one geometry with two markers, (1, 2, 3) and (4.5, 5, 6), which come back later as
    // six-decimal texts, and `hands` hands that all share the same calibrated flag.
    explicit HandsPage(int hands = 3, bool calibrated = false)
    {
        SimHandGeometry g;
        g.id = "ga";
        g.description = "Glove A";
        g.handMarkers = simMarkers({{1, 2, 3}, {4.5, 5, 6}});
        setHandGeometries(f.sim, {g});
        QList<SimHand> list;
        for (int i = 0; i < hands; ++i) {
            SimHand h;
            h.calibrated = calibrated;
            list << h;
        }
        setHands(f.sim, list);
        f.sim.setParameter("digisense max_number_of_hands", "6");
    }

    bool open()
    {
        // On a failed start d is left empty and false is returned, which callers pass to QVERIFY.
        if (!f.start())
            return false;
        d = f.openDialog();
        return true;
    }

    // Hand row h and the only geometry chosen, then Select.
    void select(int h)
    {
        child<QTableView>(d.get(), "tableView_selectedHands_ft")->setCurrentIndex(d->handModel()->index(h, 0));
        // Row 0 is the only geometry the constructor seeds.
        child<QTableView>(d.get(), "tableView_availableGeometries_ft")->setCurrentIndex(d->geometryModel()->index(0, 1));
        // Clearing first makes sets() hold only what this click sends.
        f.sim.clearReceived();
        // Calls the slot by name through the meta-object, in place of pressing the button.
        QMetaObject::invokeMethod(d.get(), "on_pushButton_select_ft_clicked");
    }

    DigisenseFixture f;
    std::unique_ptr<DigisenseAdministrationDlg> d;
};

}

class TestDigisenseHands : public QObject
{
    Q_OBJECT

private slots:
    // Hand row 1 addresses body b02. Once the simulator reports "ga" as available for that body,
    // the assignment is the only command sent, and column 2 of the hand row shows the geometry's
    // description.
    void geometryThatFitsIsAssignedAlone()
    {
        tst_digisensehands::HandsPage p;
        p.f.sim.setParameter("digisense hand_geometry_for_body_available b02 ga", "yes");
        QVERIFY(p.open());
        p.select(1);
        QCOMPARE(p.f.sets(), QStringList{"milvor2 set digisense hand_geometry_of_body b02 ga"});
        QCOMPARE(modelText(p.d->handModel(), 1, 2), QString("Glove A"));
    }

    // With no availability reported, the body is rewritten first. Its description is emptied, its
    // marker count is zeroed and then set to 2, and each marker is written before the geometry is
    // assigned.
    void geometryThatDoesNotFitRewritesTheBody()
    {
        tst_digisensehands::HandsPage p;
        QVERIFY(p.open());
        p.select(1);
        const QStringList expected = {"milvor2 set body desc digisense b02 \"\"",
                                      "milvor2 set body number_of_marker digisense b02 0",
                                      "milvor2 set body number_of_marker digisense b02 2",
                                      "milvor2 set body marker digisense b02 m01 1.000000 2.000000 3.000000",
                                      "milvor2 set body marker digisense b02 m02 4.500000 5.000000 6.000000",
                                      "milvor2 set digisense hand_geometry_of_body b02 ga"};
        QCOMPARE(p.f.sets(), expected);
        // The markers were read before anything of the body changed.
        const QStringList all = p.f.commands();
        QVERIFY(all.indexOf("milvor2 get digisense hand_marker ga m02") < all.indexOf(expected.first()));
        QCOMPARE(modelText(p.d->handModel(), 1, 2), QString("Glove A"));
        // Column 5 of the geometry row names the hand that now uses it.
        QCOMPARE(modelText(p.d->geometryModel(), 0, 5), QString("H2"));
    }

    // "ga" being available for b03 means hand H3 holds it. Giving it to H2 raises a message box
    // and sends nothing.
    void geometryOfAnotherHandIsRefused()
    {
        tst_digisensehands::HandsPage p;
        p.f.sim.setParameter("digisense hand_geometry_for_body_available b03 ga", "yes");
        QVERIFY(p.open());
        // The answer is queued before select() because the box is modal and would otherwise block
        // the test.
        ModalAnswerer answerer;
        answerer.then(answerer.box("OK"));
        p.select(1);
        QCOMPARE(answerer.boxes(),
                 QStringList{"Milvor2|Body cannot be calibrated to hand H2.\nBody is already calibrated to hand H3."});
        QCOMPARE(p.f.sets(), QStringList());
    }

    // An empty fault selects the third row. A marker count of 31 is refused with the same event as
    // a count that cannot be read.
    void unreadableMarkersLeaveTheBody_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("event");
        QTest::newRow("marker") << "milvor2 get digisense hand_marker" << "Error ln4610: Unable to get marker coordinates";
        QTest::newRow("count") << "milvor2 get digisense number_of_hand_marker"
                               << "Error ln4600: Unable to get number of hand marker";
        QTest::newRow("31 markers") << "" << "Error ln4600: Unable to get number of hand marker";
    }
    void unreadableMarkersLeaveTheBody()
    {
        QFETCH(QString, fault);
        QFETCH(QString, event);
        tst_digisensehands::HandsPage p;
        if (fault.isEmpty())
            p.f.sim.setParameter("digisense number_of_hand_marker ga", "31");
        else
            p.f.sim.overrideReply(fault, "milvor2 err -2 \"unreadable\"");
        QVERIFY(p.open());
        p.select(1);
        QCOMPARE(p.f.sets(), QStringList());
        QVERIFY(p.f.events.texts().contains(event));
    }

    // A calibrated hand first asks whether to overwrite. Cancel sends nothing; OK leads to the six
    // commands of a full rewrite.
    void calibratedHandAsksFirst()
    {
        tst_digisensehands::HandsPage p(3, true);
        QVERIFY(p.open());
        ModalAnswerer answerer;
        answerer.then(answerer.box("Cancel"));
        p.select(0);
        QCOMPARE(answerer.boxes(), QStringList{"Warning|Overwrite body calibration data of hand H1?"});
        QCOMPARE(p.f.sets(), QStringList());
        answerer.then(answerer.box("OK"));
        p.select(0);
        QCOMPARE(p.f.sets().size(), 6);
    }

    // All five bodies hold "ga". Deselect on row 4 (H5) sends nothing, while on row 3 it sets b04
    // to "none".
    void deselectOnlyForTheFirstFourHands()
    {
        tst_digisensehands::HandsPage p(5);
        // The "b0%1" pattern yields b01 to b05.
        for (int b = 1; b <= 5; ++b)
            p.f.sim.setParameter(QString("digisense hand_geometry_of_body b0%1").arg(b), "ga");
        QVERIFY(p.open());
        QTableView *view = child<QTableView>(p.d.get(), "tableView_selectedHands_ft");
        view->setCurrentIndex(p.d->handModel()->index(4, 0));
        p.f.sim.clearReceived();
        QMetaObject::invokeMethod(p.d.get(), "on_pushButton_deselect_ft_clicked");
        QCOMPARE(p.f.sets(), QStringList());
        // No clear is needed before this second click, because the first one sent nothing.
        view->setCurrentIndex(p.d->handModel()->index(3, 0));
        QMetaObject::invokeMethod(p.d.get(), "on_pushButton_deselect_ft_clicked");
        QCOMPARE(p.f.sets(), QStringList{"milvor2 set digisense hand_geometry_of_body b04 none"});
    }
};

MILVOR2_TEST_MAIN(TestDigisenseHands)
#include "tst_digisensehands.moc"
