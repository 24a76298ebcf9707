/*
 * Drives BodyLoadDlg against the simulated controller of a BodyFixture and checks what reaches the
 * wire, the calibration log, the event texts and the dialogs that open. Each test connects the
 * fixture, gives the dialog its IO manager and backend versions, and queues ModalScript steps.
 * Those steps inspect and answer each modal dialog as it opens during the blocking loadBodyFile or
 * showFiles call. Golden files come from testData, and copies with chosen names go into temporary
 * folders. The log file is deleted before every test, so each log comparison sees only the load
 * done by that test.
 */
#include "bodycalfile.h"
#include "bodyloaddlg.h"
#include "bodytesthelpers.h"
#include "testmain.h"
#include "textfit.h"

#include <QBrush>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>

// Loading body calibration files into the simulated controller: the load
// sequence on the wire, the calibration log, the description clean-up, and
// the table of several files.
class TestBodyLoadDlg : public QObject
{
    Q_OBJECT

    static QString logText()
    {
        // When the log cannot be opened, which is the case after init removed it and nothing was
        // written, an empty string comes back; tests use that to assert that nothing was logged.
        QFile f(BodyCalFile::calibrationLogPath());
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromLatin1(f.readAll());
    }

    static QString copyAs(const QTemporaryDir &dir, const QString &golden, const QString &name)
    {
        const QString path = dir.filePath(name);
        // QFile::copy does not overwrite an existing file, so an old copy left in a shared folder
        // must go first or the test would load stale content.
        QFile::remove(path);
        QFile::copy(testData(golden), path);
        return path;
    }

    // Keeps only commands starting with "milvor2 set ", so any get queries sent before the writes
    // don't shift the index of the first write.
    static QStringList setCommands(const ControllerSim &sim)
    {
        QStringList sets;
        for (const QString &c : sim.commands()) {
            if (c.startsWith("milvor2 set "))
                sets << c;
        }
        return sets;
    }

    // Snapshot of the result dialog. markers starts at -1, so a dialog that never opened fails any
    // marker-count comparison instead of matching zero.
    struct ResultShown
    {
        QString body, type;
        int markers = -1;
    };
    // Returns a step that records the body label, type label and marker-table row count, then
    // closes the dialog with the named button. The caller's ResultShown must stay alive until the
    // load call returns, because the step writes through the pointer.
    static ModalScript::Step readResult(ResultShown *shown, const QString &button)
    {
        return [shown, button](QWidget *dlg) {
            shown->body = dlg->findChild<QLabel *>("label_body")->text();
            shown->type = dlg->findChild<QLabel *>("label_type")->text();
            shown->markers = dlg->findChild<QTableWidget *>("tableWidget_marker")->rowCount();
            ModalScript::pressButton(dlg, button);
        };
    }

    // Fills the three-element position array that calibrationLogMarkerLine takes.
    static void pos(double *p, double x, double y, double z)
    {
        p[0] = x;
        p[1] = y;
        p[2] = z;
    }
    // Fills the four-element shape array that calibrationLogCylinderLine and
    // calibrationLogEmissionLine take: three direction components, then the fourth value from the
    // command.
    static void vec(double *v, double x, double y, double z, double w)
    {
        v[0] = x;
        v[1] = y;
        v[2] = z;
        v[3] = w;
    }

    // Lives for the whole test case and is shared by every data row of invalidFilesAreRefused,
    // which is why copyAs removes before copying.
    QTemporaryDir m_dir;

private slots:
    // mkpath also returns true when the folder already exists, so reruns pass.
    void initTestCase() { QVERIFY(QDir().mkpath(QDir::homePath() + "/.OXA/Milvor2")); }
    // Runs before every test function and before every data row, so the log never carries lines
    // from an earlier load.
    void init() { QFile::remove(BodyCalFile::calibrationLogPath()); }

