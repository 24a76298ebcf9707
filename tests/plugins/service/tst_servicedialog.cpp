/*
 * Tests the service dialog, ServiceModuleDlg, against a simulated controller. Each DialogFixture
 * can first write a preferences file into a fixed folder under the test home. start() then builds
 * the dialog, waits for its start-up traffic and clears it. Each test opens the dialog modally
 * through ModalAnswerer steps, which set widgets found by object name and press its buttons. It
 * then compares the commands the simulator received, the receiver's state, the files on disk and
 * the message boxes shown. The constant lists hold the exact command sequences that the tests
 * expect for the unlock, start and stop of standard logging.
 */
#include "datareceiver.h"
#include "keptfiles.h"
#include "modalanswerer.h"
#include "preferencefile.h"
#include "servicefixture.h"
#include "servicemoduledlg.h"
#include "settingsdialogfixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>

// The service dialog against the simulated controller: what the operator
// sees, the exact commands that start and stop logging, the file checks and
// the preferences file.
namespace tst_servicedialog {

// Port handed to ServiceSimFixture for the simulated controller in every dialog test.
const quint16 DialogPort = 31172;

// Exactly what the dialog sends while it is built on a controller with protocol minor 5 or later;
// start() waits for this whole list before it clears it.
const QStringList DialogUnlockCommands = {"milvor2 set system log_output tcp", "milvor2 get system log_output_sender_port",
                                    "milvor2 set system log_output none"};
// Start of standard logging with only T201 ticked: output to tcp, ask for the sender port, set tcp
// again, then activate t201.
const QStringList StandardStart = {"milvor2 set system log_output tcp", "milvor2 get system log_output_sender_port",
                                   "milvor2 set system log_output tcp", "milvor2 set system log_active t201 yes"};
// Stop of standard logging: t201 off first, then output none. The standard-mode tests expect it on
// every opening, even when nothing was running.
const QStringList StandardStop = {"milvor2 set system log_active t201 no", "milvor2 set system log_output none"};

QString preferencesFolder()
{
    // The version in this path is the same string that the fixture passes to the dialog's
    // constructor.
    return TestSupport::homePath() + QStringLiteral("/.OXA/Milvor2/modules/service/v1.3.16/config");
}

QString preferencesFile()
{
    return preferencesFolder() + QStringLiteral("/service-preferences.xml");
}

struct DialogFixture : ServiceSimFixture<>
{
    // Its path replaces $DIR in the preferences text and is the home of every log file the tests
    // create; the folder goes away with the fixture.
    QTemporaryDir dir;
    QWidget window;
    // Parented to window, so it has to be deleted before window is.
    std::unique_ptr<ServiceModuleDlg> dialog;

    // preferences: the file's content before the dialog reads it; empty: none.
    explicit DialogFixture(const QByteArray &preferences = QByteArray()) : ServiceSimFixture<>(DialogPort)
    {
        // Removes both the file and its .bak so that nothing from an earlier test leaks in;
        // preferencesWrittenOnOk checks that the dialog creates the .bak itself.
        QFile::remove(preferencesFile());
        QFile::remove(preferencesFile() + QStringLiteral(".bak"));
        // With no content, no file is left, so the dialog starts from built-in values such as the
        // name homePath()/logging.txt.
        if (!preferences.isEmpty()) {
            // The folder is nested several levels under home and may not exist yet.
            QDir().mkpath(preferencesFolder());
            QFile f(preferencesFile());
            // The write copies the array before replacing $DIR, so the caller's content stays as
            // given; the path is put in the local file-name encoding.
            if (f.open(QIODevice::WriteOnly))
                f.write(QByteArray(preferences).replace("$DIR", QFile::encodeName(dir.path())));
        }
    }
    // Deletes the dialog first, while its parent window, the temporary folder and the simulator
    // base are still alive.
    ~DialogFixture() { dialog.reset(); }

