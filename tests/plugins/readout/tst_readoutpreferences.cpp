/*
 * Tests how the readout display keeps its table column widths in an XML preferences file. It
 * writes the file at shutdown and reads it back at the next start. Broken, wrong-rooted,
 * oversized, too deep or unreadable files are refused with one event message and built-in widths.
 * Each test uses a fresh preferences folder and a started fixture, and builds Readout objects on
 * the fixture's connection; a width set in one Readout appears in the next only after
 * prepareShutdown has written the file. A refused file is kept aside, and the tests check that it
 * survives later saves unchanged.
 */
#include "keptfiles.h"
#include "readout.h"
#include "readoutfixture.h"
#include "testmain.h"

#include <QElapsedTimer>

#include <QFile>
#include <QProcess>

#include <unistd.h>

namespace {

// Finds a display table by object name: tableWidget6d or tableWidget3d.
QTableWidget *table(Readout &r, const char *name)
{
    return r.findChild<QTableWidget *>(QLatin1String(name));
}

// Creates the parent folders first so a file can go into a fresh folder; Truncate replaces any
// older content.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// Runs xmllint with an XPath expression and returns its trimmed output. If xmllint does not finish
// within 10 seconds, the marker text makes the comparison fail with a readable value.
QString xmllint(const QString &file, const QString &xpath)
{
    QProcess p;
    p.start("xmllint", {"--xpath", xpath, file});
    if (!p.waitForFinished(10000))
        return QStringLiteral("<xmllint did not run>");
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Appended to a preferences folder to form the file's path.
const QString FileName = QStringLiteral("/readout-preferences.xml");

// The saves at the end of this session and the next: the second would
// replace the backup the first made.
void saveTwoSessions(ReadoutFixture &f, Readout &r)
{
    // The second Readout is built after the first save, so it reads that file and then saves once
    // more.
    r.prepareShutdown();
    Readout next(f.io.get(), nullptr, &f.versions, "v2.2.2");
    next.prepareShutdown();
}

}

class TestReadoutPreferences : public QObject
{
    Q_OBJECT

private slots:
    // Each test gets an empty preferences folder, so no file from an earlier test is read.
    void init() { freshPreferencesDir(); }

