/*
 * Drives SpacelearnPortDlg, which copies the active configuration's room calibration to other
 * configurations, against a simulated controller scripted with six configurations. Each test
 * queues Operator steps that run while update_and_exec shows the dialog or one of its message
 * boxes. Afterwards it checks the recorded box titles and texts, the commands the simulator
 * received and the camera rooms it now stores. Seen through the commands, a transfer reads the
 * active calibration camera by camera, switches the controller to each selected target in table
 * order, writes the rooms there and finally switches back to the active configuration.
 */
#include "spacelearnportdlg.h"
#include "spacelearntestkit.h"
#include "testmain.h"
#include "textfit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace SpacelearnTest;

namespace {

// Active "Lab" with 3 cameras; "Studio" and "Annex" of 3, "Hall" of 4,
// "Vault" password protected, "Attic" whose protection does not read.
SimSpacelearnScript fiveTargets()
{
    SimSpacelearnScript script;
    script.configurations = {configuration("cfg01", "Lab", 3), configuration("cfg02", "Studio", 3),
                             configuration("cfg03", "Hall", 4), configuration("cfg04", "Vault", 3, "yes"),
                             configuration("cfg05", "Attic", 3, QString()), configuration("cfg06", "Annex", 3)};
    // Each target's cameras are reset to room "none", so a later match with cfg01's rooms proves a
    // transfer happened, and "none" left in place proves that none did.
    for (SimRoomConfiguration &config : script.configurations)
        if (config.id != "cfg01")
            for (SimRoomCamera &camera : config.cameras)
                camera.room = "none";
    return script;
}

// Looks a row up by description because the dialog sorts its rows by description, not by
// configuration id; returns -1 when no row matches.
int rowOf(QTableWidget *table, const QString &description)
{
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, SpacelearnPortDlg::ColumnDescription)->text() == description)
            return row;
    return -1;
}

// Checks the "Select" cells of these configurations, then presses Apply.
Operator::Step select(const QStringList &descriptions)
{
    // Returns false for any modal that is not the port dialog, so the step does not act on a
    // message box.
    return [descriptions](QWidget *modal) {
        auto dlg = qobject_cast<SpacelearnPortDlg *>(modal);
        if (!dlg)
            return false;
        auto table = child<QTableWidget>(dlg, "tableWidget_configs");
        // As a click on the cell: checked, then the click's signal.
        for (const QString &d : descriptions) {
            const int row = rowOf(table, d);
            table->item(row, SpacelearnPortDlg::ColumnSelect)->setCheckState(Qt::Checked);
            emit table->cellClicked(row, SpacelearnPortDlg::ColumnSelect);
        }
        // Apply opens the confirmation question, so the step queued after this one must answer
        // that box.
        return Operator::press(dlg, "Apply");
    };
}

Operator::Step exitDialog()
{
    // Used as the last step: pressing Exit closes the dialog, so update_and_exec returns and the
    // test can go on.
    return [](QWidget *modal) { return qobject_cast<SpacelearnPortDlg *>(modal) && Operator::press(modal, "Exit"); };
}

// Keeps the cameras' order, so two configurations compare camera by camera.
QStringList rooms(const QList<SimRoomCamera> &cameras)
{
    QStringList out;
    for (const SimRoomCamera &c : cameras)
        out << c.room;
    return out;
}

}

