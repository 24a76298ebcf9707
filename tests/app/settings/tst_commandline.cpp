/*
 * Tests how the command line is normalised and parsed, how MAC texts are checked and normalised,
 * the help dialog, and how runCommandFile runs a command file. Each data-driven test pairs a _data
 * slot that adds rows with a slot that reads them through QFETCH. The command file tests each
 * build a Connection and connect it. They then write the file, call runCommandFile with the
 * connection's IOManager and compare three things: the returned count, the TCP commands the
 * simulated controller received, and the texts that reached the event display.
 */
#include "commandline.h"
#include "helpcommandline.h"
#include "modalanswerer.h"
#include "simconnection.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>

#include <memory>

// Command line options, the help dialog and the command file.
class TestCommandLine : public QObject
{
    Q_OBJECT

    // A connection to a simulated controller with the event display's
    // channel recorded.
    struct Connection : SimConnection
    {
        // Declared before file so that the folder exists when file's initialiser calls dir.path().
        // The command file is removed with the folder when the Connection goes away.
        QTemporaryDir dir;
        QString file = dir.path() + "/milvor2cmd.txt";

        // Writes the bytes exactly as given, with no line end added, and truncates any earlier
        // content. A failed open makes QVERIFY return from this helper only, but it still marks
        // the test as failed.
        void writeFile(const QByteArray &content)
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        // Keeps only what the simulator received over "tcp", in arrival order, so traffic on other
        // transports never shows up in the comparisons.
        QList<QByteArray> tcpCommands() const
        {
            QList<QByteArray> list;
            for (const ControllerSim::Received &r : sim.received())
                if (r.transport == "tcp")
                    list << r.text;
            return list;
        }
    };

private slots:
    // The rows expect case-exact permutations of -directstart, -host X, -wakeup [MAC] and -measure
    // in lists of two, three or five words to come out in that order. A list with an unknown word,
    // a word in another case, or six words is expected unchanged.
    void normalizesArguments_data()
    {
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("expected");

        QTest::newRow("measure first") << "-measure -directstart" << "-directstart -measure";
        QTest::newRow("wakeup first") << "-wakeup -directstart" << "-directstart -wakeup";
        QTest::newRow("exact case only") << "-Measure -directstart" << "-Measure -directstart";
        QTest::newRow("measure before host") << "-measure -host X" << "-host X -measure";
        QTest::newRow("three switches") << "-measure -wakeup -directstart" << "-directstart -wakeup -measure";
        QTest::newRow("three switches, measure second") << "-directstart -measure -wakeup"
                                                        << "-directstart -wakeup -measure";
        QTest::newRow("three switches in order") << "-directstart -wakeup -measure" << "-directstart -wakeup -measure";
        QTest::newRow("three words, other") << "-directstart -wakeup foo" << "-directstart -wakeup foo";
        QTest::newRow("wakeup before host") << "-wakeup M -host X" << "-host X -wakeup M";
        QTest::newRow("five, measure first") << "-measure -wakeup M -host X" << "-host X -wakeup M -measure";
        QTest::newRow("five, measure in the middle") << "-host X -measure -wakeup M" << "-host X -wakeup M -measure";
        QTest::newRow("five in order") << "-host X -wakeup M -measure" << "-host X -wakeup M -measure";
        QTest::newRow("five without value") << "-host X -wakeup -measure M" << "-host X -wakeup -measure -measure";
        QTest::newRow("six words") << "-host X -wakeup M -measure Y" << "-host X -wakeup M -measure Y";
    }

    // Splitting on single blanks means no word holds a blank; normalizeArguments rewrites the list
    // in place, and the joined result is compared.
    void normalizesArguments()
    {
        QFETCH(QString, words);
        QFETCH(QString, expected);
        QStringList list = words.split(' ');
        normalizeArguments(list);
        QCOMPARE(list.join(' '), expected);
    }

    // The rows expect the switches in any case, while the host value keeps its own case. -measure
    // counts only together with -directstart or -host. With -host, -wakeup counts only if it is
    // followed by a valid six-group MAC. Any help word wins over every other word.
    void parsesTheCommandLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // set options: d(irect) h(ost) m(easure) w(akeup) ?(help)
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("mac");

