/*
 * Checks BodyCalFile::writeBodyFile and BodySaveDlg against bodies installed into the simulated
 * controller. installAll puts in two body types and a mix of calibrated and uncalibrated bodies.
 * Writer tests compare the written bytes with golden files, the query order per protocol version,
 * the warnings, the single backup and failed writes. Dialog tests drive BodySaveDlg through
 * ModalScript and replace the file and folder choosers through BodyFileDialogs hooks. cleanup
 * clears those hooks after each test, so none carries into the next.
 */
#include "bodycalfile.h"
#include "bodyfiledialogs.h"
#include "bodysavedlg.h"
#include "bodytesthelpers.h"
#include "testmain.h"
#include "textfit.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

// The file writer against the simulated controller's bodies, and the save
// dialog that lists them and asks where to write.
class TestBodySaveDlg : public QObject
{
    Q_OBJECT

    static SimBodyMarker marker(double x, double y, double z)
    {
        // Only the position is set; the shape arrays keep their defaults.
        SimBodyMarker m;
        m.position[0] = x;
        m.position[1] = y;
        m.position[2] = z;
        return m;
    }
    static void setVector(double *v, double a, double b, double c, double d)
    {
        v[0] = a;
        v[1] = b;
        v[2] = c;
        v[3] = d;
    }

    // standard b01: tt_std with emissions
    static SimBody emissionBody()
    {
        SimBody b;
        b.number = 1;
        b.desc = "Pointer";
        b.markers = {marker(0, 0, 0), marker(100, 0, 0), marker(0, 50.5, -20.25)};
        setVector(b.markers[0].emission, 0, 0, 1, 45);
        setVector(b.markers[1].emission, 0, 0.6, 0.8, 30.5);
        setVector(b.markers[2].emission, 1, 0, 0, 60);
        return b;
    }
    // standard b02: 5DOF with cylinders, and emission data never to be written
    static SimBody cylinderBody()
    {
        SimBody b;
        b.number = 2;
        b.desc = "Head";
        b.targetType = "tt_5dof_cyl";
        b.minStereoMarkers = 3;
        b.markers = {marker(10, 0, 0), marker(-10, 0, 0), marker(0, 10, 0), marker(0, -10, 0)};
        for (int i = 0; i < 4; ++i) {
            // Markers 0 and 1 get cylinder (0, 0, 1, 3.5), and markers 2 and 3 get (0, 0, -1,
            // 2.25). Every marker also gets emission (1, 0, 0, 20), which
            // written_5dof_cylinder.txt must not contain.
            setVector(b.markers[i].cylinder, 0, 0, i < 2 ? 1 : -1, i < 2 ? 3.5 : 2.25);
            setVector(b.markers[i].emission, 1, 0, 0, 20);
        }
        return b;
    }
    // probekit b05: calibrated tip, residual not readable, description of quotes only
    static SimBody pointerBody()
    {
        SimBody b;
        b.type = "probekit";
        b.number = 5;
        // Two quote characters, so the description is empty once quotes are removed.
        b.desc = "\"\"";
        b.markers = {marker(1, 2, 3), marker(4, 5, 6), marker(7, 8, 9)};
        b.tipCalibrated = "yes";
        return b;
    }

    // Installs a standard type with 3 bodies and a probekit type with 5. Standard b03 and probekit
    // b01 to b04 are uncalibrated, which leaves standard b01, standard b02 and probekit b05 as the
    // calibrated bodies the dialog lists.
    static void installAll(BodyFixture &f)
    {
        setBodyTypes(f.sim, {{"standard", "Standard", 3}, {"probekit", "Probekit", 5}});
        setBody(f.sim, emissionBody());
        setBody(f.sim, cylinderBody());
        SimBody notCalibrated;
        notCalibrated.number = 3;
        notCalibrated.calibrated = false;
        setBody(f.sim, notCalibrated);
        for (int n = 1; n <= 4; ++n) {
            SimBody other;
            other.type = "probekit";
            other.number = n;
            other.calibrated = false;
            setBody(f.sim, other);
        }
        // Installed after the loop so probekit b05 gets the pointer data rather than an
        // uncalibrated default.
        setBody(f.sim, pointerBody());
    }