class TestSpacelearnPortDlg : public QObject
{
    Q_OBJECT

private slots:
    // The other configurations by description; only those known to be
    // without password can be selected.
    void listsTheOtherConfigurations()
    {
        Fixture f;
        QVERIFY(f.start(fiveTargets()));
        SpacelearnPortDlg dlg(nullptr, f.io.get());
        QStringList descriptions, locked;
        QList<bool> selectable;
        bool applyEnabled = true;
        QString active;
        Operator op;
        // The widgets are read while the dialog is shown, after update_and_exec has filled the
        // table.
        op.then([&](QWidget *modal) {
            if (modal != &dlg)
                return false;
            auto table = child<QTableWidget>(&dlg, "tableWidget_configs");
            for (int row = 0; row < table->rowCount(); ++row) {
                descriptions << table->item(row, SpacelearnPortDlg::ColumnDescription)->text();
                locked << table->item(row, SpacelearnPortDlg::ColumnLocked)->text();
                selectable << table->item(row, SpacelearnPortDlg::ColumnSelect)->flags().testFlag(Qt::ItemIsEnabled);
            }
            applyEnabled = child<QPushButton>(&dlg, "pushButton_apply")->isEnabled();
            active = child<QLineEdit>(&dlg, "lineEdit_activeConfig")->text();
            return Operator::press(modal, "Exit");
        });
        // Leaving through Exit makes update_and_exec return 1.
        QCOMPARE(dlg.update_and_exec(), 1);
        QCOMPARE(active, QString("Lab"));
        // Rows are sorted by description, and the active Lab (cfg01) is left out: five rows for
        // six configurations.
        QCOMPARE(descriptions, (QStringList{"Annex", "Attic", "Hall", "Studio", "Vault"}));
        // cfg04 was scripted with protection "yes" and cfg05 with an empty value, shown as
        // "unknown"; the rest show "no".
        QCOMPARE(locked, (QStringList{"no", "unknown", "no", "no", "yes"}));
        // Only rows locked "no" can be selected, so Vault and Attic stay disabled.
        QCOMPARE(selectable, (QList<bool>{true, false, true, true, false}));
        // Nothing is selected yet, so Apply starts disabled.
        QVERIFY(!applyEnabled);
    }

    // The second target has one camera more: it is counted and left alone,
    // the first gets the calibration, the controller ends on the active
    // configuration and the final box reports the error.
    void transferWithACameraCountMismatch()
    {
        Fixture f;
        QVERIFY(f.start(fiveTargets()));
        SpacelearnPortDlg dlg(nullptr, f.io.get());
        Operator op;
        // Studio (cfg02) has 3 cameras like Lab; Hall (cfg03) has 4, which brings up the camera
        // count box.
        op.then(select({"Studio", "Hall"}));
        op.then(op.answerBox("OK"));   // the question
        op.then(op.answerBox("OK"));   // camera count
        op.then(op.answerBox("OK"));   // final
        op.then(exitDialog());
        dlg.update_and_exec();
        QVERIFY(op.done());
        // Box indexes follow the order in which the boxes appeared: question, camera count, final
        // report.
        QCOMPARE(op.boxTexts.at(0), QString("Change room calibration of the selected configurations?"));
        QCOMPARE(op.boxTexts.at(1), QString("Number of cameras has changed.\nUnable to transfer the roomcalibration"));
        QCOMPARE(op.boxTitles.at(2), QString("Error"));
        QCOMPARE(op.boxTexts.at(2), QString("Error(s) occoured during transferring the room calibration.\n\nPlease "
                                            "check your active configuration."));
        // Lab's rooms are the reference: Studio now equals them, while Hall keeps its four "none"
        // rooms.
        const QStringList lab = rooms(simRoomCameras(f.sim, "cfg01"));
        QCOMPARE(rooms(simRoomCameras(f.sim, "cfg02")), lab);
        QCOMPARE(rooms(simRoomCameras(f.sim, "cfg03")), (QStringList{"none", "none", "none", "none"}));
        // Table order: Hall before Studio; back on "cfg01" at the end.
        const QStringList switches = f.commands().filter("milvor2 set config active_config");
        // Hall is switched to even though nothing is written to it; the last switch returns to
        // cfg01.
        QCOMPARE(switches, (QStringList{"milvor2 set config active_config cfg03", "milvor2 set config active_config cfg02",
                                        "milvor2 set config active_config cfg01"}));
        char active[IOManager::TextSize] = "";
        // getString returns 0 on success; the controller's stored value must also be back on
        // cfg01, not just the last command.
        QCOMPARE(f.io->getString(active, "config active_config"), 0);
        QCOMPARE(QByteArray(active), QByteArray("cfg01"));
    }