    // Builds the dialog and waits for its start-up (firewall unlock and
    // preferences), then forgets the commands so far.
    bool start(int protocolMinor = 12)
    {
        // The protocol minor chosen for the simulated controller decides which start-up the dialog
        // runs below.
        if (!connect(protocolMinor))
            return false;
        // Stops the simulated log from sending lines by itself, so that log files can be compared
        // with the header alone.
        log->setAutomaticLines(false);
        dialog.reset(new ServiceModuleDlg(io.get(), &window, &versions, QStringLiteral("v1.3.16")));
        // Waits up to 5 s for exactly the unlock commands, in order; a different or longer list
        // fails start().
        if (protocolMinor >= 5 && !QTest::qWaitFor([this] { return sim.commands() == DialogUnlockCommands; }, 5000))
            return false;
        // Below minor 5 no unlock is sent, so it waits instead for anything to be reported in
        // texts().
        if (protocolMinor < 5 && !QTest::qWaitFor([this] { return !texts().isEmpty(); }, 5000))
            return false;
        // Each test's comparisons then count only what happens from its first opening of the
        // dialog.
        sim.clearReceived();
        events.clear();
        return true;
    }

    // Queues one step for the answerer to run once the modal shows, then runs the dialog; the
    // tests expect Accepted even when the step presses Cancel.
    int open(ModalAnswerer &answerer, const ModalAnswerer::Step &step)
    {
        answerer.then(step);
        return dialog->update_and_exec();
    }
};

// The log file as another program sees it while logging runs (nothing is
// flushed for the test).
QByteArray logFile(DialogFixture &, const QString &name)
{
    // Reads without flushing anything, which is why callers poll it with QTRY_COMPARE until the
    // receiver's writes appear.
    return readWholeFile(name);
}

void press(QWidget *modal, const char *button)
{
    // child<> looks the button up by object name inside the shown modal.
    child<QPushButton>(modal, button)->click();
}

}

class TestServiceDialog : public QObject
{
    Q_OBJECT

private slots:
    // Of the six LOG_TYPE entries, t5, T202 and the empty one are dropped; t201, t301 and t999 are
    // activated in the order written.
    void advancedModeStartsTheValidTypesInOrder()
    {
        // MAX_SIZE 5 is below the spin box's floor of 10, yet the receiver later reports 5 as its
        // maximum size.
        tst_servicedialog::DialogFixture f("<MILVOR><LOG_FILE NAME=\"$DIR/advanced.txt\" MAX_SIZE=\"5\" "
                                     "ADVANCED_LOG_TYPE=\"true\" LOG_TYPE=\"t201;t5;T202;t301;;t999\"/></MILVOR>");
        QVERIFY(f.start());
        ModalAnswerer answerer;
        bool advancedShown = false;
        QCOMPARE(f.open(answerer,
                        [&](QWidget *modal) {
                            // Advanced view: the free-text type line and the active box are shown,
                            // the T201 box is hidden, and the label carries the "l" shortcut.
                            advancedShown = child<QLineEdit>(modal, "lineEdit_logtype")->isVisible()
                                && child<QCheckBox>(modal, "checkBox_active")->isVisible()
                                && !child<QCheckBox>(modal, "checkBox_logTypeT201")->isVisible()
                                && child<QLabel>(modal, "label_logType")->text() == "&log type";
                            // In advanced mode this box, not the T201 box, turns logging on.
                            child<QCheckBox>(modal, "checkBox_active")->setChecked(true);
                            tst_servicedialog::press(modal, "pushButton_ok");
                        }),
                 int(QDialog::Accepted));
        QVERIFY(advancedShown);
        // Nothing was running: opening sent nothing.
        QCOMPARE(f.sim.commands(),
                 (QStringList{"milvor2 set system log_output tcp", "milvor2 get system log_output_sender_port",
                              "milvor2 set system log_output tcp", "milvor2 set system log_active t201 yes",
                              "milvor2 set system log_active t301 yes", "milvor2 set system log_active t999 yes"}));
        // logTypes() holds only the kept types.
        QCOMPARE(f.dialog->logTypes(), (QStringList{"t201", "t301", "t999"}));
        QVERIFY(f.dialog->receiver()->isRunning());
        QCOMPARE(f.dialog->receiver()->maxLogSize(), 5);
        QCOMPARE(f.dialog->receiver()->logFileName(), f.dir.path() + "/advanced.txt");
        // The receiver must have connected to the simulated log sender.
        QVERIFY(f.log->waitForConnection(0, 5000));
        QCOMPARE(f.texts(), QStringList());

        // Opening again stops every type; Cancel starts them again.
        f.sim.clearReceived();
        // Reopening while running stops logging; the Cancel step then restores it.
        QCOMPARE(f.open(answerer, [](QWidget *modal) { tst_servicedialog::press(modal, "pushButton_cancel"); }),
                 int(QDialog::Accepted));
        // Every kept type is stopped in order, then output is set to none, and the full start runs
        // again for the same three types.
        QCOMPARE(f.sim.commands(),
                 (QStringList{"milvor2 set system log_active t201 no", "milvor2 set system log_active t301 no",
                              "milvor2 set system log_active t999 no", "milvor2 set system log_output none",
                              "milvor2 set system log_output tcp", "milvor2 get system log_output_sender_port",
                              "milvor2 set system log_output tcp", "milvor2 set system log_active t201 yes",
                              "milvor2 set system log_active t301 yes", "milvor2 set system log_active t999 yes"}));
        QVERIFY(f.dialog->receiver()->isRunning());
    }