    // Each row gives the golden file, the id it is loaded under, the protocol minor version, the
    // expected type label and the exact command sequence. Compare the first two rows: at minor 12
    // the target type and each marker's cylinder or emission are sent, while at minor 11 the same
    // file sends only the description, count, positions, reference and stereo minimum.
    void loadSequence_data()
    {
        QTest::addColumn<QString>("golden");
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("minor");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("commands");

        // Markers m01 to m05 carry cylinders and m06 an emission, and the result dialog labels the
        // type "is5dof".
        QTest::newRow("5dof from 1.12") << "load_5dof.txt" << "standard b01" << 12 << "is5dof" << QStringList{
            "milvor2 set body desc standard b01 \"Head\"",
            "milvor2 set body target_type standard b01 tt_2x5dof_cyl",
            "milvor2 set body number_of_marker standard b01 6",
            "milvor2 set body marker standard b01 m01 10.000 0.000 0.000",
            "milvor2 set body marker_cylinder standard b01 m01 0.000 0.000 1.000 3.500",
            "milvor2 set body marker standard b01 m02 -10.000 0.000 0.000",
            "milvor2 set body marker_cylinder standard b01 m02 0.000 0.000 1.000 3.500",
            "milvor2 set body marker standard b01 m03 0.000 10.000 0.000",
            "milvor2 set body marker_cylinder standard b01 m03 0.000 0.000 -1.000 2.250",
            "milvor2 set body marker standard b01 m04 0.000 -10.000 0.000",
            "milvor2 set body marker_cylinder standard b01 m04 0.000 0.000 -1.000 2.250",
            "milvor2 set body marker standard b01 m05 0.000 0.000 10.000",
            "milvor2 set body marker_cylinder standard b01 m05 1.000 0.000 0.000 2.000",
            "milvor2 set body marker standard b01 m06 0.000 0.000 -10.000",
            "milvor2 set body marker_emission standard b01 m06 0.000 0.000 -1.000 40.000",
            "milvor2 set rigidlearn reference standard b01",
            "milvor2 set body min_number_of_stereo_markers standard b01 3",
        };
        QTest::newRow("5dof below 1.12") << "load_5dof.txt" << "standard b01" << 11 << "is5dof" << QStringList{
            "milvor2 set body desc standard b01 \"Head\"",
            "milvor2 set body number_of_marker standard b01 6",
            "milvor2 set body marker standard b01 m01 10.000 0.000 0.000",
            "milvor2 set body marker standard b01 m02 -10.000 0.000 0.000",
            "milvor2 set body marker standard b01 m03 0.000 10.000 0.000",
            "milvor2 set body marker standard b01 m04 0.000 -10.000 0.000",
            "milvor2 set body marker standard b01 m05 0.000 0.000 10.000",
            "milvor2 set body marker standard b01 m06 0.000 0.000 -10.000",
            "milvor2 set rigidlearn reference standard b01",
            "milvor2 set body min_number_of_stereo_markers standard b01 3",
        };
        // No desc command is sent for this file. m01 has no shape, m02 an emission and m03 a
        // cylinder, and the type label stays empty.
        QTest::newRow("mixed markers, finger body") << "load_mixed.txt" << "digisense b02" << 12 << "" << QStringList{
            "milvor2 set body target_type digisense b02 tt_std",
            "milvor2 set body number_of_marker digisense b02 3",
            "milvor2 set body marker digisense b02 m01 1.500 2.250 -3.125",
            "milvor2 set body marker digisense b02 m02 100.000 0.000 0.000",
            "milvor2 set body marker_emission digisense b02 m02 0.000 0.600 0.800 30.500",
            "milvor2 set body marker digisense b02 m03 0.000 100.000 0.000",
            "milvor2 set body marker_cylinder digisense b02 m03 0.000 0.000 1.000 4.000",
            "milvor2 set rigidlearn reference digisense b02",
            "milvor2 set body min_number_of_stereo_markers digisense b02 0",
        };
        // One cylinder line flags every marker; those without a line get zeros.
        QTest::newRow("script with one cylinder line") << "script_one_cylinder.txt" << "standard b03" << 12 << "" << QStringList{
            "milvor2 set body target_type standard b03 tt_std",
            "milvor2 set body number_of_marker standard b03 3",
            "milvor2 set body marker standard b03 m01 1.000 2.000 3.000",
            "milvor2 set body marker_cylinder standard b03 m01 0.000 0.000 1.000 4.500",
            "milvor2 set body marker standard b03 m02 4.000 5.000 6.000",
            "milvor2 set body marker_cylinder standard b03 m02 0.000 0.000 0.000 0.000",
            "milvor2 set body marker standard b03 m03 7.000 8.000 9.000",
            "milvor2 set body marker_cylinder standard b03 m03 0.000 0.000 0.000 0.000",
            "milvor2 set rigidlearn reference standard b03",
            "milvor2 set body min_number_of_stereo_markers standard b03 0",
        };
    }