    // Records how often the save-file hook was asked and the caption, proposal and filter it was
    // given.
    struct SaveQuestion
    {
        int asked = 0;
        QString caption, proposal, filter;
        QString answer;
    };

    // Item texts in list order, each suffixed " [selected]" when selected.
    static QStringList listTexts(BodySaveDlg *dlg)
    {
        QStringList texts;
        auto *list = dlg->findChild<QListWidget *>("listWidget");
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text() + (list->item(i)->isSelected() ? " [selected]" : "");
        return texts;
    }
    static QPushButton *button(QWidget *dlg, const char *name) { return dlg->findChild<QPushButton *>(name); }
    // Names of the enabled buttons, in fixed order, cut after the first underscore
    // ("pushButton_selectAll" becomes "selectAll") and joined by spaces.
    static QString enabledButtons(QWidget *dlg)
    {
        QStringList on;
        for (const char *name : {"pushButton_selectAll", "pushButton_clearSelection", "pushButton_save", "pushButton_exit"})
            if (button(dlg, name)->isEnabled())
                on << QString(name).section('_', 1);
        return on.join(' ');
    }

    // Shared by all rows of writesTheFileText and by writerAsksInOrder. Each row writes a
    // different file name, so no earlier file exists and no .bak is expected.
    QTemporaryDir m_dir;

private slots:
    void cleanup()
    {
        // Empty functions remove the hooks a test installed, so a later test is not answered by a
        // lambda whose captures are gone.
        BodyFileDialogs::setSaveFileNameFunction({});
        BodyFileDialogs::setDirectoryFunction({});
    }

