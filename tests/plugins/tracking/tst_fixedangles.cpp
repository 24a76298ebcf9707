// The fixed angles dialog against the simulated controller.

#include "fixedangledlg.h"
#include "modalanswerer.h"
#include "testmain.h"
#include "textfit.h"
#include "trackingtesthelpers.h"

#include <QPushButton>
#include <QSignalBlocker>

namespace {

// Error reply reused for every read the failure test overrides.
const QString FixedAnglesErrorReply = "milvor2 err -2 \"unknown parameter\"";

// Builds a body with a target type and a fixed angle reply. The reply holds three flag-value
// pairs, as in "yes 10.5 no 0 yes -3", and defaults to the tt_std type.
SimTrackedBody angled(const QString &name, const QString &fixedAngle, bool calibrated = true,
                      const QString &targetType = "tt_std")
{
    SimTrackedBody b = trackedBody(name, calibrated);
    b.body.targetType = targetType;
    b.extras.fixedAngle = fixedAngle;
    return b;
}

// Adds the dialog under test and a ModalAnswerer for its modal windows. open() must succeed before
// table(), text(), row(), run() or press() is used, since they all go through dialog.
struct AnglesFixture : TrackingFixture
{
    std::unique_ptr<FixedAngleDlg> dialog;
    ModalAnswerer answerer;

    bool open()
    {
        if (!connect())
            return false;
        // The dialog is created only after connecting succeeds; on failure, dialog stays empty.
        dialog.reset(new FixedAngleDlg(io.get(), nullptr, &versions));
        return true;
    }
    AngleTableWidget *table() { return dialog->table(); }
    QString text(int row, int column) { return table()->item(row, column)->text(); }
    // Renders one row as text, prefixing "[x] " or "[ ] " to cells that carry a check state. A
    // checked 10.5 thus reads "[x] 10.50", while grey cells without a check state show their bare
    // text.
    QStringList row(int r)
    {
        QStringList out;
        for (int c = 0; c < table()->columnCount(); ++c) {
            QTableWidgetItem *item = table()->item(r, c);
            QString cell = item->text();
            if (item->data(Qt::CheckStateRole).isValid())
                cell = (item->checkState() == Qt::Checked ? "[x] " : "[ ] ") + cell;
            out << cell;
        }
        return out;
    }
    // Shows the dialog through the answerer, runs inside while it is modal, and returns the exec
    // result.
    int run(const std::function<void()> &inside)
    {
        return runShown(answerer, *dialog, [this] { return dialog->update_and_exec(); }, inside);
    }
    // Presses the named button with a real mouse click rather than calling click().
    void press(const char *name) { QTest::mouseClick(child<QPushButton>(*dialog, name), Qt::LeftButton); }
};

}

class TestFixedAngles : public QObject
{
    Q_OBJECT

private slots:
    void tableShowsWhatTheControllerHolds()
    {
        AnglesFixture f;
        setTrackedBodies(f.sim, "standard",
                         {angled("wand", "yes 10.5 no 0.000000 yes -3.25"), angled("cylinder", "no 1 yes 2 no 3", true, "tt_other"),
                          angled("loose", "yes 4 yes 4 yes 4", false), angled("pen", "yes 0.045", true, "tt_2x5dof_cyl")});
        QVERIFY(f.open());
        f.run([&] {
            QCOMPARE(f.table()->rowCount(), 4);
            // wand is tt_std, so its angles show with check boxes and two decimals: 10.5 becomes
            // "10.50".
            QCOMPARE(f.row(0), (QStringList{"1", "wand", "[x] 10.50", "[ ] 0.00", "[x] -3.25"}));
            // cylinder's tt_other type makes a grey row of "0.0" without check boxes, and the same
            // holds for the uncalibrated loose body.
            QCOMPARE(f.row(1), (QStringList{"2", "cylinder", "0.0", "0.0", "0.0"}));
            QCOMPARE(f.row(2), (QStringList{"3", "loose", "0.0", "0.0", "0.0"}));
            // pen's reply has one pair only, so the missing two read as unchecked 0.00. Its 0.045
            // shows as "0.05".
            QCOMPARE(f.row(3), (QStringList{"4", "pen", "[x] 0.05", "[ ] 0.00", "[ ] 0.00"}));
            // Grey rows can only be selected.
            for (int c = 0; c < 5; ++c)
                QCOMPARE(f.table()->item(1, c)->flags(), Qt::ItemIsSelectable);
            QVERIFY(f.table()->item(0, 2)->flags() & Qt::ItemIsEditable);
            f.press("pushButton_cancel");
        });
        QCOMPARE(f.commandsWith("milvor2 set"), QStringList());
        // The dialog's first read is the body count.
        QCOMPARE(f.commands().first(), QString("milvor2 get body number_of_bodies standard"));
    }