    // Loads one golden file, accepts the result dialog, and compares the commands, the dialog
    // contents and the calibration log.
    void loadSequence()
    {
        QFETCH(QString, golden);
        QFETCH(QString, id);
        QFETCH(int, minor);
        QFETCH(QString, type);
        QFETCH(QStringList, commands);

        BodyFixture f;
        QVERIFY(f.connect());
        // The protocol version is set before the dialog exists; it decides whether type and shape
        // commands are sent (see the 1.11 and 1.12 rows).
        f.setProtocol(1, minor);
        BodyLoadDlg dlg;
        dlg.setIOManager(f.io.get());
        dlg.setBackendVersions(&f.versions);

        ResultShown shown;
        ModalScript script;
        // Queued before loadBodyFile because the result dialog opens inside that call, and the
        // call only returns after the step presses OK.
        script.then(readResult(&shown, "OK"));
        dlg.loadBodyFile(testData(golden), id);

        QCOMPARE(f.sim.commands(), commands);
        QCOMPARE(shown.type, type);
        // The 5DOF file holds six markers; each other golden file here holds three.
        QCOMPARE(shown.markers, golden == "load_5dof.txt" ? 6 : 3);
        QCOMPARE(dlg.lastLoadedBody(), id);
        // No event texts means no command failed and no file error was reported.
        QVERIFY(f.events.texts().isEmpty());
        QVERIFY(script.unexpected().isEmpty());

        // The log lists the target type and the shapes whatever the version;
        // a 5DOF body's emission is left out.
        const QStringList log = logText().split('\n');
        // The header line holds the id and a timestamp shaped as a three-letter weekday and month,
        // a one- or two-digit day, hh:mm:ss and a four-digit year. The failing line is printed
        // when it does not match.
        QVERIFY2(QRegularExpression("^#Bodycalibration " + QRegularExpression::escape(id)
                                    + " load from file \\w{3} \\w{3} \\d{1,2} \\d\\d:\\d\\d:\\d\\d \\d{4}$")
                     .match(log.first())
                     .hasMatch(),
                 qPrintable(log.first()));
        // In the log the count comes before the target type, the reverse of the wire order. Even
        // at minor 11, where no type was sent, both lines are logged.
        QStringList expected{BodyCalFile::calibrationLogSeparator()};
        double p[3], v[4];
        if (golden == "load_5dof.txt") {
            expected << "milvor2 set body number_of_marker standard b01 6"
                     << "milvor2 set body target_type standard b01 tt_2x5dof_cyl";
            // Each row is a position x y z followed by a cylinder direction and value, matching
            // m01 to m05 on the wire. m06 is added after the loop with its position only, because
            // a 5DOF body's emission is left out of the log.
            const double rows[5][7] = {{10, 0, 0, 0, 0, 1, 3.5}, {-10, 0, 0, 0, 0, 1, 3.5}, {0, 10, 0, 0, 0, -1, 2.25},
                                       {0, -10, 0, 0, 0, -1, 2.25}, {0, 0, 10, 1, 0, 0, 2}};
            for (int i = 0; i < 5; ++i) {
                pos(p, rows[i][0], rows[i][1], rows[i][2]);
                vec(v, rows[i][3], rows[i][4], rows[i][5], rows[i][6]);
                expected << BodyCalFile::calibrationLogMarkerLine(id, i + 1, p)
                         << BodyCalFile::calibrationLogCylinderLine(id, i + 1, v);
            }
            pos(p, 0, 0, -10);
            expected << BodyCalFile::calibrationLogMarkerLine(id, 6, p);
        } else if (golden == "script_one_cylinder.txt") {
            expected << "milvor2 set body number_of_marker standard b03 3"
                     << "milvor2 set body target_type standard b03 tt_std";
            for (int i = 0; i < 3; ++i) {
                // For i = 1 this gives position (4, 5, 6) with an all-zero cylinder, the zero line
                // the file implies for markers without their own cylinder entry.
                pos(p, 3 * i + 1, 3 * i + 2, 3 * i + 3);
                vec(v, 0, 0, i == 0 ? 1 : 0, i == 0 ? 4.5 : 0);
                expected << BodyCalFile::calibrationLogMarkerLine(id, i + 1, p)
                         << BodyCalFile::calibrationLogCylinderLine(id, i + 1, v);
            }
        } else {
            // The mixed file logs m01 with a position only, m02 with an emission line and m03 with
            // a cylinder line: whatever shape each marker has.
            expected << "milvor2 set body number_of_marker digisense b02 3"
                     << "milvor2 set body target_type digisense b02 tt_std";
            pos(p, 1.5, 2.25, -3.125);
            expected << BodyCalFile::calibrationLogMarkerLine(id, 1, p);
            pos(p, 100, 0, 0);
            vec(v, 0, 0.6, 0.8, 30.5);
            expected << BodyCalFile::calibrationLogMarkerLine(id, 2, p) << BodyCalFile::calibrationLogEmissionLine(id, 2, v);
            pos(p, 0, 100, 0);
            vec(v, 0, 0, 1, 4);
            expected << BodyCalFile::calibrationLogMarkerLine(id, 3, p) << BodyCalFile::calibrationLogCylinderLine(id, 3, v);
        }
        // After the closing separator the text ends in three newlines, which split turns into
        // three trailing empty strings.
        expected << BodyCalFile::calibrationLogSeparator() << "" << "" << "";
        // The header was checked by the pattern above, so the comparison starts at the second
        // line.
        QCOMPARE(log.mid(1), expected);
    }