    void writesTheFileText_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("minor");
        QTest::addColumn<QString>("golden");
        // One row per kind of body. The 5DOF body is written once at minor 12 and once at 11, with
        // separate goldens.
        QTest::newRow("tt_std with emissions") << "standard b01" << 12 << "written_std_emission.txt";
        QTest::newRow("5dof cylinders") << "standard b02" << 12 << "written_5dof_cylinder.txt";
        QTest::newRow("5dof below 1.12") << "standard b02" << 11 << "written_5dof_old_protocol.txt";
        QTest::newRow("pointer, residual unreadable") << "probekit b05" << 12 << "written_probekit_tip.txt";
    }

    void writesTheFileText()
    {
        QFETCH(QString, id);
        QFETCH(int, minor);
        QFETCH(QString, golden);

        BodyFixture f;
        QVERIFY(f.connect());
        installAll(f);
        // The protocol is set after installAll, so the bodies are in place before the writer
        // queries them at the row's version.
        f.setProtocol(1, minor);

        const QString path = m_dir.filePath(golden);
        QVERIFY(BodyCalFile::writeBodyFile(f.io.get(), &f.versions, id, path));
        // Byte-for-byte comparison, so line endings and number formatting count too.
        QCOMPARE(fileBytes(path), fileBytes(testData(golden)));
        // No file existed at the path before this write, so no backup may be made.
        QVERIFY(!QFile::exists(path + ".bak"));
        QVERIFY(f.events.texts().isEmpty());
    }

    // At 1.12 the writer asks the target type and count, then every cylinder, then m01's emission
    // once before the per-marker loop asks each position and emission. At 1.11 it asks neither the
    // type nor any shape.
    void writerAsksInOrder_data()
    {
        QTest::addColumn<int>("minor");
        QTest::addColumn<QStringList>("commands");
        QTest::newRow("1.12") << 12 << QStringList{
            "milvor2 get body target_type standard b01",
            "milvor2 get body number_of_marker standard b01",
            "milvor2 get body marker_cylinder standard b01 m01",
            "milvor2 get body marker_cylinder standard b01 m02",
            "milvor2 get body marker_cylinder standard b01 m03",
            "milvor2 get body marker_emission standard b01 m01",
            "milvor2 get body marker standard b01 m01",
            "milvor2 get body marker_emission standard b01 m01",
            "milvor2 get body marker standard b01 m02",
            "milvor2 get body marker_emission standard b01 m02",
            "milvor2 get body marker standard b01 m03",
            "milvor2 get body marker_emission standard b01 m03",
            "milvor2 get body desc standard b01",
            "milvor2 get body min_number_of_stereo_markers standard b01",
        };
        QTest::newRow("1.11") << 11 << QStringList{
            "milvor2 get body number_of_marker standard b01",
            "milvor2 get body marker standard b01 m01",
            "milvor2 get body marker standard b01 m02",
            "milvor2 get body marker standard b01 m03",
            "milvor2 get body desc standard b01",
            "milvor2 get body min_number_of_stereo_markers standard b01",
        };
    }

    void writerAsksInOrder()
    {
        QFETCH(int, minor);
        QFETCH(QStringList, commands);
        BodyFixture f;
        QVERIFY(f.connect());
        installAll(f);
        f.setProtocol(1, minor);
        QVERIFY(BodyCalFile::writeBodyFile(f.io.get(), &f.versions, "standard b01", m_dir.filePath("order.txt")));
        // The full command list is compared, so an extra, missing or reordered query fails.
        QCOMPARE(f.sim.commands(), commands);
    }

    void failedShapeQueriesWarn()
    {
        BodyFixture f;
        QVERIFY(f.connect());
        installAll(f);
        // Shape queries answered with errors must only warn; the file is still written.
        f.sim.overrideReply("milvor2 get body marker_cylinder", "milvor2 err -2 \"unknown parameter\"");
        f.sim.overrideReply("milvor2 get body marker_emission", "milvor2 err -2 \"unknown parameter\"");
        const QString path = m_dir.filePath("warned.txt");
        QVERIFY(BodyCalFile::writeBodyFile(f.io.get(), &f.versions, "standard b01", path));
        // One warning per kind of shape, not one per marker, although three markers were queried.
        QCOMPARE(f.events.texts(), (QStringList{"Warning: Unable to get cylinder informations",
                                                "Warning: Unable to get emissions"}));
        // Layout without shapes: the count, one line per position with three decimals, a blank
        // line, then the "# Description" heading and the text.
        QCOMPARE(fileBytes(path), QByteArray("3\n0.000 0.000 0.000\n100.000 0.000 0.000\n0.000 50.500 -20.250\n"
                                             "\n# Description\nPointer\n"));
    }

    // One backup: the file before the last save. The new text replaces the
    // file, it is never appended.
    void saveKeepsOneBackup()
    {
        // Three saves to one path. The first leaves no backup, the second turns the first text
        // into .bak, and the third replaces .bak with the second text. Only the file and one
        // backup remain.
        BodyFixture f;
        QVERIFY(f.connect());
        installAll(f);
        const QString path = m_dir.filePath("standard b01.txt");
        QFile::remove(path);
        QFile::remove(path + ".bak");

        QVERIFY(BodyCalFile::writeBodyFile(f.io.get(), &f.versions, "standard b01", path));
        const QByteArray first = fileBytes(path);
        // The description is set quoted, as the controller replies; the file holds it without
        // quotes.
        f.sim.setParameter("body desc standard b01", "\"Second\"");
        QVERIFY(BodyCalFile::writeBodyFile(f.io.get(), &f.versions, "standard b01", path));
        const QByteArray second = fileBytes(path);
        QVERIFY(second.endsWith("# Description\nSecond\n"));
        QVERIFY(second.startsWith("3\n"));
        // One heading shows the new text replaced the file rather than being added to it.
        QCOMPARE(second.count("# Description"), 1);
        QCOMPARE(fileBytes(path + ".bak"), first);

        f.sim.setParameter("body desc standard b01", "\"Third\"");
        QVERIFY(BodyCalFile::writeBodyFile(f.io.get(), &f.versions, "standard b01", path));
        QVERIFY(fileBytes(path).endsWith("# Description\nThird\n"));
        QCOMPARE(fileBytes(path + ".bak"), second);
        QCOMPARE(QDir(m_dir.path()).entryList({"standard b01.txt*"}, QDir::Files),
                 (QStringList{"standard b01.txt", "standard b01.txt.bak"}));
    }

    // A write that cannot finish leaves the previous file as it was and says so.
    void failedWritesLeaveThePreviousFile_data()
    {
        // folder writes into a subfolder that does not exist; backup puts a non-empty folder where
        // the .bak must go; count31 and countNegative make the controller report marker counts the
        // writer refuses.
        QTest::addColumn<QString>("fault");
        QTest::newRow("folder missing") << "folder";
        QTest::newRow("backup cannot be replaced") << "backup";
        QTest::newRow("31 markers reported") << "count31";
        QTest::newRow("negative count reported") << "countNegative";
    }

    void failedWritesLeaveThePreviousFile()
    {
        QFETCH(QString, fault);
        BodyFixture f;
        QVERIFY(f.connect());
        installAll(f);
        QTemporaryDir dir;
        QString path = dir.filePath("standard b01.txt");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old text\n");
        old.close();

        // In this case the old file sits one level above the target, so it must simply stay
        // untouched.
        if (fault == "folder")
            path = dir.filePath("missing/standard b01.txt");
        if (fault == "backup") {
            QVERIFY(QDir().mkpath(path + ".bak/inside"));
        }
        if (fault == "count31")
            f.sim.setParameter("body number_of_marker standard b01", "31");
        if (fault == "countNegative")
            f.sim.setParameter("body number_of_marker standard b01", "-1");

        QVERIFY(!BodyCalFile::writeBodyFile(f.io.get(), &f.versions, "standard b01", path));
        // In every case the previous text is still there, byte for byte.
        QCOMPARE(fileBytes(dir.filePath("standard b01.txt")), QByteArray("old text\n"));
        QVERIFY(!QFile::exists(dir.filePath("missing")));
        // Nothing but the old file (and the blocking folder) is left behind.
        QStringList expected{"standard b01.txt"};
        if (fault == "backup")
            expected << "standard b01.txt.bak";
        // Hidden is included so a hidden temporary file left behind by the writer would also show
        // up.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), expected);
    }

    // Lists only calibrated bodies, preselects by label, and checks how the buttons follow the
    // selection.
    void listsCalibratedBodies()
    {
        BodyFixture f;
        QVERIFY(f.connect());
        installAll(f);
        BodySaveDlg dlg;
        dlg.setIOManager(f.io.get());
        dlg.setBackendVersions(&f.versions);
        // Preselection is by visible label text, not by id.
        dlg.setSelectedLabel("Head (Standard 02)");

        QStringList texts;
        QString enabledAtOpen, currentText, enabledAfterClear, enabledAfterSelectAll;
        QStringList ids;
        bool errorShown = true;
        ModalScript script;
        script.then([&](QWidget *w) {
            auto *d = qobject_cast<BodySaveDlg *>(w);
            auto *list = d->findChild<QListWidget *>("listWidget");
            texts = listTexts(d);
            ids = d->bodyIds();
            currentText = list->currentItem() ? list->currentItem()->text() : QString();
            enabledAtOpen = enabledButtons(d);
            errorShown = d->findChild<QLabel *>("label_error")->isVisible();
            QTest::mouseClick(button(d, "pushButton_clearSelection"), Qt::LeftButton);
            enabledAfterClear = enabledButtons(d);
            QTest::mouseClick(button(d, "pushButton_selectAll"), Qt::LeftButton);
            enabledAfterSelectAll = enabledButtons(d);
            QTest::keyClick(d, Qt::Key_Escape);
        });
        dlg.showBodies();

        // Only the first ten commands are checked: the type count, the first type and its
        // description, the body count, then desc and calibrated for each standard body in turn.
        QCOMPARE(f.sim.commands().mid(0, 10), (QStringList{
            "milvor2 get body number_of_types",
            "milvor2 get body type t01",
            "milvor2 get body type_desc standard",
            "milvor2 get body number_of_bodies standard",
            "milvor2 get body desc standard b01",
            "milvor2 get body calibrated standard b01",
            "milvor2 get body desc standard b02",
            "milvor2 get body calibrated standard b02",
            "milvor2 get body desc standard b03",
            "milvor2 get body calibrated standard b03",
        }));
        // The probekit body's quote-only description leaves a label of just the type description
        // and number.
        QCOMPARE(texts, (QStringList{"Pointer (Standard 01)", "Head (Standard 02) [selected]", "Probekit 05"}));
        QCOMPARE(ids, (QStringList{"standard b01", "standard b02", "probekit b05"}));
        QCOMPARE(currentText, QStringLiteral("Head (Standard 02)"));
        QVERIFY(!errorShown);
        QCOMPARE(enabledAtOpen, QStringLiteral("selectAll clearSelection save exit"));
        // With nothing selected only Select all and Exit stay enabled; once all are selected,
        // Select all turns off.
        QCOMPARE(enabledAfterClear, QStringLiteral("selectAll exit"));
        QCOMPARE(enabledAfterSelectAll, QStringLiteral("clearSelection save exit"));
        // Escape closed the dialog the way Exit does: the list is gone.
        QVERIFY(dlg.bodyIds().isEmpty());
        QCOMPARE(dlg.findChild<QListWidget *>("listWidget")->count(), 0);
        QVERIFY(script.unexpected().isEmpty());
    }

    void typeFilterAndNoCalibratedBody()
    {
        BodyFixture f;
        QVERIFY(f.connect());
        installAll(f);
        // With the only probekit body marked uncalibrated, the filter leaves nothing to list.
        f.sim.setParameter("body calibrated probekit b05", "no");
        BodySaveDlg dlg;
        dlg.setIOManager(f.io.get());
        dlg.setBackendVersions(&f.versions);
        dlg.setTypeFilter("probekit");

        QString error, enabled;
        bool listEnabled = true, labelEnabled = true;
        int count = -1;
        ModalScript script;
        script.then([&](QWidget *d) {
            auto *label = d->findChild<QLabel *>("label_error");
            error = label->isVisible() ? label->text() : QString();
            enabled = enabledButtons(d);
            listEnabled = d->findChild<QListWidget *>("listWidget")->isEnabled();
            labelEnabled = d->findChild<QLabel *>("label_selectBodies")->isEnabled();
            count = d->findChild<QListWidget *>("listWidget")->count();
            ModalScript::pressButton(d, "pushButton_exit");
        });
        dlg.showBodies();
        // The filter keeps the dialog from querying the standard type at all, not only from
        // showing it.
        QVERIFY(!f.sim.commands().contains("milvor2 get body type_desc standard"));
        QVERIFY(!f.sim.commands().contains("milvor2 get body calibrated standard b01"));
        QCOMPARE(count, 0);
        // The notice is rich text in red; the list and its label are disabled and only Exit
        // remains.
        QCOMPARE(error, QStringLiteral("<b><font color=red>No calibrated body available!</font></b>"));
        QCOMPARE(enabled, QStringLiteral("exit"));
        QVERIFY(!listEnabled);
        QVERIFY(!labelEnabled);
    }

    // Every text shows whole, with calibrated bodies listed and with the
    // red notice when there is none.
    void textsShownWhole_data()
    {
        QTest::addColumn<bool>("calibrated");
        QTest::newRow("bodies listed") << true;
        QTest::newRow("no calibrated body") << false;
    }
    void textsShownWhole()
    {
        QFETCH(bool, calibrated);
        BodyFixture f;
        QVERIFY(f.connect());
        installAll(f);
        BodySaveDlg dlg;
        dlg.setIOManager(f.io.get());
        dlg.setBackendVersions(&f.versions);
        // The calibrated row preselects a body; the other row shows the empty, disabled dialog
        // with the red notice.
        if (calibrated) {
            dlg.setSelectedLabel("Head (Standard 02)");
        } else {
            f.sim.setParameter("body calibrated probekit b05", "no");
            dlg.setTypeFilter("probekit");
        }
        QStringList clipped;
        bool saved = false;
        ModalScript script;
        script.then([&](QWidget *d) {
            clipped = clippedTexts(d);
            saved = saveScreenshot(d, calibrated ? "bodysave" : "bodysave-none");
            ModalScript::pressButton(d, "pushButton_exit");
        });
        dlg.showBodies();
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
        QVERIFY(saved);
    }

    // The typed name ends up as the written path: ".txt" is appended when missing, an extension in
    // capitals is kept, and blanks around the name are trimmed.
    void savesOneBody_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension") << "sub/mybody" << "sub/mybody.txt";
        QTest::newRow("extension in capitals") << "sub/MYBODY.TXT" << "sub/MYBODY.TXT";
        QTest::newRow("blanks around") << "  sub/spaced.txt  " << "sub/spaced.txt";
    }

    void savesOneBody()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        BodyFixture f;
        QVERIFY(f.connect());
        installAll(f);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("sub"));
        // For the blanks row the blanks wrap the whole absolute path, so trimming has to happen on
        // the full answer the chooser returns.
        const QString answer = typed.startsWith(' ') ? "  " + dir.path() + "/" + typed.trimmed() + "  "
                                                     : dir.path() + "/" + typed;

        SaveQuestion question;
        BodyFileDialogs::setSaveFileNameFunction(
            [&](QWidget *, const QString &caption, const QString &proposal, const QString &filter) {
                ++question.asked;
                question.caption = caption;
                question.proposal = proposal;
                question.filter = filter;
                return answer;
            });

        BodySaveDlg dlg;
        dlg.setIOManager(f.io.get());
        dlg.setBackendVersions(&f.versions);
        // The proposal is built from this folder plus the body id and ".txt".
        dlg.setLastDirectory(dir.path());
        dlg.setSelectedLabel("Pointer (Standard 01)");
        ModalScript script;
        script.then([&](QWidget *d) {
            ModalScript::pressButton(d, "pushButton_save");
            ModalScript::pressButton(d, "pushButton_exit");
        });
        // The success box opens after Save and is answered by the second step.
        script.then(script.box("OK"));
        dlg.showBodies();

        QCOMPARE(question.asked, 1);
        QCOMPARE(question.caption, QStringLiteral("Save body calibration file"));
        QCOMPARE(question.proposal, dir.path() + "/standard b01.txt");
        QCOMPARE(question.filter, QStringLiteral("Body calibration files (*.txt)"));
        const QString path = dir.path() + "/" + written;
        QCOMPARE(fileBytes(path), fileBytes(testData("written_std_emission.txt")));
        QCOMPARE(script.boxes(), QStringList{"Save Body Calibration Files|Body calibration data successfully written to the file\n"
                                             + path});
        // The last folder follows the file that was written, the sub folder here, not the folder
        // that was proposed.
        QCOMPARE(dlg.lastDirectory(), dir.path() + "/sub");
        QVERIFY(script.unexpected().isEmpty());
    }

    // Ids become file names inside the chosen folder, whatever the
    // controller calls its body types.
    void savesSeveralBodiesIntoOneFolder()
    {
        BodyFixture f;
        QVERIFY(f.connect());
        installAll(f);
        // The types are replaced: standard now has 2 bodies, and a type name containing "../" is
        // added to check that ids cannot leave the chosen folder.
        setBodyTypes(f.sim, {{"standard", "Standard", 2}, {"../evil", "Evil", 1}});
        SimBody evil = pointerBody();
        evil.type = "../evil";
        evil.number = 1;
        evil.desc = "Evil";
        setBody(f.sim, evil);

        QTemporaryDir dir;
        const QString folder = dir.path() + "/out";
        QVERIFY(QDir().mkpath(folder));
        QString caption, start;
        BodyFileDialogs::setDirectoryFunction([&](QWidget *, const QString &c, const QString &s) {
            caption = c;
            start = s;
            return folder;
        });
        // With several bodies selected only the folder is asked for; this path would show up if
        // the file chooser were used.
        BodyFileDialogs::setSaveFileNameFunction([](QWidget *, const QString &, const QString &, const QString &) {
            return QStringLiteral("/never/asked.txt");
        });

        BodySaveDlg dlg;
        dlg.setIOManager(f.io.get());
        dlg.setBackendVersions(&f.versions);
        dlg.setLastDirectory(dir.path());
        ModalScript script;
        script.then([&](QWidget *d) {
            ModalScript::pressButton(d, "pushButton_selectAll");
            ModalScript::pressButton(d, "pushButton_save");
            ModalScript::pressButton(d, "pushButton_exit");
        });
        script.then(script.box("OK"));
        dlg.showBodies();

        QCOMPARE(caption, QStringLiteral("Select directory to save the body calibration files"));
        QCOMPARE(start, dir.path());
        // The dots and slashes of the type name become underscores, so "../evil b01" is written as
        // "___evil b01.txt" inside the folder.
        QCOMPARE(QDir(folder).entryList(QDir::Files), (QStringList{"___evil b01.txt", "standard b01.txt", "standard b02.txt"}));
        // Nothing was written next to the chosen folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"out"});
        QCOMPARE(fileBytes(folder + "/standard b02.txt"), fileBytes(testData("written_5dof_cylinder.txt")));
        QVERIFY(fileBytes(folder + "/___evil b01.txt").endsWith("\n# Description\nEvil\n"));
        QCOMPARE(script.boxes(), QStringList{"Save Body Calibration Files|Body calibration files successfully written to the directory\n"
                                             + folder});
        QCOMPARE(dlg.lastDirectory(), folder);
    }

    void failedSaveIsReportedNotPraised_data()
    {
        QTest::addColumn<bool>("several");
        QTest::newRow("one body") << false;
        QTest::newRow("several bodies") << true;
    }

    // Saving into a folder that does not exist must end in an error box, never a success box.
    void failedSaveIsReportedNotPraised()
    {
        QFETCH(bool, several);
        BodyFixture f;
        QVERIFY(f.connect());
        installAll(f);
        QTemporaryDir dir;
        const QString missing = dir.path() + "/missing";
        BodyFileDialogs::setSaveFileNameFunction([&](QWidget *, const QString &, const QString &, const QString &) {
            return missing + "/one.txt";
        });
        BodyFileDialogs::setDirectoryFunction([&](QWidget *, const QString &, const QString &) { return missing; });

        BodySaveDlg dlg;
        dlg.setIOManager(f.io.get());
        dlg.setBackendVersions(&f.versions);
        ModalScript script;
        script.then([&](QWidget *d) {
            // For one body the selection is cleared and only the first item, standard b01, is
            // selected again.
            ModalScript::pressButton(d, several ? "pushButton_selectAll" : "pushButton_clearSelection");
            if (!several)
                d->findChild<QListWidget *>("listWidget")->item(0)->setSelected(true);
            ModalScript::pressButton(d, "pushButton_save");
            ModalScript::pressButton(d, "pushButton_exit");
        });
        script.then(script.box("OK"));
        dlg.showBodies();

        QCOMPARE(script.boxes().size(), 1);
        const QString expected = several
            ? "Save Body Calibration Files|Error: Not all body calibration files could be written to the directory\n" + missing
            : "Save Body Calibration Files|Error: Body calibration data could not be written to the file\n" + missing + "/one.txt";
        QCOMPARE(script.boxes().first(), expected);
        const QStringList events = f.events.texts();
        // One event per body that failed: three when all three calibrated bodies are selected.
        QCOMPARE(events.size(), several ? 3 : 1);
        QCOMPARE(events.first(), "Error: Unable to write body calibration file " + missing
                                     + (several ? "/standard b01.txt" : "/one.txt"));
        // The writer never creates the missing folder.
        QVERIFY(!QFile::exists(missing));
    }

    // Save with no selection must neither ask for a path nor query the controller.
    void saveWithNothingSelectedDoesNothing()
    {
        BodyFixture f;
        QVERIFY(f.connect());
        installAll(f);
        int asked = 0;
        BodyFileDialogs::setSaveFileNameFunction([&](QWidget *, const QString &, const QString &, const QString &) {
            ++asked;
            return QString();
        });
        BodyFileDialogs::setDirectoryFunction([&](QWidget *, const QString &, const QString &) {
            ++asked;
            return QString();
        });
        BodySaveDlg dlg;
        dlg.setIOManager(f.io.get());
        dlg.setBackendVersions(&f.versions);
        int commandsBefore = -1, commandsAfter = -1;
        ModalScript script;
        script.then([&](QWidget *d) {
            // Commands are counted inside the step because listing the bodies has already sent
            // queries.
            commandsBefore = f.sim.commands().size();
            button(d, "pushButton_save")->click(); // enabled as the dialog opens
            commandsAfter = f.sim.commands().size();
            ModalScript::pressButton(d, "pushButton_exit");
        });
        dlg.showBodies();
        QCOMPARE(asked, 0);
        QCOMPARE(commandsAfter, commandsBefore);
        QVERIFY(script.unexpected().isEmpty());
    }
};

MILVOR2_TEST_MAIN(TestBodySaveDlg)
#include "tst_bodysavedlg.moc"
