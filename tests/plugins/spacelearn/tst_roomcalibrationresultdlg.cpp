/*
 * Tests the room calibration result dialog against the simulated controller: its texts, its
 * residual table and how accepting it resets the room adjustment. Each test opens the dialog with
 * update_and_exec and has an Operator press Cancel or OK. The reset is observed through the set
 * tracking extra_ commands the simulator receives, any message boxes and the event texts. The last
 * constructor argument marks a re-calibration.
 */
#include "roomcalibrationresultdlg.h"
#include "spacelearntestkit.h"
#include "testmain.h"
#include "textfit.h"

#include <QLabel>
#include <QTableWidget>

using namespace SpacelearnTest;

namespace {

// Together the three sets write the identity rotation, zero translation and scale 1, the neutral
// adjustment that an accept sends over a non-neutral one.
const char RotationSet[] = "milvor2 set tracking extra_rotation 1.000000 0.000000 0.000000 0.000000 1.000000 "
                           "0.000000 0.000000 0.000000 1.000000";
const char TranslationSet[] = "milvor2 set tracking extra_translation 0.000 0.000 0.000";
const char ScalingSet[] = "milvor2 set tracking extra_scaling 1.0000";
const char ResetMessage[] = "room adjustment reset";

// Keeps only the adjustment writes, in the order they were sent, so a test can compare exactly
// which reset steps ran.
QStringList resetCommands(const QStringList &commands)
{
    QStringList out;
    for (const QString &c : commands)
        if (c.startsWith("milvor2 set tracking extra_"))
            out << c;
    return out;
}

}

class TestRoomCalibrationResultDlg : public QObject
{
    Q_OBJECT

private slots:
    // At its default size the dialog shows every text whole, the table's
    // "Used Frames" column too; its picture stays in the build folder.
    void textsShownWhole()
    {
        SimSpacelearnScript script;
        // Twelve cameras fill the table, so the "Used Frames" column and the texts are checked
        // with many rows.
        script.configurations = {configuration("cfg01", "default", 12)};
        Fixture f;
        QVERIFY(f.start(script));
        f.sim.setParameter("spacelearn wand_residual", "0.214 0.876");
        BackendVersions v = versions();
        RoomCalibrationResultDlg dlg(f.io.get(), nullptr, &v, false);
        QStringList clipped;
        bool saved = false;
        Operator op;
        op.then([&](QWidget *modal) {
            if (modal != &dlg)
                return false;
            clipped = clippedTexts(&dlg);
            saved = saveScreenshot(&dlg, "roomcalibrationresult");
            return Operator::press(modal, "Cancel");
        });
        QCOMPARE(dlg.update_and_exec(), 0);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
        QVERIFY(saved);
    }

    // Residuals as the controller gives them; a camera whose residual does
    // not read shows nothing rather than another camera's values.
    void residualTable()
    {
        SimSpacelearnScript script;
        script.configurations = {configuration("cfg01", "default", 12)};
        Fixture f;
        QVERIFY(f.start(script));
        f.sim.setParameter("spacelearn wand_residual", "0.214 0.876");
        // "0.1234 0.987" shows as 0.12 mm and 98 %, so the percentage is not rounded up; "0.5 1.0"
        // gives 100 %.
        f.sim.setParameter("spacelearn cam_residual c01", "0.1234 0.987");
        f.sim.setParameter("spacelearn cam_residual c02", "0.5 1.0");
        // An error reply for c03 must leave its cells blank rather than keep another camera's
        // values.
        f.sim.overrideReply("milvor2 get spacelearn cam_residual c03", "milvor2 err -2 \"unknown parameter\"");
        BackendVersions v = versions();
        RoomCalibrationResultDlg dlg(f.io.get(), nullptr, &v, false);
        Operator op;
        op.then([&](QWidget *modal) { return modal == &dlg && Operator::press(modal, "Cancel"); });
        QCOMPARE(dlg.update_and_exec(), 0);

        auto table = child<QTableWidget>(&dlg, "tableWidget");
        QCOMPARE(table->rowCount(), 12);
        const QStringList row0 = {table->item(0, 0)->text(), table->item(0, 1)->text(), table->item(0, 2)->text()};
        QCOMPARE(row0, (QStringList{"c01", "0.12 mm", "98%"}));
        QCOMPARE(table->item(1, 2)->text(), QString("100%"));
        QCOMPARE(table->item(2, 0)->text(), QString("c03"));
        QCOMPARE(table->item(2, 1)->text(), QString());
        QCOMPARE(table->item(2, 2)->text(), QString());
        QCOMPARE(table->minimumHeight(), 224);
        // 0.214 and 0.876 show as 0.21 mm and 0.88 mm, two decimals each.
        QCOMPARE(child<QLabel>(&dlg, "label_wand_res")->text(), QString("0.21 mm"));
        QCOMPARE(child<QLabel>(&dlg, "label_wand_range")->text(), QString("0.88 mm"));
        // Rejecting changes nothing.
        QVERIFY(resetCommands(f.sim.commands()).isEmpty());
    }