    // The file's own sections travel with it: cleaned description, 5DOF
    // type, stereo minimum and a pointer's tip residual.
    void attributesTravel_data()
    {
        // Each row gives the golden file, the id, the notice box text (empty when no box is
        // expected) and every command except plain marker positions.
        QTest::addColumn<QString>("golden");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("box");         // empty: no box
        QTest::addColumn<QStringList>("expected"); // commands other than markers
        // Quotes and '#' are removed from the description. The box text keeps a leading blank ('
        // My Pointer 1'), while the desc command carries the text without it. The same file also
        // brings tt_5dof and a stereo minimum of 4.
        QTest::newRow("description cleaned") << "attr_all.txt" << "standard b01"
            << "Target name is changed\nfrom: 'My \"Pointer\" #1'\nto: ' My Pointer 1'" << QStringList{
                   "milvor2 set body desc standard b01 \"My Pointer 1\"",
                   "milvor2 set body target_type standard b01 tt_5dof",
                   "milvor2 set body number_of_marker standard b01 3",
                   "milvor2 set rigidlearn reference standard b01",
                   "milvor2 set body min_number_of_stereo_markers standard b01 4",
               };
        // Loaded under a probekit id, the same file sends no desc command, uses tt_std, and adds
        // the tip residual as the last command.
        QTest::newRow("pointer tip") << "attr_all.txt" << "probekit b05" << "" << QStringList{
            "milvor2 set body target_type probekit b05 tt_std",
            "milvor2 set body number_of_marker probekit b05 3",
            "milvor2 set rigidlearn reference probekit b05",
            "milvor2 set body min_number_of_stereo_markers probekit b05 4",
            "milvor2 set probekit tip_residual b05 0.123",
        };
        // A tip residual that does not parse as a number sends no tip_residual command, and the
        // stereo minimum falls back to 0.
        QTest::newRow("pointer tip not a number") << "attr_loose.txt" << "probekit b05" << "" << QStringList{
            "milvor2 set body target_type probekit b05 tt_std",
            "milvor2 set body number_of_marker probekit b05 3",
            "milvor2 set rigidlearn reference probekit b05",
            "milvor2 set body min_number_of_stereo_markers probekit b05 0",
        };
        // A description made only of signs cleans to nothing: the box still appears, but no desc
        // command is sent.
        QTest::newRow("description cleaned to nothing") << "desc_only_signs.txt" << "standard b03"
            << "Target name is changed\nfrom: '\"#\"'\nto: ' '" << QStringList{
                   "milvor2 set body target_type standard b03 tt_std",
                   "milvor2 set body number_of_marker standard b03 3",
                   "milvor2 set rigidlearn reference standard b03",
                   "milvor2 set body min_number_of_stereo_markers standard b03 0",
               };
    }