    // Both transferred: the success box lists them, the selection is cleared.
    void successfulTransfer()
    {
        Fixture f;
        QVERIFY(f.start(fiveTargets()));
        SpacelearnPortDlg dlg(nullptr, f.io.get());
        QList<Qt::CheckState> afterwards;
        Operator op;
        // Annex and Studio both have 3 cameras like Lab, so both transfers succeed and no camera
        // count box appears.
        op.then(select({"Studio", "Annex"}));
        op.then(op.answerBox("OK"));
        op.then(op.answerBox("OK"));
        // Runs after the success box is answered, once the port dialog is the modal widget again.
        op.then([&](QWidget *modal) {
            if (modal != &dlg)
                return false;
            auto table = child<QTableWidget>(&dlg, "tableWidget_configs");
            for (int row = 0; row < table->rowCount(); ++row)
                afterwards << table->item(row, SpacelearnPortDlg::ColumnSelect)->checkState();
            return Operator::press(modal, "Exit");
        });
        dlg.update_and_exec();
        QVERIFY(op.done());
        QCOMPARE(op.boxTitles.at(1), QString("Success"));
        // Names follow table order, one per line after a tab, and the text ends with a tab after
        // the last line end.
        QCOMPARE(op.boxTexts.at(1), QString("Room calibration successfully transferred to the following "
                                            "configuration(s):\n\t- Annex\n\t- Studio\n\t"));
        // All five Select cells are back to unchecked.
        QCOMPARE(afterwards, QVector<Qt::CheckState>(5, Qt::Unchecked).toList());
        const QStringList lab = rooms(simRoomCameras(f.sim, "cfg01"));
        QCOMPARE(rooms(simRoomCameras(f.sim, "cfg06")), lab);
        QCOMPARE(rooms(simRoomCameras(f.sim, "cfg02")), lab);
        // The replies went back unchanged, one per camera.
        QCOMPARE(f.commands().filter("milvor2 set tracking room c02").size(), 2);
    }

    void nothingSelectedOrCancelled_data()
    {
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("box");
        // With no selection the slot shows only a warning; with Studio selected but the question
        // cancelled, the question box is the only one shown.
        QTest::newRow("nothing selected") << QStringList() << "OK" << "No configuration selected!";
        QTest::newRow("cancelled") << QStringList{"Studio"} << "Cancel"
                                   << "Change room calibration of the selected configurations?";
    }
    void nothingSelectedOrCancelled()
    {
        QFETCH(QStringList, selection);
        QFETCH(QString, answer);
        QFETCH(QString, box);
        Fixture f;
        QVERIFY(f.start(fiveTargets()));
        SpacelearnPortDlg dlg(nullptr, f.io.get());
        Operator op;
        op.then([&](QWidget *modal) {
            if (modal != &dlg)
                return false;
            auto table = child<QTableWidget>(&dlg, "tableWidget_configs");
            for (const QString &d : selection)
                table->item(rowOf(table, d), SpacelearnPortDlg::ColumnSelect)->setCheckState(Qt::Checked);
            // Apply is disabled without a selection; its slot still checks.
            QMetaObject::invokeMethod(&dlg, "on_pushButton_apply_clicked", Qt::QueuedConnection);
            // Returning true marks the step done, although it pressed no button itself.
            return true;
        });
        op.then(op.answerBox(answer));
        op.then(exitDialog());
        // Clears what the simulator received before this run, so the last check sees only this
        // run's commands.
        f.sim.clearReceived();
        dlg.update_and_exec();
        QVERIFY(op.done());
        // Exactly one box in either case, and no set command at all: no switch and no write took
        // place.
        QCOMPARE(op.boxTexts, QStringList{box});
        QVERIFY(f.commands().filter("milvor2 set").isEmpty());
    }