        QTest::newRow("empty") << "" << "" << "" << "";
        QTest::newRow("direct start") << "-directstart" << "d" << "" << "";
        QTest::newRow("direct start, any case") << "-DirectStart -Measure" << "dm" << "" << "";
        QTest::newRow("measure first") << "-measure -directstart" << "dm" << "" << "";
        QTest::newRow("direct wakeup") << "-wakeup -directstart" << "dw" << "" << "";
        QTest::newRow("direct wakeup foo") << "-directstart -wakeup foo" << "dw" << "" << "";
        QTest::newRow("direct wakeup measure") << "-measure -wakeup -directstart" << "dwm" << "" << "";
        QTest::newRow("direct other word") << "-directstart foo" << "d" << "" << "";
        QTest::newRow("host keeps its case") << "-Host CtrlA" << "h" << "CtrlA" << "";
        QTest::newRow("host without value") << "-host" << "h" << "" << "";
        // Two blanks give an empty word between -host and CtrlA, and that empty word is taken as
        // the host.
        QTest::newRow("host after two blanks") << "-host  CtrlA" << "h" << "" << "";
        QTest::newRow("host measure") << "-measure -host 10.0.0.5" << "hm" << "10.0.0.5" << "";
        QTest::newRow("host wakeup without MAC") << "-host X -wakeup" << "h" << "X" << "";
        QTest::newRow("host wakeup five groups") << "-host X -wakeup 11:22:33:44:55" << "h" << "X" << "";
        QTest::newRow("host wakeup MAC") << "-wakeup aa:BB:cc:dd:ee:ff -host X" << "hw" << "X" << "aa:BB:cc:dd:ee:ff";
        QTest::newRow("host wakeup MAC measure") << "-host X -wakeup 11-22-33-44-55-66 -measure" << "hwm" << "X"
                                                 << "11-22-33-44-55-66";
        QTest::newRow("host wakeup MAC measure, reordered") << "-measure -wakeup 00:11:22:33:44:55 -host X" << "hwm"
                                                            << "X" << "00:11:22:33:44:55";
        // Normalisation is case-exact, so -WAKEUP leaves the list unsorted; the rows then expect
        // no option at all, not even the host.
        QTest::newRow("not reordered in other case") << "-measure -WAKEUP 00:11:22:33:44:55 -host X" << "" << ""
                                                     << "";
        QTest::newRow("host wakeup bad MAC measure") << "-host X -wakeup zz:11:22:33:44:55 -measure" << "h" << "X"
                                                     << "";
        QTest::newRow("measure alone") << "-measure" << "" << "" << "";
        QTest::newRow("value first") << "CtrlA -host" << "" << "" << "";
        for (const char *word : {"-help", "-h", "-?", "/help", "/h", "/?", "-HELP"})
            QTest::newRow(word) << QString(word) << "?" << "" << "";
        QTest::newRow("help before other words") << "/? -host X" << "?" << "" << "";
    }

    // Builds one letter per set flag and sorts both that string and the expected one, so the
    // letter order in a row does not matter: "dm" and "md" compare equal.
    void parsesTheCommandLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(QString, host);
        QFETCH(QString, mac);

        const CommandLineOptions o = parseCommandLine(text);
        QString found;
        if (o.directStart)
            found += 'd';
        if (o.hostGiven)
            found += 'h';
        if (o.wakeup)
            found += 'w';
        if (o.measure)
            found += 'm';
        if (o.help)
            found += '?';
        std::sort(found.begin(), found.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(found, expected);
        QCOMPARE(o.host, host);
        QCOMPARE(o.wakeupMac, mac);
    }

    // Valid means six groups of two hex digits joined by one kind of separator. Normalisation is
    // checked apart from validity: the mixed-separator row expects colons although it is invalid,
    // while the five-group row with dashes expects no change. Letter case is never changed.
    void checksMacTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("normalized");

        QTest::newRow("colons") << "00:11:22:33:44:55" << true << "00:11:22:33:44:55";
        QTest::newRow("dashes, mixed case") << "aa-BB-cc-DD-ee-FF" << true << "aa:BB:cc:DD:ee:FF";
        QTest::newRow("five groups") << "00:11:22:33:44" << false << "00:11:22:33:44";
        QTest::newRow("five groups, dashes") << "00-11-22-33-44" << false << "00-11-22-33-44";
        QTest::newRow("one short group") << "0:11:22:33:44:55" << false << "0:11:22:33:44:55";
        QTest::newRow("no hex digit") << "00:11:22:33:44:5g" << false << "00:11:22:33:44:5g";
        QTest::newRow("sign in a group") << "+1:22:33:44:55:66" << false << "+1:22:33:44:55:66";
        QTest::newRow("blank in a group") << " 1:22:33:44:55:66" << false << " 1:22:33:44:55:66";
        QTest::newRow("mixed separators") << "00:11-22:33:44:55" << false << "00:11:22:33:44:55";
        QTest::newRow("trailing separator") << "00:11:22:33:44:55:" << false << "00:11:22:33:44:55:";
        QTest::newRow("no separator") << "001122334455" << false << "001122334455";
        QTest::newRow("empty") << "" << false << "";
    }

    // The same text is checked first and then normalised in place, so each row covers both
    // functions.
    void checksMacTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, normalized);
        QCOMPARE(isMacText(text), valid);
        normalizeMacText(text);
        QCOMPARE(text, normalized);
    }

    // Checks the form's object names and geometry, then checks that the rich-text label holds each
    // piece in the given order.
    void helpDialogListsTheOptionsAndCloses()
    {
        HelpCommandLine dialog;
        QCOMPARE(dialog.windowTitle(), QString("Milvor2 Command Line Help"));
        QCOMPARE(dialog.size(), QSize(808, 498));
        QVERIFY(dialog.isSizeGripEnabled());
        QVERIFY(dialog.findChild<QScrollArea *>("scrollArea"));
        QVERIFY(dialog.findChild<QWidget *>("scrollAreaWidgetContents"));
        QVERIFY(dialog.findChild<QLabel *>("label_2"));
        QVERIFY(dialog.findChild<QWidget *>("line"));
        auto *label = dialog.findChild<QLabel *>("label");
        QVERIFY(label);
        QVERIFY(label->wordWrap());
        QCOMPARE(label->textFormat(), Qt::RichText);
        auto *exit = dialog.findChild<QPushButton *>("pushButton_exit");
        QVERIFY(exit);
        QCOMPARE(exit->text(), QString("E&xit"));

        const QString text = label->text();
        QVERIFY(text.startsWith("<b>Milvor2 command line parameter:</b>"));
        int at = 0;
        // The angle brackets appear escaped because the label's text is rich text.
        for (const char *piece : {"-directstart\n\tConnect with the last used Controller \n\t(can be combined with -measure)",
                                  "-host &lt;", "\tConnect with given controller (by name or IP number) \n\t(can be combined with -measure)",
                                  "-measure\n\tAfter connecting, start measurement",
                                  "-wakeup\n\tWake up the last connected controller \n\t(can be combined with -directstart and -measure)",
                                  "-wakeup &lt;", "\tWake up controller with given MAC address \n\t(can be combined with -host and -measure)",
                                  "Examples:", "Milvor2 -directstart\n", "Milvor2 -directstart -wakeup -measure\n",
                                  "Milvor2 -host 192.168.0.10 -wakeup 00:11:22:33:44:55 -measure\n"}) {
            // Searching from the previous match makes each piece be found at or after the start of
            // the one before it. Because at is not moved past the match, two pieces could overlap.
            const int next = text.indexOf(QString(piece), at);
            QVERIFY2(next >= 0, piece);
            at = next;
        }
        // Counts every occurrence, not only the three examples checked above. Text that is added
        // or removed elsewhere changes this number even if the ordered pieces still match.
        QCOMPARE(text.count("Milvor2 -"), 12);

        // The answer has to be registered before exec(), because exec() blocks in the dialog's
        // modal loop until the exit button closes it. pending() of 0 shows that the queued click
        // was used.
        ModalAnswerer answerer;
        answerer.answer("pushButton_exit");
        dialog.exec();
        QCOMPARE(answerer.pending(), 0);
        QVERIFY(!dialog.isVisible());
    }

    // The file mixes lines that must run with lines that must not. Comment lines, the wrong case
    // of "Milvor2", a leading blank and a bare final "milvor2" are neither run nor announced. A
    // CRLF line arrives without its line end. printf-style text and a Latin-1 byte are sent
    // unchanged.
    void runsTheCommandFile()
    {
        Connection c;
        QVERIFY(c.connect());
        // Drops what connect() itself sent, so that only the file's commands are compared.
        c.sim.clearReceived();
        // 12 bytes of prefix plus 200 letters give a 212-byte line.
        const QByteArray longLine = "milvor2 set " + QByteArray(200, 'a');
        c.writeFile("milvor2 get system version\r\n"
                    "# milvor2 get system version\n"
                    "Milvor2 tracking start\n"
                    " milvor2 get system version\n"
                    "milvor2 set %n%n%s %x %d\n"
                    "milvor2 set label caf\xe9\n"
                    + longLine + "\n"
                    "milvor2");

        // Four lines are counted: the CRLF line, the %n line, the café line and the long line. The
        // long line is counted and announced but is not among the three TCP commands expected
        // below.
        QCOMPARE(runCommandFile(c.io.get(), c.file), 4);
        QCOMPARE(c.tcpCommands(), QList<QByteArray>({"milvor2 get system version", "milvor2 set %n%n%s %x %d",
                                                    "milvor2 set label caf\xe9"}));
        QCOMPARE(c.events.texts(),
                 QStringList({"Executing command file " + c.file,
                              "Executing command 'milvor2 get system version'",
                              "Executing command 'milvor2 set %n%n%s %x %d'",
                              QString::fromLatin1("Executing command 'milvor2 set label caf\xe9'"),
                              "Executing command '" + QString::fromLatin1(longLine) + "'"}));
        // Every announcement comes from sender "Milvor2" with type 1, including the one that names
        // the file.
        for (const RecordingReceiver::Message &m : c.events.messages()) {
            QCOMPARE(m.sender, QByteArray("Milvor2"));
            QCOMPARE(m.type, 1);
        }
    }

    // The file goes through the same IOManager as the connection, so starting tracking from it
    // must leave both the simulator ("mea") and the manager in measurement.
    void startsAMeasurementFromTheCommandFile()
    {
        Connection c;
        QVERIFY(c.connect());
        c.writeFile("milvor2 tracking start\n");
        QCOMPARE(runCommandFile(c.io.get(), c.file), 1);
        QVERIFY(c.tcpCommands().contains("milvor2 tracking start"));
        QCOMPARE(c.sim.status(), QString("mea"));
        QVERIFY(c.io->isMeasurementActive());
    }

    // The rows expect a file without a matching line to be announced and then reported, a missing
    // file to produce no event at all, and a folder at the file's path to be reported as
    // unopenable.
    void reportsAFileWithoutCommands_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QStringList>("events"); // %1 the file

        QTest::newRow("no matching line") << "comments" << QStringList({"Executing command file %1",
                                                                        "No milvor2 command found to execute"});
        QTest::newRow("missing file") << "missing" << QStringList();
        QTest::newRow("unopenable") << "folder" << QStringList("Cannot open file %1");
    }

    void reportsAFileWithoutCommands()
    {
        QFETCH(QString, situation);
        QFETCH(QStringList, events);

        Connection c;
        QVERIFY(c.connect());
        c.sim.clearReceived();
        // The uppercase MILVOR2 line does not match, so this file has comment, blank and
        // non-matching lines only. For "missing" nothing is created, so the path inside the
        // temporary folder does not exist.
        if (situation == "comments")
            c.writeFile("# nothing here\nMILVOR2 get system version\n\n");
        else if (situation == "folder")
            QVERIFY(QDir().mkpath(c.file));
        QCOMPARE(runCommandFile(c.io.get(), c.file), 0);
        // Fills in the file path, which is known only once the Connection exists.
        for (QString &e : events)
            e.replace("%1", c.file);
        QCOMPARE(c.events.texts(), events);
        QVERIFY(c.tcpCommands().isEmpty());
    }
};

MILVOR2_TEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