    void attributesTravel()
    {
        QFETCH(QString, golden);
        QFETCH(QString, id);
        QFETCH(QString, box);
        QFETCH(QStringList, expected);

        BodyFixture f;
        QVERIFY(f.connect());
        BodyLoadDlg dlg;
        dlg.setIOManager(f.io.get());
        dlg.setBackendVersions(&f.versions);
        ModalScript script;
        // The result dialog is answered first and the rename notice after it; the steps are queued
        // in that order, and unexpected() stays empty only if the dialogs open that way.
        script.then(ModalScript::press("OK"));
        if (!box.isEmpty())
            script.then(script.box("OK"));
        dlg.loadBodyFile(testData(golden), id);

        QStringList sent;
        // The trailing space drops only the plain marker position commands; marker_cylinder and
        // marker_emission commands would stay and have to appear in the expected list.
        for (const QString &c : f.sim.commands()) {
            if (!c.startsWith("milvor2 set body marker "))
                sent << c;
        }
        QCOMPARE(sent, expected);
        // Boxes are recorded as "title|text"; the rename notice has an empty title, hence the
        // leading pipe.
        QCOMPARE(script.boxes(), box.isEmpty() ? QStringList() : QStringList{"|" + box});
        QVERIFY(script.unexpected().isEmpty());
    }

    // Cancelling the result dialog must leave the controller, the log and lastLoadedBody
    // untouched.
    void rejectedCalibrationIsNeitherSentNorLogged()
    {
        BodyFixture f;
        QVERIFY(f.connect());
        BodyLoadDlg dlg;
        dlg.setIOManager(f.io.get());
        dlg.setBackendVersions(&f.versions);
        ResultShown shown;
        ModalScript script;
        script.then(readResult(&shown, "Cancel"));
        dlg.loadBodyFile(testData("attr_all.txt"), "standard b01");
        // The label shows the raw description, quotes and '#' included, with the id in
        // parentheses. Cleaning happens only on the way out, and Cancel also means no rename box
        // appears.
        QCOMPARE(shown.body, QStringLiteral("My \"Pointer\" #1 (standard b01)"));
        QCOMPARE(shown.type, QStringLiteral("is5dof"));
        QVERIFY(f.sim.commands().isEmpty());
        QCOMPARE(logText(), QString());
        QCOMPARE(dlg.lastLoadedBody(), QString());
        QVERIFY(script.unexpected().isEmpty());
    }

    // Files the readers refuse, and ids too long for the controller, end in
    // the same message and box; nothing is sent.
    void invalidFilesAreRefused_data()
    {
        // Each row names a file the readers refuse, or a valid file copied under an overlong name.
        QTest::addColumn<QString>("golden");
        // With a name, the file is copied into m_dir under it and loaded with an empty id, so the
        // id has to come from the file name: 100 'a's in the last row.
        QTest::addColumn<QString>("name");  // empty: loaded under the id "standard b01"
        QTest::newRow("native count 31") << "native_count31.txt" << "";
        QTest::newRow("script of 31 markers") << "script_31_markers.txt" << "";
        QTest::newRow("empty line between markers") << "native_empty_line_between.txt" << "";
        QTest::newRow("script naming two bodies") << "script_two_bodies.txt" << "";
        QTest::newRow("name of 100 characters") << "load_mixed.txt" << QString(100, 'a') + ".txt";
    }