    // First start: no file and no message; the shutdown writes all columns,
    // hidden ones as 60, and the next start restores them.
    void firstStartThenShutdownWritesEveryColumn()
    {
        // Called again to get the folder path; this is the folder a v2.2.2 Readout reads from.
        const QString dir = freshPreferencesDir();
        ReadoutFixture f;
        QVERIFY(f.start());
        {
            Readout r(f.io.get(), nullptr, &f.versions, "v2.2.2");
            QCOMPARE(r.preferencesDirectory(), dir);
            QCOMPARE(f.events.texts(), QStringList());
            QVERIFY(!QFile::exists(dir + FileName));
            table(r, "tableWidget6d")->setColumnWidth(4, 123);
            table(r, "tableWidget3d")->setColumnWidth(1, 77);
            r.prepareShutdown();
        }
        const QString file = dir + FileName;
        // The 17 elements are 13 columns of the 6d table followed, as element 14 shows, by 4
        // columns of the 3d table.
        QCOMPARE(xmllint(file, "count(/MILVOR/*)"), QString("17"));
        QCOMPARE(xmllint(file, "count(/MILVOR/*[starts-with(name(), 'TABLE_6D_COLUMN_')])"), QString("13"));
        QCOMPARE(xmllint(file, "name(/MILVOR/*[14])"), QString("TABLE_3D_COLUMN_0"));
        QCOMPARE(xmllint(file, "string(/MILVOR/TABLE_6D_COLUMN_3/@WIDTH)"), QString("60"));
        QCOMPARE(xmllint(file, "string(/MILVOR/TABLE_6D_COLUMN_4/@WIDTH)"), QString("123"));
        QCOMPARE(xmllint(file, "string(/MILVOR/TABLE_3D_COLUMN_1/@WIDTH)"), QString("77"));
        QFile raw(file);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        const QByteArray text = raw.readAll();
        // The file starts with the XML declaration, then the root on its own line, then four-space
        // indentation.
        QVERIFY(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MILVOR>\n    <TABLE_6D_COLUMN_0 WIDTH="));

        Readout again(f.io.get(), nullptr, &f.versions, "v2.2.2");
        QTableWidget *t6 = table(again, "tableWidget6d");
        QCOMPARE(t6->columnWidth(4), 123);
        QCOMPARE(table(again, "tableWidget3d")->columnWidth(1), 77);
        // Showing column 3 must reveal the stored 60, so a hidden column's width is restored too.
        t6->showColumn(3);
        QCOMPARE(t6->columnWidth(3), 60);
        QCOMPARE(f.events.texts(), QStringList());

        // A second save keeps the first file as ".bak".
        again.prepareShutdown();
        QVERIFY(QFile::exists(file + ".bak"));
    }

    void fileContents_data()
    {
        // column4 and column3d2 are the widths expected for 6d column 4 and 3d column 2. event is
        // the expected start of the message, with %1 for the file path, or empty when no message
        // is expected.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("column4");
        QTest::addColumn<int>("column3d2");
        QTest::addColumn<QString>("event");
        const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        QTest::newRow("widths") << head + "<MILVOR><TABLE_6D_COLUMN_4 WIDTH=\"140\"/><TABLE_3D_COLUMN_2 WIDTH=\"33\"/></MILVOR>"
                                << 140 << 33 << "";
        // A column without WIDTH, or with a non-numeric WIDTH, is skipped without a message.
        QTest::newRow("no WIDTH") << head + "<MILVOR><TABLE_6D_COLUMN_4/></MILVOR>" << -1 << -1 << "";
        QTest::newRow("WIDTH no number") << head + "<MILVOR><TABLE_6D_COLUMN_4 WIDTH=\"wide\"/></MILVOR>" << -1 << -1
                                         << "";
        // The 6d table has columns 0 to 12, so column 13 is ignored without a message.
        QTest::newRow("column 13") << head + "<MILVOR><TABLE_6D_COLUMN_13 WIDTH=\"140\"/></MILVOR>" << -1 << -1 << "";
        // A parsed file whose root is not MILVOR is refused as a whole.
        QTest::newRow("wrong root") << head + "<PREFS><TABLE_6D_COLUMN_4 WIDTH=\"140\"/></PREFS>" << -1 << -1
                                    << "Error: Loading data display preferences Error while parsing %1 : The file "
                                       "doesn't look like a valid preferences file. Using built-in values";
        // An element left open makes the parser fail, and the message names the place after "(Line
        // ".
        QTest::newRow("parse error") << head + "<MILVOR><TABLE_6D_COLUMN_4 WIDTH=\"140\">" << -1 << -1
                                     << "Error: Loading data display preferences while parsing %1 (Line ";
    }

    // -1: the computed width stays.
    void fileContents()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, column4);
        QFETCH(int, column3d2);
        QFETCH(QString, event);
        const QString dir = freshPreferencesDir();
        ReadoutFixture f;
        QVERIFY(f.start());
        int computed4 = 0, computed3d2 = 0;
        {
            // A Readout built with no file gives the computed widths. The block ends it before the
            // file is written.
            Readout plain(f.io.get(), nullptr, &f.versions, "v2.2.2");
            computed4 = table(plain, "tableWidget6d")->columnWidth(4);
            computed3d2 = table(plain, "tableWidget3d")->columnWidth(2);
        }
        writeFile(dir + FileName, content);
        Readout r(f.io.get(), nullptr, &f.versions, "v2.2.2");
        QCOMPARE(table(r, "tableWidget6d")->columnWidth(4), column4 < 0 ? computed4 : column4);
        QCOMPARE(table(r, "tableWidget3d")->columnWidth(2), column3d2 < 0 ? computed3d2 : column3d2);
        const QStringList events = f.events.texts();
        // keptFiles lists the copies of the preferences file that were kept aside; without a
        // refusal it is empty.
        const QStringList kept = keptFiles(dir + FileName);
        if (event.isEmpty()) {
            QCOMPARE(events, QStringList());
            QCOMPARE(kept, QStringList());
        } else {
            // The refused file is kept aside, whole, beyond any later save.
            QCOMPARE(events.size(), 1);
            // The message carries the file path in place of %1.
            QVERIFY2(events.first().startsWith(event.arg(dir + FileName)), qPrintable(events.first()));
            QCOMPARE(kept.size(), 1);
            QVERIFY2(events.first().endsWith(". Using built-in values. The file was kept as " + kept.first()),
                     qPrintable(events.first()));
            // After two saves there is still only the first message, so saving does not report the
            // refusal again.
            saveTwoSessions(f, r);
            QCOMPARE(fileContent(kept.first()), content);
            QCOMPARE(f.events.texts().size(), 1);
        }
    }

    void parseErrorNamesThePlace()
    {
        const QString dir = freshPreferencesDir();
        writeFile(dir + FileName, "<MILVOR>\n<TABLE_6D_COLUMN_4 WIDTH=\"1\">\n</MILVOR>\n");
        ReadoutFixture f;
        QVERIFY(f.start());
        Readout r(f.io.get(), nullptr, &f.versions, "v2.2.2");
        QCOMPARE(f.events.texts().size(), 1);
        const QString text = f.events.texts().first();
        QVERIFY2(text.startsWith("Error: Loading data display preferences while parsing " + dir + FileName
                                 + " (Line 3, Column "),
                 qPrintable(text));
        // The place is followed by " :" and a line break before the reason.
        QVERIFY(text.contains(") :\n"));
    }

