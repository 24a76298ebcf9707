// The report as a whole: where it goes, what it refuses, the order of its
// sections against a fixture controller, its line writer and its bus
// receiver.

#include "hardwarelabel.h"
#include "modalanswerer.h"
#include "reportfixture.h"
#include "simareas.h"

#include <QDir>
#include <QTextCodec>

// Qt Test case whose private slots each run as one test; most build their own ReportFixture and
// call start() first, so no test sees files, commands or boxes left by another.
class TestReportWriter : public QObject
{
    Q_OBJECT

private slots:
    // With an empty path, writeReport must return before any check: the answerer would answer
    // every box with OK, so no box being seen, no command reaching the simulator and no file all
    // show that nothing was done.
    void emptyPathWritesAndSendsNothing()
    {
        ReportFixture f;
        QVERIFY(f.start());
        ModalAnswerer answerer;
        answerer.answerAlways("OK");
        f.report->writeReport(QString(), true, true);
        QVERIFY(!QFile::exists(f.path()));
        QVERIFY(f.sim->commands().isEmpty());
        QVERIFY(answerer.seenTitles().isEmpty());
    }

    // The folder under the fixture's directory is never created, so the report cannot be opened;
    // exactly one "Log Settings" box is expected and no command is sent, which shows the write
    // check comes before any controller query.
    void unwritableFolderWarnsAndAsksNothing()
    {
        ReportFixture f;
        QVERIFY(f.start());
        ModalAnswerer answerer;
        answerer.answer("OK");
        // The missing-folder part makes opening fail; the file itself is never created either.
        const QString path = f.dir.filePath("missing-folder/report.txt");
        f.report->writeReport(path, true, false);
        QCOMPARE(answerer.seenTitles(), QStringList{"Log Settings"});
        QCOMPARE(answerer.seenTexts(),
                 QStringList{"You don't have the rights to write to this location.\n Please choose another location."});
        QVERIFY(f.sim->commands().isEmpty());
        QVERIFY(!QFile::exists(path));
    }

    // With removeExisting false the second report lands after the first, so the file must hold
    // exactly two copies of the same lines.
    void secondReportIsAppended()
    {
        ReportFixture f;
        QVERIFY(f.start());
        f.report->writeReport(f.path(), false, false);
        const QStringList once = f.lines();
        // More than 50 lines keeps the later comparison from passing trivially on an empty or
        // near-empty report.
        QVERIFY(once.size() > 50);
        f.report->writeReport(f.path(), false, false);
        QCOMPARE(f.lines(), once + once);
    }

    // With removeExisting true the old content is gone, the heading becomes the first line, and
    // the single success box ends with the report's path.
    void removeExistingReplacesTheFileAndTheBoxNamesIt()
    {
        ReportFixture f;
        QVERIFY(f.start());
        {
            QFile old(f.path());
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("an older report\n");
        }
        ModalAnswerer answerer;
        answerer.answer("OK");
        f.report->writeReport(f.path(), true, true);
        const QStringList lines = f.lines();
        QCOMPARE(lines.value(0), QString("Export Controller configuration"));
        QVERIFY(!lines.contains("an older report"));
        QCOMPARE(answerer.seenTitles(), QStringList{"Log Settings"});
        QCOMPARE(answerer.seenTexts(), QStringList{"Informations successfully written to the file\n" + f.path()});
    }