    void invalidFilesAreRefused()
    {
        QFETCH(QString, golden);
        QFETCH(QString, name);
        BodyFixture f;
        QVERIFY(f.connect());
        BodyLoadDlg dlg;
        dlg.setIOManager(f.io.get());
        dlg.setBackendVersions(&f.versions);
        const QString path = name.isEmpty() ? testData(golden) : copyAs(m_dir, golden, name);
        ModalScript script;
        script.then(script.box("OK"));
        // Every case ends in the same box with a fixed title, and one event whose text includes
        // the path that was loaded.
        dlg.loadBodyFile(path, name.isEmpty() ? QStringLiteral("standard b01") : QString());

        QCOMPARE(script.boxes(), QStringList{"Load body calibration|Error: Invalid file format.\nCannot load body calibration."});
        QCOMPARE(f.events.texts(), QStringList{"Error: Invalid file format " + path});
        QVERIFY(f.sim.commands().isEmpty());
        QCOMPARE(logText(), QString());
        QVERIFY(script.unexpected().isEmpty());
    }

    // Failing commands are reported one by one, and the load goes on to the end.
    void failedCommandsAreReportedAndTheRestIsSent()
    {
        BodyFixture f;
        QVERIFY(f.connect());
        // overrideReply matches by prefix. The trailing space keeps marker_cylinder and
        // marker_emission replies normal, so only the three position commands of load_mixed fail,
        // which gives three identical events.
        f.sim.overrideReply("milvor2 set body marker ", "milvor2 err -5 \"refused\"");
        f.sim.overrideReply("milvor2 set rigidlearn reference", "milvor2 err -5 \"refused\"");
        BodyLoadDlg dlg;
        dlg.setIOManager(f.io.get());
        dlg.setBackendVersions(&f.versions);
        ModalScript script;
        script.then(ModalScript::press("OK"));
        dlg.loadBodyFile(testData("load_mixed.txt"), "standard b04");
        QCOMPARE(f.events.texts(), (QStringList{"Error: Unable to set body marker coordinates",
                                                "Error: Unable to set body marker coordinates",
                                                "Error: Unable to set body marker coordinates",
                                                "Error: Unable get the body as reference"}));
        QCOMPARE(f.sim.commands().last(), QStringLiteral("milvor2 set body min_number_of_stereo_markers standard b04 0"));
        // Nine commands is the full sequence of the mixed row in loadSequence, so no command was
        // skipped after a failure.
        QCOMPARE(f.sim.commands().size(), 9);
    }

    // Valid files named after a known body are marked and loaded one after
    // the other, each behind its own result dialog.
    void tableMarksAndLoadsKnownFiles()
    {
        // Five cases in one table: a valid known file, a known name with invalid content, a known
        // name in other letter case, a name matching no body, and a path that was never created.
        BodyFixture f;
        QVERIFY(f.connect());
        QTemporaryDir dir;
        const QStringList files{
            copyAs(dir, "attr_all.txt", "standard b01.txt"),
            copyAs(dir, "native_count_letters.txt", "standard b02.txt"),
            copyAs(dir, "load_mixed.txt", "Standard B03.txt"),
            copyAs(dir, "script_plain.txt", "xyz.txt"),
            dir.filePath("gone.txt"),
        };
        BodyLoadDlg dlg;
        dlg.setIOManager(f.io.get());
        dlg.setBackendVersions(&f.versions);
        // Ids are trimmed, and empty or blank ones are dropped, as knownBodies shows: three ids
        // from five calls.
        for (const char *id : {" standard b01 ", "standard b02", "standard b03", "", "   "})
            dlg.addFileName(id);
        QCOMPARE(dlg.knownBodies(), (QStringList{"standard b01", "standard b02", "standard b03"}));
        dlg.setBodyFiles(files);

        QStringList rows;
        QString path;
        bool loadEnabled = false;
        ResultShown first, second;
        ModalScript script;
        // The first step reads the table, then presses Load and Exit. Load opens one result dialog
        // per marked row, in table order: standard b01 gets Cancel, Standard B03 gets OK.
        script.then([&](QWidget *d) {
            path = d->findChild<QLineEdit *>("lineEdit_path")->text();
            loadEnabled = d->findChild<QPushButton *>("pushButton_load")->isEnabled();
            auto *table = d->findChild<QTableWidget *>("tableWidget");
            for (int r = 0; r < table->rowCount(); ++r) {
                QTableWidgetItem *a = table->item(r, 0);
                QTableWidgetItem *b = table->item(r, 1);
                // A row without a second item shows "-". Only the missing file gets such a row.
                QString row = a->text() + " | " + (b ? b->text() : "-");
                if (a->isSelected() && b && b->isSelected())
                    row += " [marked]";
                // Error rows are drawn in dark grey and are not marked for loading.
                if (a->foreground().color() == QColor(Qt::darkGray))
                    row += " [grey]";
                rows << row;
            }
            ModalScript::pressButton(d, "pushButton_load");
            ModalScript::pressButton(d, "pushButton_exit");
        });
        script.then(readResult(&first, "Cancel"));
        script.then(readResult(&second, "OK"));
        dlg.showFiles();

        // The path field shows the folder that holds the files.
        QCOMPARE(path, dir.path());
        QVERIFY(loadEnabled);
        QCOMPARE(rows, (QStringList{
            "standard b01.txt | My \"Pointer\" #1 (standard b01) [marked]",
            "standard b02.txt | error: no valid body calibration file [grey]",
            "Standard B03.txt | Standard B03 [marked]",
            "xyz.txt | error: body calibration file cannot be identified by its name [grey]",
            "gone.txt | -",
        }));
        // Only the missing file produces an event; invalid or unknown files show their error only
        // in the table.
        QCOMPARE(f.events.texts(), QStringList{"Error: Cannot open file " + files.last()});
        QCOMPARE(first.body, QStringLiteral("My \"Pointer\" #1 (standard b01)"));
        QCOMPARE(second.body, QStringLiteral("Standard B03"));
        // Only the accepted second file went out, under its name as written.
        QCOMPARE(setCommands(f.sim).first(), QStringLiteral("milvor2 set body target_type Standard B03 tt_std"));
        // The cancelled file must not have sent anything.
        for (const QString &c : f.sim.commands())
            QVERIFY2(!c.contains("standard b01"), qPrintable(c));
        QCOMPARE(dlg.lastLoadedBody(), QStringLiteral("Standard B03"));
        QVERIFY(script.unexpected().isEmpty());
    }