    // Every text of the dialog and its help page shows whole, the widest
    // angles of the allowed range and a long name among them.
    void textsShownWhole()
    {
        AnglesFixture f;
        // -19.75 and -19.25 give the widest angle texts, and the long name tests the name column.
        setTrackedBodies(f.sim, "standard",
                         {angled("wand", "yes -19.75 no 0.000000 yes -19.25"),
                          angled("cylinder of the left arm", "no 1 yes 2 no 3", true, "tt_other"),
                          angled("loose", "yes 4 yes 4 yes 4", false), angled("pen", "yes 0.045", true, "tt_2x5dof_cyl")});
        QVERIFY(f.open());
        QStringList clipped;
        bool saved = false;
        f.run([&] {
            clipped = clippedTexts(f.dialog.get());
            saved = saveScreenshot(f.dialog.get(), "fixedangles");
            f.press("pushButton_cancel");
        });
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
        QVERIFY(saved);

        // The help page is checked on its own, outside the fixed angle dialog.
        HelpDialog help;
        help.show();
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        clipped = clippedTexts(&help);
        QVERIFY(saveScreenshot(&help, "fixedangleshelp"));
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
    }

    // 25 and the word "ten" are refused and show 0.00. -20 is kept. 0.045 is shown as "0.05".
    void typedValuesAreChecked_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("25") << "25" << "0.00";
        QTest::newRow("-20") << "-20" << "-20.00";
        QTest::newRow("0.045") << "0.045" << "0.05";
        QTest::newRow("text") << "ten" << "0.00";
    }

    void typedValuesAreChecked()
    {
        QFETCH(QString, typed);
        AnglesFixture f;
        setTrackedBodies(f.sim, "standard", {angled("wand", "yes 1 no 0 no 0")});
        QVERIFY(f.open());
        QString shown, name;
        f.run([&] {
            // Column 3 is an angle and gets checked. Column 1 is the name and must keep whatever
            // is typed.
            f.table()->item(0, 3)->setText(typed);
            shown = f.text(0, 3);
            f.table()->item(0, 1)->setText(typed);
            name = f.text(0, 1);
            f.press("pushButton_cancel");
        });
        QTEST(shown, "shown");
        // Names are not angles.
        QCOMPARE(name, typed);
    }

    void okSendsEveryRow()
    {
        AnglesFixture f;
        setTrackedBodies(f.sim, "standard",
                         {angled("wand", "yes 10.5 no 0 yes -3"), angled("cylinder", "yes 1 yes 2 yes 3", true, "tt_other")});
        QVERIFY(f.open());
        f.sim.clearReceived();
        // Check column 3 of the first body, give it -19.5, then press OK.
        const int result = f.run([&] {
            f.table()->item(0, 3)->setCheckState(Qt::Checked);
            f.table()->item(0, 3)->setText("-19.5");
            f.press("pushButton_ok");
        });
        QCOMPARE(result, int(QDialog::Accepted));
        // OK sends one set per row with six decimals. b02 is a grey tt_other row and goes out as
        // all "no 0.000000", not its stored yes 1 yes 2 yes 3.
        QCOMPARE(f.commandsWith("milvor2 set"),
                 (QStringList{"milvor2 set standard fixed_angle b01 yes 10.500000 yes -19.500000 yes -3.000000",
                              "milvor2 set standard fixed_angle b02 no 0.000000 no 0.000000 no 0.000000"}));
        // The simulator stored the cleared angles for b02.
        QCOMPARE(f.sim.parameter("standard fixed_angle b02"), QString("no 0.000000 no 0.000000 no 0.000000"));
    }

    void okWithoutBodiesSendsNothing()
    {
        AnglesFixture f;
        setTrackedBodies(f.sim, "standard", {});
        QVERIFY(f.open());
        QCOMPARE(f.run([&] { f.press("pushButton_ok"); }), int(QDialog::Accepted));
        QCOMPARE(f.commandsWith("milvor2 set"), QStringList());
    }

    void invalidDataStopsTheSending()
    {
        AnglesFixture f;
        setTrackedBodies(f.sim, "standard",
                         {angled("a", "yes 1 no 0 no 0"), angled("b", "yes 2 no 0 no 0"), angled("c", "no 0 no 0 no 0")});
        QVERIFY(f.open());
        bool stillShown = false;
        // Handlers are queued in order. The first works in the dialog, and the second answers with
        // OK the message box that the OK press raises.
        f.answerer.then([&](QWidget *) {
            {
                // A value that escaped the checking.
                const QSignalBlocker quiet(f.table());
                f.table()->item(1, 4)->setText("x");
            }
            f.press("pushButton_ok");
            stillShown = f.dialog->isVisible();
            f.press("pushButton_cancel");
        });
        // Answers the error box with its OK button.
        f.answerer.then(f.answerer.box("OK"));
        QCOMPARE(f.dialog->update_and_exec(), int(QDialog::Rejected));
        QVERIFY(stillShown);
        QCOMPARE(f.answerer.boxes(), QStringList{"Fixed Angle|There is invalid data."});
        // b01 is sent before the bad value on row 2 stops the sending, so b02 and b03 go out
        // unsent. The dialog stays open, and the later Cancel gives Rejected.
        QCOMPARE(f.commandsWith("milvor2 set"),
                 QStringList{"milvor2 set standard fixed_angle b01 yes 1.000000 no 0.000000 no 0.000000"});
    }

    void failedReadsLeaveEmptyValues()
    {
        AnglesFixture f;
        // b02's description and angle reads fail, as does b01's target type read.
        setTrackedBodies(f.sim, "standard", {angled("wand", "yes 10 yes 11 yes 12"), angled("second", "yes 5 no 0 no 0")});
        f.sim.overrideReply("milvor2 get body desc standard b02", FixedAnglesErrorReply.toLatin1());
        f.sim.overrideReply("milvor2 get standard fixed_angle b02", FixedAnglesErrorReply.toLatin1());
        f.sim.overrideReply("milvor2 get body target_type standard b01", FixedAnglesErrorReply.toLatin1());
        QVERIFY(f.open());
        f.run([&] {
            // Nothing of the body before shows in a failed read.
            QCOMPARE(f.row(1), (QStringList{"2", "", "[ ] 0.00", "[ ] 0.00", "[ ] 0.00"}));
            // The failed target type read turns row 1 grey, showing "0.0" without check boxes.
            QCOMPARE(f.row(0), (QStringList{"1", "wand", "0.0", "0.0", "0.0"}));
            f.press("pushButton_cancel");
        });
        // Events follow the read order: b01's target type, then b02's name and angle.
        QCOMPARE(f.events.texts(), (QStringList{"Error: Unable to check target type",
                                                "Error: Unable to check name of standard body",
                                                "Error: Unable to check fixed angle of standard body"}));
    }

    void shortRepliesReadAsOff()
    {
        AnglesFixture f;
        // A reply with only "yes" checks the first angle at 0.00 and reads the other two as off.
        setTrackedBodies(f.sim, "standard", {angled("wand", "yes")});
        QVERIFY(f.open());
        f.run([&] {
            QCOMPARE(f.row(0), (QStringList{"1", "wand", "[x] 0.00", "[ ] 0.00", "[ ] 0.00"}));
            f.press("pushButton_cancel");
        });
    }

    void oldControllerGetsAnEmptyDialog()
    {
        AnglesFixture f;
        // Under protocol 1.5 the dialog opens empty, with the table and OK disabled, and sends no
        // command at all.
        f.setProtocol(1, 5);
        QVERIFY(f.open());
        QString helpTitle;
        QSize helpSize;
        f.answerer.then([&](QWidget *) {
            QVERIFY(!f.table()->isEnabled());
            QVERIFY(!child<QPushButton>(*f.dialog, "pushButton_ok")->isEnabled());
            QCOMPARE(f.table()->rowCount(), 0);
            f.press("pushButton_help");
            f.press("pushButton_cancel");
        });
        // Handles the help window opened by the first handler's help press, recording its title
        // and size before closing it with its exit button.
        f.answerer.then([&](QWidget *help) {
            helpTitle = help->windowTitle();
            helpSize = help->size();
            QTest::mouseClick(child<QPushButton>(*help, "pushButton_exit"), Qt::LeftButton);
        });
        QCOMPARE(f.dialog->update_and_exec(), int(QDialog::Rejected));
        QCOMPARE(helpTitle, QString("Fixed Angle Settings Help"));
        QCOMPARE(helpSize, QSize(546, 594));
        QCOMPARE(f.commands(), QStringList());
    }

    void idAndNameAreNotEdited()
    {
        AnglesFixture f;
        setTrackedBodies(f.sim, "standard", {angled("wand", "no 0 no 0 no 0")});
        QVERIFY(f.open());
        f.run([&] {
            // Double-clicking the id and name cells must not make them editable, while the angle
            // cell stays editable.
            emit f.table()->cellDoubleClicked(0, 1);
            emit f.table()->cellDoubleClicked(0, 0);
            emit f.table()->cellDoubleClicked(0, 2);
            QVERIFY(!(f.table()->item(0, 0)->flags() & Qt::ItemIsEditable));
            QVERIFY(!(f.table()->item(0, 1)->flags() & Qt::ItemIsEditable));
            QVERIFY(f.table()->item(0, 2)->flags() & Qt::ItemIsEditable);
            f.press("pushButton_cancel");
        });
    }
};

MILVOR2_TEST_MAIN(TestFixedAngles)
#include "tst_fixedangles.moc"