    // Both entries are rejected, so OK sends no command at all, not even the stop that standard
    // mode sends on opening.
    void advancedModeWithoutAValidTypeStartsNothing()
    {
        tst_servicedialog::DialogFixture f("<MILVOR><LOG_FILE NAME=\"$DIR/a.txt\" MAX_SIZE=\"200\" "
                                     "ADVANCED_LOG_TYPE=\"true\" LOG_TYPE=\"t5;T202\"/></MILVOR>");
        QVERIFY(f.start());
        ModalAnswerer answerer;
        QCOMPARE(f.open(answerer,
                        [](QWidget *modal) {
                            child<QCheckBox>(modal, "checkBox_active")->setChecked(true);
                            tst_servicedialog::press(modal, "pushButton_ok");
                        }),
                 int(QDialog::Accepted));
        // Not even the stop that standard mode sends on opening.
        QCOMPARE(f.sim.commands(), QStringList());
        QVERIFY(!f.dialog->receiver()->isRunning());
        QVERIFY(f.dialog->logTypes().isEmpty());
    }

    // A relative name is resolved against the current folder and cleaned: "sub/./log.txt" typed in
    // dir becomes dir/sub/log.txt.
    void standardModeTakesARelativeName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("absolute");
        QTest::newRow("folder and name") << "sub/./log.txt" << "sub/log.txt";
        QTest::newRow("bare name") << "log.txt" << "log.txt";
    }
    void standardModeTakesARelativeName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, absolute);
        tst_servicedialog::DialogFixture f;
        QVERIFY(f.start());
        // The sub folder has to exist, or the name would fail the folder check.
        QVERIFY(QDir(f.dir.path()).mkpath("sub"));
        const QString previous = QDir::currentPath();
        // The dialog resolves the typed name against the process's current folder. The previous
        // one is restored before any QCOMPARE can leave the test early.
        QVERIFY(QDir::setCurrent(f.dir.path()));
        ModalAnswerer answerer;
        QString defaultName;
        const int result = f.open(answerer, [&](QWidget *modal) {
            defaultName = child<QLineEdit>(modal, "lineEdit_filename")->text();
            child<QCheckBox>(modal, "checkBox_logTypeT201")->setChecked(true);
            child<QLineEdit>(modal, "lineEdit_filename")->setText(typed);
            tst_servicedialog::press(modal, "pushButton_ok");
        });
        QDir::setCurrent(previous);
        QCOMPARE(result, int(QDialog::Accepted));
        // Default name when there are no preferences.
        QCOMPARE(defaultName, TestSupport::homePath() + "/logging.txt");
        const QString expected = f.dir.path() + "/" + absolute;
        QCOMPARE(f.dialog->receiver()->logFileName(), expected);
        // Opening stopped standard logging, and OK then started it with T201 only.
        QCOMPARE(f.sim.commands(), tst_servicedialog::StandardStop + tst_servicedialog::StandardStart);
        QVERIFY(f.log->waitForConnection(0, 5000));
        // With automatic lines off, the new file holds just the simulated log's header.
        QTRY_COMPARE(tst_servicedialog::logFile(f, expected), SimServiceLog::defaultHeader());
        QCOMPARE(f.texts(), QStringList());
    }

    // $DIR is replaced in the test by the temporary folder; "/log.txt" has only the root as its
    // folder part and is refused like a missing folder.
    void unusableNamesKeepTheDialogOpen_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("box");
        QTest::newRow("missing folder") << "$DIR/missing/log.txt" << "Serivce Error|Directory or file name is invalid.";
        QTest::newRow("empty") << "" << "Serivce Error|Directory or file name is invalid.";
        QTest::newRow("no folder part") << "/log.txt" << "Serivce Error|Directory or file name is invalid.";
        // A folder standing where the file should be gives the permission message, which names the
        // containing folder rather than the file.
        QTest::newRow("not writable") << "$DIR/folder" << "Serivce Error|You do not have permission in $DIR.";
    }
    void unusableNamesKeepTheDialogOpen()
    {
        QFETCH(QString, name);
        QFETCH(QString, box);
        tst_servicedialog::DialogFixture f;
        QVERIFY(f.start());
        // A folder in the file's place cannot be opened for writing, not even by root.
        QVERIFY(QDir(f.dir.path()).mkpath("folder"));
        name.replace("$DIR", f.dir.path());
        box.replace("$DIR", f.dir.path());
        ModalAnswerer answerer;
        bool stayedOpen = false;
        // press() returns only after the error box, answered by the next queued step, has closed;
        // the dialog must still be visible then, and Cancel finally closes it.
        answerer.then([&](QWidget *modal) {
            child<QCheckBox>(modal, "checkBox_logTypeT201")->setChecked(true);
            child<QLineEdit>(modal, "lineEdit_filename")->setText(name);
            tst_servicedialog::press(modal, "pushButton_ok");
            stayedOpen = modal->isVisible();
            tst_servicedialog::press(modal, "pushButton_cancel");
        });
        answerer.then(answerer.box("OK"));
        QCOMPARE(f.dialog->update_and_exec(), int(QDialog::Accepted));
        // Each entry is the box's title and text, joined by '|'.
        QCOMPARE(answerer.boxes(), QStringList{box});
        QVERIFY(stayedOpen);
        QVERIFY(!f.dialog->receiver()->isRunning());
        // Stopped on opening; Cancel with nothing running before starts nothing.
        QCOMPARE(f.sim.commands(), tst_servicedialog::StandardStop);
        // The preferences were written before the check.
        QVERIFY(readWholeFile(tst_servicedialog::preferencesFile()).contains("LOG_FILE"));
    }

    // Yes: the old log replaces the older .bak and the new log holds only the header. No: new
    // entries are appended to the old log, and the older .bak is untouched.
    void anExistingLogFileAsks_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("backup");
        QTest::newRow("Yes starts a new file") << "Yes" << QByteArray() << QByteArray("old\n");
        QTest::newRow("No appends") << "No" << QByteArray("old\n") << QByteArray("older backup\n");
    }
    void anExistingLogFileAsks()
    {
        QFETCH(QString, answer);
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, backup);
        tst_servicedialog::DialogFixture f;
        QVERIFY(f.start());
        const QString name = f.dir.path() + "/log.txt";
        // Puts an existing log and an existing .bak in place before OK, so both answers show what
        // happens to each.
        for (const auto &content : {qMakePair(name, QByteArray("old\n")),
                                    qMakePair(name + ".bak", QByteArray("older backup\n"))}) {
            QFile out(content.first);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(content.second);
        }
        ModalAnswerer answerer;
        QString informative;
        answerer.then([&](QWidget *modal) {
            child<QCheckBox>(modal, "checkBox_logTypeT201")->setChecked(true);
            child<QLineEdit>(modal, "lineEdit_filename")->setText(name);
            tst_servicedialog::press(modal, "pushButton_ok");
        });
        answerer.then([&](QWidget *modal) {
            // The question must be a Warning box with Yes as its default button and no parent
            // widget.
            auto question = qobject_cast<QMessageBox *>(modal);
            QVERIFY(question);
            informative = question->informativeText();
            QCOMPARE(question->icon(), QMessageBox::Warning);
            QCOMPARE(question->defaultButton(), question->button(QMessageBox::Yes));
            QVERIFY(!question->parentWidget());
            // Answers with the row's button text through the answerer's box helper.
            answerer.box(answer)(modal);
        });
        QCOMPARE(f.dialog->update_and_exec(), int(QDialog::Accepted));
        QCOMPARE(answerer.boxes(),
                 QStringList{"Warning|The log file already exists.\nDo you want to overwrite the log file?"});
        QCOMPARE(informative, QStringLiteral("Select No the new entries will be appended to the file."));
        QVERIFY(f.log->waitForConnection(0, 5000));
        const QByteArray header = SimServiceLog::defaultHeader();
        // file is empty for Yes, so the log must then be just the header.
        QTRY_COMPARE(tst_servicedialog::logFile(f, name), file + header);
        QCOMPARE(readWholeFile(name + ".bak"), backup);
    }

    // On minor 4 the dialog still sends the standard stop on opening; on minor 0 it sends nothing.
    void oldControllers_data()
    {
        QTest::addColumn<int>("protocolMinor");
        QTest::addColumn<QStringList>("stopCommands");
        QTest::newRow("1.4: stops, inputs off") << 4 << tst_servicedialog::StandardStop;
        QTest::newRow("1.0: nothing sent") << 0 << QStringList();
    }
    void oldControllers()
    {
        QFETCH(int, protocolMinor);
        QFETCH(QStringList, stopCommands);
        tst_servicedialog::DialogFixture f;
        QVERIFY(f.start(protocolMinor));
        ModalAnswerer answerer;
        QStringList enabled;
        QString error;
        bool errorShown = false;
        QCOMPARE(f.open(answerer,
                        [&](QWidget *modal) {
                            // Collects every enabled, visible, named widget that is not a label;
                            // only Cancel may be among them.
                            for (QWidget *w : modal->findChildren<QWidget *>())
                                if (w->isEnabled() && w->isVisible() && !w->objectName().isEmpty()
                                    && !qobject_cast<QLabel *>(w))
                                    enabled << w->objectName();
                            error = child<QLabel>(modal, "label_error")->text();
                            errorShown = child<QLabel>(modal, "label_error")->isVisible();
                            tst_servicedialog::press(modal, "pushButton_cancel");
                        }),
                 int(QDialog::Accepted));
        // No input stays usable on these controllers.
        QCOMPARE(enabled, QStringList{"pushButton_cancel"});
        QCOMPARE(error, QStringLiteral("<b><font color=red>Logging of the Controller commands is not available!</font></b>"));
        QVERIFY(errorShown);
        QCOMPARE(f.sim.commands(), stopCommands);
    }

    // First, logging is started with first.txt and size 300 from the preferences.
    void cancelPutsBackTheOpeningValues()
    {
        tst_servicedialog::DialogFixture f("<MILVOR><LOG_FILE NAME=\"$DIR/first.txt\" MAX_SIZE=\"300\"/></MILVOR>");
        QVERIFY(f.start());
        // Logging on with the first values.
        ModalAnswerer answerer;
        // Turns logging on with T201 and the preferences' values.
        f.open(answerer, [](QWidget *modal) {
            child<QCheckBox>(modal, "checkBox_logTypeT201")->setChecked(true);
            tst_servicedialog::press(modal, "pushButton_ok");
        });
        QVERIFY(f.dialog->receiver()->isRunning());
        f.sim.clearReceived();

        // Changes the box, the name and the size, then cancels.
        f.open(answerer, [&](QWidget *modal) {
            child<QCheckBox>(modal, "checkBox_logTypeT201")->setChecked(false);
            child<QLineEdit>(modal, "lineEdit_filename")->setText(f.dir.path() + "/second.txt");
            child<QSpinBox>(modal, "spinBox_logFileSize")->setValue(40);
            tst_servicedialog::press(modal, "pushButton_cancel");
        });
        QCOMPARE(child<QCheckBox>(f.dialog.get(), "checkBox_logTypeT201")->isChecked(), true);
        QCOMPARE(child<QLineEdit>(f.dialog.get(), "lineEdit_filename")->text(), f.dir.path() + "/first.txt");
        QCOMPARE(child<QSpinBox>(f.dialog.get(), "spinBox_logFileSize")->value(), 300);
        QCOMPARE(f.dialog->receiver()->logFileName(), f.dir.path() + "/first.txt");
        // Cancel did not write the changed size 40 into the preferences.
        QVERIFY(readWholeFile(tst_servicedialog::preferencesFile()).contains("MAX_SIZE=\"300\""));
        // It was on: Cancel starts it again.
        QCOMPARE(f.sim.commands(), tst_servicedialog::StandardStop + tst_servicedialog::StandardStart);
        QVERIFY(f.dialog->receiver()->isRunning());

        // Escape runs the same; logging off before stays off.
        f.dialog->doStopProtocolling();
        child<QCheckBox>(f.dialog.get(), "checkBox_logTypeT201")->setChecked(false);
        f.sim.clearReceived();
        // Escape closes the dialog the way Cancel does, with the same result code.
        QCOMPARE(f.open(answerer, [](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); }),
                 int(QDialog::Accepted));
        QCOMPARE(f.sim.commands(), tst_servicedialog::StandardStop);
        QVERIFY(!f.dialog->receiver()->isRunning());
    }

    // ADVANCED_LOG_TYPE "True" with a capital T does not select advanced mode: the standard view
    // is shown below.
    void preferencesWrittenOnOk()
    {
        tst_servicedialog::DialogFixture f("<MILVOR><LOG_FILE NAME=\"$DIR/p.txt\" MAX_SIZE=\"5\" "
                                     "ADVANCED_LOG_TYPE=\"True\" LOG_TYPE=\"t301\"/></MILVOR>");
        QVERIFY(f.start());
        ModalAnswerer answerer;
        bool standard = false;
        int size = 0;
        f.open(answerer, [&](QWidget *modal) {
            // Standard view means the T201 box is shown and the free-text type line is hidden.
            standard = child<QCheckBox>(modal, "checkBox_logTypeT201")->isVisible()
                && !child<QLineEdit>(modal, "lineEdit_logtype")->isVisible();
            size = child<QSpinBox>(modal, "spinBox_logFileSize")->value();
            child<QCheckBox>(modal, "checkBox_logTypeT201")->setChecked(true);
            tst_servicedialog::press(modal, "pushButton_ok");
        });
        QVERIFY(standard);
        QCOMPARE(size, 5);
        // MAX_SIZE is in MB: 5 becomes 5 × 1048576 = 5242880 bytes.
        QCOMPARE(f.dialog->receiver()->maxLogBytes(), 5u * 1048576u);
        // The rewritten file keeps only NAME and MAX_SIZE; ADVANCED_LOG_TYPE and LOG_TYPE are
        // gone.
        const QByteArray expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MILVOR>\n    <LOG_FILE NAME=\""
            + QFile::encodeName(f.dir.path()) + "/p.txt\" MAX_SIZE=\"5\"/>\n</MILVOR>\n";
        QCOMPARE(readWholeFile(tst_servicedialog::preferencesFile()), expected);
        QVERIFY(QFile::exists(tst_servicedialog::preferencesFile() + ".bak"));
        // The well-formedness check runs only where xmllint is found on PATH.
        const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
        if (!xmllint.isEmpty())
            QCOMPARE(QProcess::execute(xmllint, {QStringLiteral("--noout"), tst_servicedialog::preferencesFile()}), 0);
    }

    // Rows: an unclosed LOG_FILE element; an otherwise valid file padded with
    // PreferenceFile::MaxBytes spaces; and the unclosed file again with every kept-aside name
    // occupied.
    void brokenPreferencesAreReported_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("namesTaken");
        const QByteArray malformed = "<MILVOR><LOG_FILE NAME=\"/x\" MAX_SIZE=\"5\"></MILVOR>";
        QTest::newRow("not well-formed") << malformed << false;
        QTest::newRow("too large") << "<MILVOR><LOG_FILE NAME=\"/x\" MAX_SIZE=\"5\"/>"
                                          + QByteArray(PreferenceFile::MaxBytes, ' ') + "</MILVOR>"
                                   << false;
        // No name is free to keep it under.
        QTest::newRow("cannot be kept") << malformed << true;
    }

    // Reported once, the dialog keeps its built-in values, and the refused
    // file outlives the writes of OK and the shutdown: kept aside, or left
    // where it is when it cannot be.
    void brokenPreferencesAreReported()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, namesTaken);
        const QString file = tst_servicedialog::preferencesFile();
        tst_servicedialog::DialogFixture f(content);
        // Earlier runs may have left kept files, so only the new ones are counted below.
        const QStringList keptBefore = keptFiles(file);
        // Occupies the kept-aside names only for the row that needs it; for the others the pointer
        // stays null.
        QScopedPointer<KeptNamesTaken> taken(namesTaken ? new KeptNamesTaken(file) : nullptr);
        QVERIFY(f.connect());
        // Built by hand instead of through start(), so that nothing is cleared before the reports
        // are read.
        f.dialog.reset(new ServiceModuleDlg(f.io.get(), &f.window, &f.versions, QStringLiteral("v1.3.16")));
        // The preferences' error is what counts here, once; anything else the
        // start-up reported (the firewall unlock comes first) shows in a failure.
        const QString prefix = "Error: Loading service preferences while parsing " + file + " ";
        // Only texts that begin with the escaped prefix count, so other start-up reports cannot
        // pass for the preferences error.
        const auto reported = [&] {
            return f.texts().filter(QRegularExpression("^" + QRegularExpression::escape(prefix)));
        };
        // Waits until at least one report arrives, then demands exactly one.
        QTRY_VERIFY2(reported().size() >= 1, qPrintable(f.texts().join('|')));
        QVERIFY2(reported().size() == 1, qPrintable(f.texts().join('|')));
        // Built-in values after a refused file: an empty name and size 200.
        QCOMPARE(child<QLineEdit>(f.dialog.get(), "lineEdit_filename")->text(), QString());
        QCOMPARE(child<QSpinBox>(f.dialog.get(), "spinBox_logFileSize")->value(), 200);

        QStringList kept = keptFiles(file);
        for (const QString &old : keptBefore)
            kept.removeAll(old);
        const QString message = reported().first();
        // One new kept file when a name is free, none when all are taken.
        QCOMPARE(kept.size(), namesTaken ? 0 : 1);
        const QString ending = namesTaken ? QString(". Using built-in values. The file cannot be kept aside, so the "
                                                    "preferences of this session are not saved")
                                          : ". Using built-in values. The file was kept as " + kept.first();
        QVERIFY2(message.endsWith(ending), qPrintable(message));

        ModalAnswerer answerer;
        f.open(answerer, [](QWidget *modal) { tst_servicedialog::press(modal, "pushButton_ok"); });
        // OK wrote preferences and shutdown ended logging; the refused content must still be on
        // disk after both.
        f.dialog->shutdownLogging();
        // With no name free, the refused file stays in place unchanged; otherwise its kept copy
        // holds the original bytes.
        if (namesTaken)
            QVERIFY(readWholeFile(file) == content);
        else
            QVERIFY(readWholeFile(kept.first()) == content);
    }

    // A size below 10 only marks the range label red while it is being typed; ending the edit
    // raises the value to 10 and restores the plain label.
    void aSizeBelowTenBecomesTen()
    {
        tst_servicedialog::DialogFixture f;
        QVERIFY(f.start());
        ModalAnswerer answerer;
        QString whileFive;
        int after = 0;
        QString rangeAfter;
        f.open(answerer, [&](QWidget *modal) {
            auto spin = child<QSpinBox>(modal, "spinBox_logFileSize");
            spin->setFocus();
            spin->selectAll();
            // Replaces the selected value with 5.
            QTest::keyClicks(spin, "5");
            whileFive = child<QLabel>(modal, "label_size_mb")->text();
            // Leaving the field ends the edit.
            child<QLineEdit>(modal, "lineEdit_filename")->setFocus();
            // Sends the edit's end signal by hand when the focus change had no effect, with 5
            // still in the box.
            if (spin->value() == 5)
                emit spin->editingFinished(); // no focus change without an active window
            after = spin->value();
            rangeAfter = child<QLabel>(modal, "label_size_mb")->text();
            tst_servicedialog::press(modal, "pushButton_cancel");
        });
        // Red range label while the value is below 10.
        QCOMPARE(whileFive, QStringLiteral("<b><font color=red>[10..3072 MB]</font></b>"));
        QCOMPARE(after, 10);
        QCOMPARE(rangeAfter, QStringLiteral("[10..3072 MB]"));
    }
};

MILVOR2_TEST_MAIN(TestServiceDialog)
#include "tst_servicedialog.moc"