    // The whole report against the "full" fixture controller, compared with
    // a golden file written from what each section must show. At 1.11 every
    // gate of 1.12 and later closes; 1.12 without a patch level opens them.
    void wholeReportMatchesGoldenFile_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("golden");
        QTest::addColumn<QByteArray>("end");   // the last section's last lines
        // Each row's end bytes must close the file: at 1.21 the tracking frequency line and a
        // blank line, at 1.11 the inertial section's too-old notice and a blank line.
        QTest::newRow("1.21") << "v1.21" << "full-1.21.txt" << QByteArray("\nTracking frequency: 60\n\n");
        QTest::newRow("1.11") << "v1.11" << "full-1.11.txt"
                              << QByteArray("[Inertial settings]\nVersion of Controller is too old.\n\n");
    }
    void wholeReportMatchesGoldenFile()
    {
        QFETCH(QString, protocol);
        QFETCH(QString, golden);
        QFETCH(QByteArray, end);
        ReportFixture f("full", protocol);
        QVERIFY(f.start());
        // Sends the start-up bus messages first, so the version lines in the golden file have
        // values.
        f.sendStartupMessages();
        f.report->writeReport(f.path(), false, false);
        // The report contains its own path, so the golden file holds a placeholder that is
        // replaced with this run's path before comparing.
        const QStringList expected = goldenLines(golden).replaceInStrings("@REPORT_PATH@", f.path());
        COMPARE_LINES(f.lines(), expected);
        // Both flags are false, so the whole report must be written without raising any box.
        QVERIFY(f.boxes.boxes().isEmpty());
        QVERIFY(f.bytes().endsWith(end));
        // Lines must end with a bare newline; a carriage return anywhere would break the
        // byte-level end check and the golden comparison.
        QVERIFY(!f.bytes().contains('\r'));
    }

    // A protocol of 1.12 with patch -1 (no patch level) still opens the 1.12 gates: the target
    // library column, the motherboard row and the custom calibration check.
    void protocol112WithoutPatchPassesItsGates()
    {
        ReportFixture f("full", "v1.12");
        QCOMPARE(f.versions.protocolVersion, VersionTriple(1, 12, -1));
        QVERIFY(f.start());
        f.report->writeReport(f.path(), false, false);
        const QStringList lines = f.lines();
        QVERIFY(lines.contains(" B01 |                               Pointer |          4 | Target Library: T7"));
        QVERIFY(lines.contains("Motherboard                   | Neutral Board X200"));
        QVERIFY(f.sim->commands().contains("milvor2 targetlib check_custom_calibration"));
        // Gates above 1.12 stay closed.
        QVERIFY(lines.contains("Network      : DHCP"));
        QVERIFY(!f.gets().contains("system ethernet_ip"));
        QVERIFY(!f.gets().contains("system update_date"));
    }

    // controller-sim with every area answers each query of a report.
    void simulatorProgramAnswersAWholeReport()
    {
        // The fixture's simulator is replaced by a fresh ControllerSim with every area installed,
        // and the protocol is taken from the simulator's own parameter so the report's gates match
        // what the simulator answers.
        ReportFixture f;
        f.sim.reset(new ControllerSim);
        installAllAreas(*f.sim);
        f.setProtocol(f.sim->parameter("system protocol_version"));
        QVERIFY(f.start());
        f.report->writeReport(f.path(), false, false);
        // Prints the text of any box before the check below, so a failing run shows which query
        // went wrong.
        for (const RecordingBoxProvider::Box &box : f.boxes.boxes())
            qWarning("%s", qPrintable(box.text));
        QVERIFY(f.boxes.boxes().isEmpty());
        QVERIFY(f.lines().contains("Controller   : tracker-sim, S/N 10427, v2.14.1"));
        QVERIFY(f.lines().contains("gpu_name                      | X"));
    }

    // Controller texts are Latin-1; the file is in the locale's encoding,
    // and so is the file's own name in its header.
    void textsAreWrittenInTheLocalesEncoding_data()
    {
        QTest::addColumn<QByteArray>("codec");
        QTest::addColumn<QByteArray>("controller");
        QTest::addColumn<QByteArray>("fileName");   // empty: a Latin-1 name cannot hold it
        QTest::newRow("Latin-1 locale") << QByteArray("ISO-8859-1") << QByteArray("r\xe4um-\xb5")
                                        << QByteArray();
        QTest::newRow("UTF-8 locale") << QByteArray("UTF-8") << QByteArray("r\xc3\xa4um-\xc2\xb5")
                                      << QByteArray("\xc5\x81\xc3\xb3" "d\xc5\xba");
    }
    void textsAreWrittenInTheLocalesEncoding()
    {
        QFETCH(QByteArray, codec);
        QFETCH(QByteArray, controller);
        QFETCH(QByteArray, fileName);
        // Each row changes the locale's codec; the report's bytes must then be the controller's
        // text re-encoded in that codec.
        QTextCodec::setCodecForLocale(QTextCodec::codecForName(codec));
        ReportFixture f;
        f.sim->setParameter("system hostname", QString::fromLatin1("r\xe4um-\xb5"));
        QVERIFY(f.start());
        // Only the overview section is written here, and it must produce four lines.
        const QStringList lines = f.section([](ExportConfiguration &r) {
            QString type;
            r.writeOverviewLines(&type);
        });
        const QByteArray overview = f.bytes();
        const QString name = QString::fromUtf8("\xc5\x81\xc3\xb3" "d\xc5\xba");
        // The report is pointed at a file whose name needs characters beyond Latin-1; the header
        // line written into it repeats that name.
        f.report->setReportPath(f.dir.filePath(name + ".txt"));
        f.report->appendLine(QStringLiteral("File name      : ") + name);
        QFile named(f.dir.filePath(name + ".txt"));
        const bool opened = named.open(QIODevice::ReadOnly);
        const QByteArray header = named.readAll();
        // The codec is reset before any check, because a failing QVERIFY returns at once and would
        // leave the changed codec for the following tests.
        QTextCodec::setCodecForLocale(nullptr);
        QVERIFY(overview.startsWith("Controller   : " + controller + ", S/N 10427, v2.14.1\n"));
        QCOMPARE(lines.size(), 4);
        // In the Latin-1 row the name cannot be encoded, so neither the open nor the header
        // content is checked there.
        if (!fileName.isEmpty()) {
            QVERIFY(opened);
            QCOMPARE(header, "File name      : " + fileName + "\n");
        }
    }

    void appendLineWritesOneLineAndRecordsFailures()
    {
        ReportFixture f;
        QVERIFY(f.start());
        f.report->appendLine("first");
        // An empty string still writes one empty line, as the expected bytes show.
        f.report->appendLine(QString());
        f.report->appendLine("third");
        QCOMPARE(f.bytes(), QByteArray("first\n\nthird\n"));
        QVERIFY(!f.report->appendFailed());

        // Pointing at a folder that does not exist makes the next append fail; "lost" never
        // reaches any file.
        f.report->setReportPath(f.dir.filePath("missing-folder/report.txt"));
        f.report->appendLine("lost");
        QVERIFY(f.report->appendFailed());
        f.report->setReportPath(f.path());
        f.report->appendLine("fourth");
        // The failure flag is sticky: "fourth" is written to the good path, yet the flag stays set
        // until resetAppendFailed is called.
        QVERIFY(f.report->appendFailed());      // until the caller resets it
        f.report->resetAppendFailed();
        QVERIFY(!f.report->appendFailed());
        QCOMPARE(f.bytes(), QByteArray("first\n\nthird\nfourth\n"));
    }

    // The main program's start-up messages to "ConfigurationsModule".
    void busMessagesFeedTheVersionLines_data()
    {
        QTest::addColumn<QByteArrayList>("senders");
        QTest::addColumn<QByteArrayList>("texts");
        QTest::addColumn<QString>("frontend");
        QTest::addColumn<QString>("update");
        // With no message the frontend line stays empty and the update date reads "unknown".
        QTest::newRow("nothing received") << QByteArrayList{} << QByteArrayList{} << "" << "unknown";
        // From a "Milvor2" text only the part before the first '|' is kept as the frontend
        // version; the module list after it is dropped.
        QTest::newRow("version with one module")
            << QByteArrayList{"Milvor2", "LAST_FRONTEND_UPDATE"}
            << QByteArrayList{"v2.14.1 2018-07-24|GUI Settings Configuration;v1.7.0", "2018-07-24T09:00:00"}
            << "v2.14.1 2018-07-24" << "2018-07-24T09:00:00";
        QTest::newRow("other senders change nothing")
            << QByteArrayList{"Milvor2", "LAST_FRONTEND_UPDATE", "ConfigurationModule", "standard"}
            << QByteArrayList{"v2.14.1 2018-07-24", "2018-07-24T09:00:00", "v9.9.9 2030-01-01", "2030-01-01T00:00:00"}
            << "v2.14.1 2018-07-24" << "2018-07-24T09:00:00";
        // A date with a blank instead of 'T' is refused, so the date stays "unknown".
        QTest::newRow("malformed date") << QByteArrayList{"LAST_FRONTEND_UPDATE"}
                                        << QByteArrayList{"2018-07-24 09:00:00"} << "" << "unknown";
        // The second Milvor2 message replaces the first, and a later malformed date resets an
        // earlier good one to "unknown".
        QTest::newRow("a later message replaces")
            << QByteArrayList{"Milvor2", "Milvor2", "LAST_FRONTEND_UPDATE", "LAST_FRONTEND_UPDATE"}
            << QByteArrayList{"v2.14.0 2018-01-02", "v2.14.1 2018-07-24", "2018-07-24T09:00:00", "24.07.2018"}
            << "v2.14.1 2018-07-24" << "unknown";
    }
    void busMessagesFeedTheVersionLines()
    {
        QFETCH(QByteArrayList, senders);
        QFETCH(QByteArrayList, texts);
        QFETCH(QString, frontend);
        QFETCH(QString, update);
        ReportFixture f;
        QVERIFY(f.start());
        // senders and texts are paired by index, so each row must give both lists the same length.
        for (int i = 0; i < senders.size(); ++i)
            f.io->sendMessage("ConfigurationsModule", senders.at(i).constData(), 1, texts.at(i).constData());
        const QStringList lines = f.section([](ExportConfiguration &r) { r.writeVersionInfo(); });
        // value() returns an empty string past the end, so a short section fails the comparison
        // instead of crashing.
        QCOMPARE(lines.value(1), "Milvor2 Frontend        : " + frontend);
        QCOMPARE(lines.value(3), "Date of Frontend update : " + update);
        QCOMPARE(f.report->lastFrontendUpdateText(), update);
    }

    // After unregisterReceiver the report no longer hears the bus: another receiver under the same
    // name gets both start-up messages while the frontend line stays empty.
    void receiverLeavesTheBusWhenUnregistered()
    {
        ReportFixture f;
        QVERIFY(f.start());
        RecordingReceiver other;
        f.io->registerReceiver("ConfigurationsModule", &other);
        f.report->unregisterReceiver();
        f.sendStartupMessages();
        QCOMPARE(other.messages().size(), 2);
        const QStringList lines = f.section([](ExportConfiguration &r) { r.writeVersionInfo(); });
        QCOMPARE(lines.value(1), QString("Milvor2 Frontend        : "));
        // other is destroyed before f, so it is taken off the bus here while io still exists.
        f.io->unregisterReceiver("ConfigurationsModule", &other);
    }

    void queryConfigurationsLeavesOutWhatFails_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QStringList>("descriptions");
        QTest::addColumn<QStringList>("locked");
        QTest::addColumn<int>("gets");
        // With all three configurations answering, thirteen gets are sent and only the second one
        // is locked.
        QTest::newRow("all answer") << "" << QStringList{"\"Standard\"", "\"Lab setup\"", "\"Demo hall\""}
                                    << QStringList{"no", "yes", "no"} << 13;
        // A failing owner get drops that configuration from the list and costs one get fewer than
        // the full run.
        QTest::newRow("owner of the second fails") << "config owner_of_config config201801011200000"
                                                   << QStringList{"\"Standard\"", "\"Demo hall\""}
                                                   << QStringList{"no", "no"} << 12;
        // A failing id drops the second configuration and saves three gets compared with the full
        // run.
        QTest::newRow("second id fails") << "config config t02" << QStringList{"\"Standard\"", "\"Demo hall\""}
                                         << QStringList{"no", "no"} << 10;
        // If the count itself fails, that single get is all that is sent and the list is empty.
        QTest::newRow("count fails") << "config number_of_configs" << QStringList{} << QStringList{} << 1;
    }
    void queryConfigurationsLeavesOutWhatFails()
    {
        QFETCH(QString, failing);
        QFETCH(QStringList, descriptions);
        QFETCH(QStringList, locked);
        QFETCH(int, gets);
        ReportFixture f;
        if (!failing.isEmpty())
            setParameterError(*f.sim, failing);
        QVERIFY(f.start());
        const QList<ConfigurationEntry> entries = f.report->queryConfigurations();
        QStringList seenDescriptions;
        QStringList seenLocked;
        for (const ConfigurationEntry &e : entries) {
            seenDescriptions << e.description;
            seenLocked << e.passwordText();
        }
        QCOMPARE(seenDescriptions, descriptions);
        QCOMPARE(seenLocked, locked);
        QCOMPARE(f.gets().size(), gets);
        if (!entries.isEmpty())
            QCOMPARE(entries.first().owner, QString("\"OXA\""));
        // Nothing goes into the report.
        QVERIFY(!QFile::exists(f.path()));
    }

    // Far past the 100 bytes a reply was once given.
    void longRepliesAreKeptWhole()
    {
        ReportFixture f;
        // The description is 150 characters plus two quotes, 152 in all, and must come back
        // unchanged.
        const QString description = '"' + QString(150, 'd') + '"';
        f.sim->setParameter("config desc_of_config standard", description);
        QVERIFY(f.start());
        const QList<ConfigurationEntry> entries = f.report->queryConfigurations();
        QVERIFY(!entries.isEmpty());
        QCOMPARE(entries.first().description, description);
    }

    // Until a report names its file, lines go to the home folder.
    void linesGoToTheHomeFolderByDefault()
    {
        ReportFixture f;
        QVERIFY(f.start());
        // A new ExportConfiguration built on the fixture's connection has no report path yet, so
        // its first append goes to configuration.txt in the home folder.
        ExportConfiguration fresh(f.io.get(), nullptr, &f.versions);
        const QString path = TestSupport::homePath() + "/configuration.txt";
        // Removing any file left from an earlier run makes the later comparison see only this
        // append.
        QFile::remove(path);
        fresh.appendLine("first line");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("first line\n"));
        // Takes the new object's receiver off the bus before it goes out of scope.
        fresh.unregisterReceiver();
        QFile::remove(path);
    }

    void hardwareLabels_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("label");
        QTest::newRow("cpu_name") << "cpu_name" << "CPU name";
        // Known keys match ignoring case and surrounding blanks, so "  CPU_NAME " still yields
        // "CPU name".
        QTest::newRow("upper case with blanks") << "  CPU_NAME " << "CPU name";
        QTest::newRow("cpu_cores") << "Cpu_Cores" << "CPU cores";
        QTest::newRow("memory_ram") << "memory_ram" << "Memory RAM";
        QTest::newRow("ethernetmac_lan") << "ethernetmac_lan" << "Ethernet-MAC LAN";
        QTest::newRow("ethernetmac_cam") << "EthernetMAC_CAM" << "Ethernet-MAC CAM";
        // An unknown key comes back exactly as passed, blanks included, and a blank inside a known
        // name is not treated as that key.
        QTest::newRow("unknown key kept as passed") << " GPU_Name  " << " GPU_Name  ";
        QTest::newRow("inner blank is no key") << "cpu name" << "cpu name";
    }
    void hardwareLabels()
    {
        QFETCH(QString, key);
        QFETCH(QString, label);
        QCOMPARE(hardwareLabel(key), label);
        // The free function and the static member must give the same label for every key.
        QCOMPARE(ExportConfiguration::hardwareLabel(key), label);
    }

    void versionEquality_data()
    {
        QTest::addColumn<VersionTriple>("a");
        QTest::addColumn<VersionTriple>("b");
        QTest::addColumn<bool>("equal");
        QTest::newRow("same") << VersionTriple(2, 7, 3) << VersionTriple(2, 7, 3) << true;
        // A missing patch (-1) equals only another missing patch; it does not match patch 0.
        QTest::newRow("missing patch equals only missing") << VersionTriple(2, 7, -1) << VersionTriple(2, 7, -1) << true;
        QTest::newRow("missing patch is no wildcard") << VersionTriple(2, 7, -1) << VersionTriple(2, 7, 0) << false;
        QTest::newRow("minor differs") << VersionTriple(2, 7, 1) << VersionTriple(2, 8, 1) << false;
        QTest::newRow("major differs") << VersionTriple(1, 7, 1) << VersionTriple(2, 7, 1) << false;
    }
    void versionEquality()
    {
        QFETCH(VersionTriple, a);
        QFETCH(VersionTriple, b);
        QFETCH(bool, equal);
        QCOMPARE(a == b, equal);
        // Checking both orders makes sure equality is symmetric.
        QCOMPARE(b == a, equal);
    }
};

MILVOR2_TEST_MAIN(TestReportWriter)
#include "tst_reportwriter.moc"