    void adjustmentOnAccept_data()
    {
        QTest::addColumn<QString>("translation");
        QTest::addColumn<bool>("recalibration");
        QTest::addColumn<int>("protocolMinor");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<bool>("warned");
        QTest::addColumn<QStringList>("sets");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<bool>("resetMessage");
        const QStringList all = {RotationSet, TranslationSet, ScalingSet};
        // Only a non-neutral translation warns and resets, and only outside a re-calibration.
        QTest::newRow("neutral") << "0.000 0.000 0.000" << false << 18 << QString() << false << QStringList()
                                 << QStringList() << false;
        QTest::newRow("translated") << "0.000 0.000 5.000" << false << 18 << QString() << true << all
                                    << QStringList() << true;
        QTest::newRow("re-calibration keeps it") << "0.000 0.000 5.000" << true << 18 << QString() << false
                                                 << QStringList() << QStringList() << false;
        // A refused rotation stops the reset after its own command and shows a box. A refused
        // scaling comes last, so all three commands are sent, yet neither row logs the reset
        // message.
        QTest::newRow("rotation refused") << "0.000 0.000 5.000" << false << 18 << "extra_rotation" << true
                                          << QStringList{RotationSet}
                                          << QStringList{"Error during changing rotation angles"} << false;
        QTest::newRow("scaling refused") << "0.000 0.000 5.000" << false << 18 << "extra_scaling" << true << all
                                         << QStringList{"Error during changing scaling factor"} << false;
    }
    void adjustmentOnAccept()
    {
        QFETCH(QString, translation);
        QFETCH(bool, recalibration);
        QFETCH(int, protocolMinor);
        QFETCH(QString, refused);
        QFETCH(bool, warned);
        QFETCH(QStringList, sets);
        QFETCH(QStringList, boxes);
        QFETCH(bool, resetMessage);
        SimSpacelearnScript script = defaultSpacelearnScript();
        // The simulator answers the named adjustment with an error.
        if (!refused.isEmpty())
            script.refusedAdjustments << refused;
        Fixture f;
        QVERIFY(f.start(script));
        // The adjustment held before the dialog opens decides whether accepting must reset it.
        f.sim.setParameter("tracking extra_translation", translation);
        BackendVersions v = versions(protocolMinor);
        RoomCalibrationResultDlg dlg(f.io.get(), nullptr, &v, recalibration);
        bool warningShown = false;
        Operator op;
        op.then([&](QWidget *modal) {
            if (modal != &dlg)
                return false;
            warningShown = !child<QLabel>(&dlg, "label_spacealign_reset_warning")->text().isEmpty();
            return Operator::press(modal, "OK");
        });
        // The box step is queued only for rows that expect a box.
        if (!boxes.isEmpty())
            op.then(op.answerBox("OK"));
        QCOMPARE(dlg.update_and_exec(), 1);
        QCOMPARE(warningShown, warned);
        QCOMPARE(resetCommands(f.sim.commands()), sets);
        QCOMPARE(op.boxTexts, boxes);
        if (!boxes.isEmpty())
            QCOMPARE(op.boxTitles.first(), QString("Room adjustment"));
        QCOMPARE(f.events.texts().contains(ResetMessage), resetMessage);
        if (warned)
            QCOMPARE(child<QLabel>(&dlg, "label_spacealign_reset_warning")->text(),
                     QString("<b><font color=red>Accept this room calibration will reset the room "
                             "adjustment.</font></b>"));
    }

    // Before 0.16 the room adjustment is neither read nor set.
    void olderProtocolLeavesTheAdjustment()
    {
        Fixture f;
        QVERIFY(f.start());
        f.sim.setParameter("tracking extra_scaling", "2.0");
        BackendVersions v = versions(15);
        // Protocol 0.15, just below 0.16. The scaling of 2.0 is non-neutral, yet no extra_ command
        // is sent, not even a read.
        v.protocolVersion = VersionTriple(0, 15, -1);
        RoomCalibrationResultDlg dlg(f.io.get(), nullptr, &v, false);
        Operator op;
        op.then([&](QWidget *modal) { return modal == &dlg && Operator::press(modal, "OK"); });
        QCOMPARE(dlg.update_and_exec(), 1);
        QVERIFY(!f.sim.commands().join('\n').contains("extra_"));
        QVERIFY(!f.events.texts().contains(ResetMessage));
    }
};

MILVOR2_TEST_MAIN(TestRoomCalibrationResultDlg)
#include "tst_roomcalibrationresultdlg.moc"
