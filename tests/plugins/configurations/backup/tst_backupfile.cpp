/*
 * Tests how FullBackup writes and reads its XML backup file. Most tests start from fixtureText,
 * which writes the fillFixture record to fixture.xml in the shared temporary folder and returns
 * its bytes; some then edit that text and write it back with writeText. The result is compared
 * with a reference file and checked by FullBackup::validateFile against the embedded schema. Where
 * the build provides them, xmllint and a Python base64 decoder check it too. Other tests cover
 * round trips of unusual values, edited files, failing writes, remote schema locations and the
 * size limit.
 */
#include "fullbackup.h"
#include "testmain.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QProcess>
#include <QRegularExpression>
#include <QResource>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

// The backup file: its exact text, the embedded schema, reading back, and
// the files the readers refuse.
class TestBackupFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // These versions are handed to every FullBackup here; no test in this class passes an I/O
    // object.
    BackendVersions m_versions;

    // A missing file yields the text '<missing>', so a comparison fails visibly instead of
    // matching an empty file.
    static QByteArray fileText(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static void writeText(const QString &path, const QByteArray &text)
    {
        // QVERIFY returns only from this helper, so the caller goes on after a failed open, but
        // the test is already marked failed.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    void fillFixture(FullBackup &b)
    {
        b.name = "tracker-a";
        b.serial = "10427";
        b.ptVersion = VersionTriple(2, 14, 1);
        b.ctVersion = VersionTriple(1, 4, -1);
        b.systemModel = "ZENTIQ";
        b.net = "ip 10.0.0.5 255.255.255.0 none";
        b.domain = "";
        b.nameServer = "none";
        b.ntpServer = "pool.ntp.org";
        b.activeConfig = "config202601110930057";
        // The 13-byte package starts with the bytes 0x00, 0x01, 0xfe and 0xff, so its encoding is
        // tested on bytes that are not text.
        b.configData = QByteArray("\x00\x01\xfe\xff package", 13);
    }
    // The fixture record as written, creation date and all.
    QByteArray fixtureText()
    {
        // The file is always fixture.xml, so each call overwrites the last one.
        // writtenFileIsValidForBothValidators and configDataIsStandardBase64 read that path after
        // calling this. An empty result means the write failed.
        FullBackup b(nullptr, &m_versions);
        fillFixture(b);
        const QString path = m_dir.filePath("fixture.xml");
        if (!b.writeToFile(path))
            return QByteArray();
        return fileText(path);
    }
    // Returns xmllint's exit code, -1 if it does not finish within 30 seconds, or -2 when the
    // build defines no xmllint path.
    static int xmllint(const QString &schema, const QString &file)
    {
#ifdef MILVOR2_XMLLINT
        QProcess p;
        p.start(QStringLiteral(MILVOR2_XMLLINT), {"--noout", "--schema", schema, file});
        if (!p.waitForFinished(30000))
            return -1;
        return p.exitCode();
#else
        Q_UNUSED(schema);
        Q_UNUSED(file);
        return -2;
#endif
    }

private slots:
    void writesTheExactLayout()
    {
        // The window starts one second early. Its lower bound also drops its milliseconds, because
        // the stamp is parsed in whole seconds.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        QByteArray text = fixtureText();
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);
        const QRegularExpression created(QStringLiteral("<creationDate>([^<]*)</creationDate>"));
        const QRegularExpressionMatch match = created.match(QString::fromUtf8(text));
        QVERIFY(match.hasMatch());
        const QDateTime stamp = QDateTime::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
        QVERIFY2(stamp.isValid() && stamp >= before.addMSecs(-before.time().msec()) && stamp <= after,
                 qPrintable(match.captured(1)));
        // Replacing the stamp with @CREATED@ makes the rest of the text comparable byte for byte
        // with the reference file.
        text.replace(match.captured(1).toLatin1(), "@CREATED@");
        QCOMPARE(text, fileText(QStringLiteral(BACKUP_TESTDATA "/fixture_backup.xml")));
    }

    void schemaIsStoredZlibCompressed()
    {
        FullBackup::schemaText();   // registers the resource
        const QResource resource(QStringLiteral(":/XMLSchema_backup_xsd"));
        QVERIFY(resource.isValid());
        QCOMPARE(resource.compressionAlgorithm(), QResource::ZlibCompression);
        // schemaText must return exactly the bytes of the schema source file.
        QCOMPARE(FullBackup::schemaText(), fileText(QStringLiteral(BACKUP_SCHEMA_SOURCE)));
    }

    void writtenFileIsValidForBothValidators()
    {
        QVERIFY(!fixtureText().isEmpty());
        const QString path = m_dir.filePath("fixture.xml");
        // Here 1 means the file passed the embedded schema, and 0 means it failed.
        QCOMPARE(FullBackup::validateFile(path), 1);
#ifndef MILVOR2_XMLLINT
        QSKIP("xmllint not found");
#else
        // The embedded schema itself, as the program reads it.
        const QString schema = m_dir.filePath("embedded.xsd");
        writeText(schema, FullBackup::schemaText());
        QCOMPARE(xmllint(schema, path), 0);
#endif
    }

    void configDataIsStandardBase64()
    {
#ifndef MILVOR2_PYTHON
        QSKIP("no Python interpreter");
#else
        QVERIFY(!fixtureText().isEmpty());
        QProcess python;
        // The script takes the text between the CDATA markers of configData and decodes it with
        // strict validation. Characters outside the standard alphabet make Python exit with a
        // nonzero code.
        python.start(QStringLiteral(MILVOR2_PYTHON),
                     {"-c",
                      "import base64, re, sys\n"
                      "text = open(sys.argv[1], encoding='utf-8').read()\n"
                      "data = re.search(r'<configData><!\\[CDATA\\[(.*?)\\]\\]></configData>', text).group(1)\n"
                      "sys.stdout.write(base64.b64decode(data, validate=True).hex())\n",
                      m_dir.filePath("fixture.xml")});
        QVERIFY(python.waitForFinished(30000));
        QCOMPARE(python.exitCode(), 0);
        QCOMPARE(QByteArray::fromHex(python.readAllStandardOutput()), QByteArray("\x00\x01\xfe\xff package", 13));
#endif
    }

    void readsBackWhatItWrote_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("slaves");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("modelRead");
        QTest::addColumn<int>("ptMajor");
        QTest::addColumn<int>("ctMinor");
        QTest::addColumn<QByteArray>("data");
        // The texts need XML escaping. A model of '10' and an empty model both read back as '0',
        // and versions built without numbers must come back the same.
        QTest::newRow("escaped texts") << "a&b<c>\"d'" << QStringList({"s&1", "<s2>"}) << "ZENTIQ" << "ZENTIQ" << 2 << 4
                                       << QByteArray("\0\x7f\x80\xff", 4);
        QTest::newRow("empty texts, no slaves") << "" << QStringList() << "0" << "0" << 2 << 4 << QByteArray();
        QTest::newRow("unread versions, other model") << "x" << QStringList({"one"}) << "10" << "0" << -1 << -1
                                                      << QByteArray(1000, 'q');
        QTest::newRow("empty model") << "x" << QStringList() << "" << "0" << 3 << -1 << QByteArray("z");
    }
    void readsBackWhatItWrote()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, slaves);
        QFETCH(QString, model);
        QFETCH(QString, modelRead);
        QFETCH(int, ptMajor);
        QFETCH(int, ctMinor);
        QFETCH(QByteArray, data);
        FullBackup b(nullptr, &m_versions);
        b.name = text;
        b.serial = text;
        b.net = text;
        b.domain = text;
        b.nameServer = text;
        b.ntpServer = text;
        b.activeConfig = text;
        b.slaves = slaves.toVector();
        b.systemModel = model;
        // A negative column builds a version without numbers: ptVersion takes the default
        // VersionTriple, and ctVersion keeps only its major of 1.
        b.ptVersion = ptMajor < 0 ? VersionTriple() : VersionTriple(ptMajor, 1, 0);
        b.ctVersion = ctMinor < 0 ? VersionTriple(1, -1, -1) : VersionTriple(1, ctMinor, 2);
        b.configData = data;
        // The data tag in the file name keeps each row's file apart.
        const QString path = m_dir.filePath(QStringLiteral("round-%1.xml").arg(QTest::currentDataTag()));
        QVERIFY(b.writeToFile(path));
        QCOMPARE(FullBackup::validateFile(path), 1);

        FullBackup r(nullptr, &m_versions);
        // The stale slave shows that reading replaces the list rather than appending to it.
        r.slaves = {"stale"};
        QVERIFY(r.readFromFile(path));
        for (const QString &field : {r.name, r.serial, r.net, r.domain, r.nameServer, r.ntpServer, r.activeConfig})
            QCOMPARE(field, text);
        QCOMPARE(r.slaves, slaves.toVector());
        QCOMPARE(r.systemModel, modelRead);
        QCOMPARE(r.ptVersion.major, b.ptVersion.major);
        QCOMPARE(r.ptVersion.minor, b.ptVersion.minor);
        QCOMPARE(r.ptVersion.patch, b.ptVersion.patch);
        QCOMPARE(r.ctVersion.minor, b.ctVersion.minor);
        QCOMPARE(r.ctVersion.patch, b.ctVersion.patch);
        QCOMPARE(r.configData, data);
    }

    // Each row changes the fixture file's text; the reader and the schema
    // judge the result.
    void readerAndSchemaOnChangedFiles_data()
    {
        // read is what readFromFile must return, and valid is what the schema checks must say. The
        // two differ in both directions: a file version of v1.0 is valid but not read, and a
        // creationDate that is not a date is read but not valid.
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("read");
        QTest::addColumn<bool>("valid");
        QTest::newRow("as written") << "" << "" << true << true;
        // Both version elements read v1.0.0, so the text after each one picks out the file info
        // version here and the backup version in the next row.
        QTest::newRow("file version v1.0") << "<version>v1.0.0</version>\n\t</OXAFileInfo>"
                                           << "<version>v1.0</version>\n\t</OXAFileInfo>" << false << true;
        QTest::newRow("backup version v2.0.0") << "<version>v1.0.0</version>\n\t\t<creationDate>"
                                               << "<version>v2.0.0</version>\n\t\t<creationDate>" << false << true;
        QTest::newRow("version without v") << "<version>v1.0.0</version>\n\t</OXAFileInfo>"
                                           << "<version>1.0.0</version>\n\t</OXAFileInfo>" << true << true;
        QTest::newRow("version V1.0.0-rc") << "<version>v1.0.0</version>\n\t</OXAFileInfo>"
                                           << "<version>V1.0.0-rc</version>\n\t</OXAFileInfo>" << true << true;
        QTest::newRow("filetype in another case") << "OXABackup<" << "oxabackup<" << false << false;
        QTest::newRow("another type") << "<type>MOXFull</type>" << "<type>MOXPart</type>" << false << false;
        // Dropping the CDATA markers leaves a file that the schema accepts and the reader refuses.
        QTest::newRow("configData without CDATA") << "<![CDATA[AAH+/yBwYWNrYWdlAA==]]>"
                                                  << "AAH+/yBwYWNrYWdlAA==" << false << true;
        QTest::newRow("unknown child comment") << "<activeConfig>"
                                               << "<comment>hello</comment>\n\t\t<activeConfig>" << false << false;
        QTest::newRow("ptVersion not a version") << "<ptVersion>v2.14.1</ptVersion>"
                                                 << "<ptVersion>two</ptVersion>" << false << true;
        QTest::newRow("info children in another order")
            << "<name>tracker-a</name>\n\t\t<serial>10427</serial>"
            << "<serial>10427</serial>\n\t\t<name>tracker-a</name>" << true << true;
        QTest::newRow("creationDate not a date") << "<creationDate>" << "<creationDate>soon " << true << false;
        // Removing the closing tags leaves unfinished XML that both checks refuse.
        QTest::newRow("ends inside OXA") << "\t</OXABackupData>\n</OXA>\n" << "" << false << false;
        // A renamed root is still read but is not valid; the test below also renames the closing
        // tag so that the XML stays well formed.
        QTest::newRow("no OXA element") << "<OXA>" << "<OTHER>" << true << false;
    }
    void readerAndSchemaOnChangedFiles()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, read);
        QFETCH(bool, valid);
        QByteArray text = fixtureText();
        if (!from.isEmpty()) {
            // Each from text must be present, so a row cannot pass while it tests the unchanged
            // file.
            QVERIFY2(text.contains(from.toUtf8()), qPrintable(from));
            text.replace(from.toUtf8(), to.toUtf8());
            if (from == QLatin1String("<OXA>"))
                text.replace("</OXA>", "</OTHER>");
        }
        const QString path = m_dir.filePath(QStringLiteral("changed-%1.xml").arg(QTest::currentDataTag()));
        writeText(path, text);
        FullBackup r(nullptr, &m_versions);
        QCOMPARE(r.readFromFile(path), read);
        QCOMPARE(FullBackup::validateFile(path), valid ? 1 : 0);