    // Without a complete, storable calibration of the active configuration
    // there is nothing to transfer.
    void invalidCalibrationDisablesTheTransfer_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("event");
        // Only c02's reply changes: "none" means uncalibrated and raises no event; an error reply,
        // or a reply naming c01, counts as a failed read and raises an event that names c02.
        QTest::newRow("uncalibrated") << QByteArray("milvor2 set tracking room c02 none") << QString();
        QTest::newRow("error reply") << QByteArray("milvor2 err -2 \"unknown parameter\"")
                                     << "Error: Unable to get calibration of camera c02";
        QTest::newRow("another camera's reply") << QByteArray("milvor2 set tracking room c01 1280 1024 1")
                                                << "Error: Unable to get calibration of camera c02";
    }
    void invalidCalibrationDisablesTheTransfer()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, event);
        Fixture f;
        QVERIFY(f.start(fiveTargets()));
        // The substituted reply answers every read of c02's room calibration; the other cameras
        // still get the simulator's normal replies.
        f.sim.overrideReply("milvor2 get tracking room c02", reply);
        SpacelearnPortDlg dlg(nullptr, f.io.get());
        bool tableEnabled = true, applyEnabled = true;
        QString error;
        Operator op;
        op.then([&](QWidget *modal) {
            if (modal != &dlg)
                return false;
            tableEnabled = child<QTableWidget>(&dlg, "tableWidget_configs")->isEnabled();
            applyEnabled = child<QPushButton>(&dlg, "pushButton_apply")->isEnabled();
            auto label = child<QLabel>(&dlg, "label_error");
            // A hidden label counts as no error text, so the check also requires the label to be
            // visible.
            error = label->isVisible() ? label->text() : QString();
            return Operator::press(modal, "Exit");
        });
        dlg.update_and_exec();
        QVERIFY(!tableEnabled);
        QVERIFY(!applyEnabled);
        QCOMPARE(error, QString("<b><font color=red>Active configuration has no valid room calibration!</font></b>"));
        // The event text must be in the list exactly when the row expects one, and absent when the
        // row's event is empty.
        QCOMPARE(f.events.texts().contains(event), !event.isEmpty());
        // c03 is never asked for, so reading stops at the camera that failed.
        QVERIFY(!f.commands().contains("milvor2 get tracking room c03"));
    }

    // Every text shows whole, with the transfer offered and with the red
    // line of a calibration that cannot be transferred.
    void textsShownWhole_data()
    {
        QTest::addColumn<bool>("calibrated");
        QTest::newRow("transfer offered") << true;
        QTest::newRow("no valid calibration") << false;
    }
    void textsShownWhole()
    {
        QFETCH(bool, calibrated);
        Fixture f;
        QVERIFY(f.start(fiveTargets()));
        // A "none" reply for c02 gives the state with the red line about an invalid calibration.
        if (!calibrated)
            f.sim.overrideReply("milvor2 get tracking room c02", "milvor2 set tracking room c02 none");
        SpacelearnPortDlg dlg(nullptr, f.io.get());
        QStringList clipped;
        bool saved = false;
        Operator op;
        op.then([&](QWidget *modal) {
            if (modal != &dlg)
                return false;
            // clippedTexts lists the texts that do not fit their widgets; if any are found, the
            // failure message joins them.
            clipped = clippedTexts(&dlg);
            // Each state is saved under its own name, so the two screenshots do not overwrite each
            // other.
            saved = saveScreenshot(&dlg, calibrated ? "roomcalibrationtransfer" : "roomcalibrationtransfer-invalid");
            return Operator::press(modal, "Exit");
        });
        dlg.update_and_exec();
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
        QVERIFY(saved);
    }
};

MILVOR2_TEST_MAIN(TestSpacelearnPortDlg)
#include "tst_spacelearnportdlg.moc"