    // Files no parser should take whole: the parse error, built-in widths,
    // and the display starts.
    void deepOrHugeFileIsAParseError_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("place");
        // "<MILVOR>" is 8 characters and each "<a>" is 3, so column 56 = 8 + 16 × 3 is the end of
        // the sixteenth <a>, where the 16-level limit is reached.
        QTest::newRow("80000 deep") << "<MILVOR>" + QByteArray("<a>").repeated(80000)
                                     << "(Line 1, Column 56) :\nelements are nested deeper than 16 levels. Using built-in values";
        // Refused before parsing: no place in the file.
        QTest::newRow("30 MB") << "<MILVOR>" + QByteArray(30 << 20, ' ') + "</MILVOR>"
                               << ":\nthe file is larger than 262144 bytes. Using built-in values";
    }

    void deepOrHugeFileIsAParseError()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, place);
        const QString dir = freshPreferencesDir();
        writeFile(dir + FileName, content);
        ReadoutFixture f;
        QVERIFY(f.start());
        // The constructor must finish within 2 seconds, so the depth and size limits must stop the
        // work early.
        QElapsedTimer timer;
        timer.start();
        Readout r(f.io.get(), nullptr, &f.versions, "v2.2.2");
        QVERIFY(timer.elapsed() < 2000);
        const QStringList kept = keptFiles(dir + FileName);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(f.events.texts(), QStringList{"Error: Loading data display preferences while parsing " + dir + FileName
                                               + " " + place + ". The file was kept as " + kept.first()});
        // The kept copy must still match the original bytes after two later saves.
        saveTwoSessions(f, r);
        QVERIFY(fileContent(kept.first()) == content);
    }

    // No name is free to keep the refused file under: the saves leave it
    // where it is, and the message says so.
    void refusedFileThatCannotBeKeptIsNotSaved()
    {
        const QString dir = freshPreferencesDir();
        const QByteArray content = "<PREFS><TABLE_6D_COLUMN_4 WIDTH=\"140\"/></PREFS>";
        writeFile(dir + FileName, content);
        ReadoutFixture f;
        QVERIFY(f.start());
        KeptNamesTaken taken(dir + FileName);
        Readout r(f.io.get(), nullptr, &f.versions, "v2.2.2");
        r.prepareShutdown();
        QCOMPARE(f.events.texts(), QStringList{"Error: Loading data display preferences Error while parsing " + dir
                                               + FileName
                                               + " : The file doesn't look like a valid preferences file. Using "
                                                 "built-in values. The file cannot be kept aside, so the preferences "
                                                 "of this session are not saved"});
        // The file keeps its refused content and no .bak exists, so prepareShutdown wrote nothing.
        QCOMPARE(fileContent(dir + FileName), content);
        QVERIFY(!QFile::exists(dir + FileName + ".bak"));
    }

    void unreadableFileIsReported()
    {
        // File permissions do not stop root from reading, so running as root would hide the error
        // under test.
        if (geteuid() == 0)
            QSKIP("root reads every file");
        const QString dir = freshPreferencesDir();
        writeFile(dir + FileName, "<MILVOR/>");
        // Empty permissions leave the file readable by no ordinary user.
        QFile::setPermissions(dir + FileName, QFileDevice::Permissions());
        ReadoutFixture f;
        QVERIFY(f.start());
        Readout r(f.io.get(), nullptr, &f.versions, "v2.2.2");
        const QStringList kept = keptFiles(dir + FileName);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(f.events.texts(), QStringList{"Error: Loading data display preferences. File " + dir + FileName
                                               + " cannot be opened for reading. Using built-in values. The file "
                                                 "was kept as "
                                               + kept.first()});
    }

    // The folder cannot be made: a file stands where it belongs.
    void unwritableFolderIsReported()
    {
        const QString dir = freshPreferencesDir();
        // dir is the config folder inside the version folder. A plain file placed at the version
        // folder's path stops both folders from being made.
        const QString versionFolder = QFileInfo(dir).absolutePath();
        QDir(versionFolder).removeRecursively();
        writeFile(versionFolder, "not a folder");
        ReadoutFixture f;
        QVERIFY(f.start());
        {
            Readout r(f.io.get(), nullptr, &f.versions, "v2.2.2");
            r.prepareShutdown();
        }
        QFile::remove(versionFolder);
        // The only message comes from writing; the missing file at start produces none.
        QCOMPARE(f.events.texts(), QStringList{"Error: Writing data display preferences. Directory " + dir
                                               + " doesn't exist and cannot be created"});
    }

    // Another module version has a folder of its own.
    void newVersionStartsFromComputedWidths()
    {
        const QString dir = freshPreferencesDir();
        writeFile(dir + FileName, "<MILVOR><TABLE_6D_COLUMN_4 WIDTH=\"140\"/></MILVOR>");
        ReadoutFixture f;
        QVERIFY(f.start());
        // The file was written into the v2.2.2 folder, so a v2.2.3 Readout does not see it and
        // keeps its computed widths.
        Readout r(f.io.get(), nullptr, &f.versions, "v2.2.3");
        QVERIFY(table(r, "tableWidget6d")->columnWidth(4) != 140);
        QVERIFY(r.preferencesDirectory().endsWith("/.OXA/Milvor2/modules/readout/v2.2.3/config"));
    }
};

MILVOR2_TEST_MAIN(TestReadoutPreferences)
#include "tst_readoutpreferences.moc"