    // Every text shows whole with files of every kind in the table.
    void textsShownWhole()
    {
        BodyFixture f;
        QVERIFY(f.connect());
        QTemporaryDir dir;
        BodyLoadDlg dlg;
        dlg.setIOManager(f.io.get());
        dlg.setBackendVersions(&f.versions);
        for (const char *id : {"standard b01", "standard b02", "standard b03"})
            dlg.addFileName(id);
        dlg.setBodyFiles({copyAs(dir, "attr_all.txt", "standard b01.txt"),
                          copyAs(dir, "native_count_letters.txt", "standard b02.txt"),
                          copyAs(dir, "load_mixed.txt", "Standard B03.txt"), copyAs(dir, "script_plain.txt", "xyz.txt")});
        QStringList clipped;
        bool saved = false;
        ModalScript script;
        script.then([&](QWidget *d) {
            // clippedTexts collects texts that do not fit their widgets, which the test requires
            // to be empty.
            clipped = clippedTexts(d);
            saved = saveScreenshot(d, "bodyload");
            ModalScript::pressButton(d, "pushButton_exit");
        });
        dlg.showFiles();
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
        QVERIFY(saved);
    }

    // A file named after a known body but refused by the reader leaves no row to load, so Load
    // stays disabled.
    void noValidFileLeavesLoadDisabled()
    {
        BodyFixture f;
        QVERIFY(f.connect());
        QTemporaryDir dir;
        BodyLoadDlg dlg;
        dlg.setIOManager(f.io.get());
        dlg.setBackendVersions(&f.versions);
        dlg.addFileName("standard b01");
        dlg.setBodyFiles({copyAs(dir, "script_count3.txt", "standard b01.txt")});
        // Starts true so the check fails if the step never ran.
        bool loadEnabled = true;
        ModalScript script;
        script.then([&](QWidget *d) {
            loadEnabled = d->findChild<QPushButton *>("pushButton_load")->isEnabled();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        dlg.showFiles();
        QVERIFY(!loadEnabled);
        QVERIFY(f.sim.commands().isEmpty());
    }
};

MILVOR2_TEST_MAIN(TestBodyLoadDlg)
#include "tst_bodyloaddlg.moc"