#ifdef MILVOR2_XMLLINT
        // xmllint checks the file against the source schema and must agree with validateFile.
        const int lint = xmllint(QStringLiteral(BACKUP_SCHEMA_SOURCE), path);
        QVERIFY2(valid ? lint == 0 : lint != 0, qPrintable(QString::number(lint)));
#endif
        // Only the unchanged file is checked for its package, the same 13 bytes that fillFixture
        // set.
        if (read && from.isEmpty())
            QCOMPARE(r.configData, QByteArray("\x00\x01\xfe\xff package", 13));
    }

    void unknownChildIsNamedOnTheDebugOutput()
    {
        QByteArray text = fixtureText();
        text.replace("<activeConfig>", "<comment>x</comment><activeConfig>");
        const QString path = m_dir.filePath("comment.xml");
        writeText(path, text);
        // ignoreMessage also fails the test if either debug line is missing, so the unknown
        // element's name must be printed.
        QTest::ignoreMessage(QtDebugMsg, "Invalid OXABackupData token comment");
        QTest::ignoreMessage(QtDebugMsg, "read_OXABackupData_fromFile() failed");
        FullBackup r(nullptr, &m_versions);
        QVERIFY(!r.readFromFile(path));
    }

    void missingFileIsNotRead()
    {
        FullBackup r(nullptr, &m_versions);
        QVERIFY(!r.readFromFile(m_dir.filePath("none.xml")));
    }

    void writeToAFullDeviceFails()
    {
        // On Linux, /dev/full can be opened, but every write to it fails for lack of space, so the
        // 64 KiB package cannot be written.
        if (!QFile::exists("/dev/full"))
            QSKIP("no /dev/full");
        FullBackup b(nullptr, &m_versions);
        fillFixture(b);
        b.configData = QByteArray(64 * 1024, 'x');
        QVERIFY(!b.writeToFile("/dev/full"));
    }

    // A file system that fills up during the backup (a file size limit
    // stands in for it): the write fails and the earlier backup is intact.
    void fullFileSystemKeepsTheEarlierBackup()
    {
        const QString path = m_dir.filePath("earlier.xml");
        FullBackup earlier(nullptr, &m_versions);
        fillFixture(earlier);
        QVERIFY(earlier.writeToFile(path));
        const QByteArray before = fileText(path);

        FullBackup bigger(nullptr, &m_versions);
        fillFixture(bigger);
        bigger.configData = QByteArray(256 * 1024, 'x');
        // A 16 KiB file size limit stops the 256 KiB write partway. SIGXFSZ is ignored so that the
        // limit makes the write fail instead of ending the process. The limit and the handler are
        // restored before any check, because a failing QVERIFY returns at once.
        rlimit old{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
        const auto previousHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        small.rlim_cur = 16 * 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool written = bigger.writeToFile(path);
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, previousHandler);
        QVERIFY(!written);
        QCOMPARE(fileText(path), before);
        // Nothing of the failed attempt is left beside it.
        QCOMPARE(QDir(m_dir.path()).entryList({"earlier.xml*"}, QDir::Files), QStringList{"earlier.xml"});
    }

    // The schema location a file names is never fetched: a listener named
    // there receives no connection, and the file validates against the
    // built-in schema within moments.
    void schemaLocationIsNeverFetched_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::newRow("http") << "http";
        QTest::newRow("ftp") << "ftp";
    }
    void schemaLocationIsNeverFetched()
    {
        QFETCH(QString, scheme);
        QTcpServer listener;
        QVERIFY(listener.listen(QHostAddress("127.0.0.104")));
        QByteArray text = fixtureText();
        const QByteArray location =
            QStringLiteral("%1://127.0.0.104:%2/backup.xsd").arg(scheme).arg(listener.serverPort()).toLatin1();
        QVERIFY(text.contains("<OXA>"));
        // The root gains an xsi:noNamespaceSchemaLocation that names the listener's address and
        // port under the row's scheme.
        text.replace("<OXA>", "<OXA xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                              "xsi:noNamespaceSchemaLocation=\"" + location + "\">");
        const QString path = m_dir.filePath("located.xml");
        writeText(path, text);
        QElapsedTimer timer;
        timer.start();
        const int valid = FullBackup::validateFile(path);
        // Validation must finish within five seconds and still succeed against the built-in
        // schema.
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(valid, 1);
        FullBackup r(nullptr, &m_versions);
        QVERIFY(r.readFromFile(path));
        // Pending events are processed before the listener is asked, so a connection made by
        // either call would be seen.
        QCoreApplication::processEvents();
        QVERIFY(!listener.waitForNewConnection(200));
        QVERIFY(!listener.hasPendingConnections());
    }

    // A file larger than any backup is refused before it is parsed.
    void oversizedFileIsRefused()
    {
        QByteArray text = fixtureText();
        // MaxFileBytes spaces alone take the file over the limit; both readers must refuse it
        // within two seconds.
        const QByteArray padding(FullBackup::MaxFileBytes, ' ');
        text.replace("</OXA>", padding + "</OXA>");
        const QString path = m_dir.filePath("oversized.xml");
        writeText(path, text);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(FullBackup::validateFile(path), 0);
        FullBackup r(nullptr, &m_versions);
        QVERIFY(!r.readFromFile(path));
        QVERIFY(timer.elapsed() < 2000);
        // Just below the limit it still reads.
        QByteArray fits = fixtureText();
        // The padding makes the file exactly one byte under the limit. For example, a 2,000-byte
        // fixture gets MaxFileBytes - 2,001 spaces.
        fits.replace("</OXA>", QByteArray(FullBackup::MaxFileBytes - fits.size() - 1, ' ') + "</OXA>");
        QCOMPARE(fits.size(), int(FullBackup::MaxFileBytes) - 1);
        writeText(path, fits);
        QVERIFY(r.readFromFile(path));
    }

    void writeToAFolderFails()
    {
        FullBackup b(nullptr, &m_versions);
        // The path is the temporary folder itself, which cannot be written as a file.
        QVERIFY(!b.writeToFile(m_dir.path()));
    }
};

MILVOR2_TEST_MAIN(TestBackupFile)
#include "tst_backupfile.moc"
