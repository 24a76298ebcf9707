/*
 * Tests the ServiceTexts functions that need no window: parsing the sender port reply, filtering
 * the log type list, writing and reading the service preferences document, and reading the last
 * controller address from the main program's preferences. Each load test writes its content into a
 * fresh temporary folder. It then checks the result kind, the values applied to a Preferences
 * object, the error text, and which copies keptFiles finds set aside beside the file. The data
 * rows fix the exact accepted and refused forms of each text.
 */
#include "testmain.h"

#include "keptfiles.h"
#include "preferencefile.h"
#include "servicetexts.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

// The port reply, the log type list, the preferences file and the address in
// the main program's preferences.
namespace tst_servicetexts {

// True only when the file opened and every byte was written.
bool writeFile(const QString &name, const QByteArray &content)
{
    QFile f(name);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size();
}

}

// Registers the enum so it can serve as a test data column and be read by QFETCH.
Q_DECLARE_METATYPE(ServiceTexts::PortReply)

class TestServiceTexts : public QObject
{
    Q_OBJECT

private slots:
    // Only plain decimal digits from 1 to 65535 give Port, and only lowercase "none" gives None.
    // Everything else gives NotANumber: "None", the empty reply, words, trailing text, a leading
    // blank or sign, 65536, any longer number, and 0.
    void senderPort_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<ServiceTexts::PortReply>("kind");
        QTest::addColumn<int>("port");
        using R = ServiceTexts::PortReply;
        QTest::newRow("port") << QByteArray("50111") << R::Port << 50111;
        QTest::newRow("highest") << QByteArray("65535") << R::Port << 65535;
        QTest::newRow("none") << QByteArray("none") << R::None << -1;
        QTest::newRow("None is no number") << QByteArray("None") << R::NotANumber << -1;
        QTest::newRow("empty") << QByteArray("") << R::NotANumber << -1;
        QTest::newRow("word") << QByteArray("tcp") << R::NotANumber << -1;
        QTest::newRow("trailing text") << QByteArray("5011x") << R::NotANumber << -1;
        QTest::newRow("blank") << QByteArray(" 5011") << R::NotANumber << -1;
        QTest::newRow("negative") << QByteArray("-5") << R::NotANumber << -1;
        QTest::newRow("above 16 bits") << QByteArray("65536") << R::NotANumber << -1;
        QTest::newRow("far above") << QByteArray("99999999999999999999") << R::NotANumber << -1;
        QTest::newRow("zero") << QByteArray("0") << R::NotANumber << -1;
    }
    void senderPort()
    {
        QFETCH(QByteArray, reply);
        QFETCH(ServiceTexts::PortReply, kind);
        QFETCH(int, port);
        // got starts at 7 so the test proves it is left untouched unless the reply is a port; for
        // "none" it stays 7.
        uint16_t got = 7;
        QCOMPARE(ServiceTexts::parseSenderPort(reply.constData(), &got), kind);
        // A port row expects the parsed value in got; every other row expects the 7 unchanged.
        QCOMPARE(int(got), port < 0 ? 7 : port);
    }

    // In "t201;t5;T202;t301;;t999" only lowercase t with exactly three digits is kept: t5 is too
    // short, T202 is upper case, and the empty item is dropped.
    void logTypes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("types");
        QTest::newRow("mixed") << "t201;t5;T202;t301;;t999" << QStringList{"t201", "t301", "t999"};
        // " t201" fails on its leading blank and t2011 on its fourth digit.
        QTest::newRow("none valid") << "t5;x201; t201;t2011" << QStringList();
        QTest::newRow("empty") << "" << QStringList();
        // The result keeps the input's order and repeats; no sorting or removal of duplicates is
        // done.
        QTest::newRow("order kept, repeats kept") << "t900;t100;t900" << QStringList{"t900", "t100", "t900"};
        // A type with a line break after it is refused, at the end of the text as well, so only
        // t301 remains.
        QTest::newRow("line break after a type") << "t201\n;t301;t999\n" << QStringList{"t301"};
    }
    void logTypes()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, types);
        QCOMPARE(ServiceTexts::selectLogTypes(text), types);
    }

    // The bytes must match exactly: the XML declaration, a four-space indent, and escaped
    // ampersand and quotes. ADVANCED_LOG_TYPE and LOG_TYPE appear only when advanced is set.
    void documentIsExact_data()
    {
        QTest::addColumn<bool>("advanced");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("standard") << false
                                  << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MILVOR>\n"
                                                "    <LOG_FILE NAME=\"/home/op/l&amp;g &quot;1&quot;.txt\" "
                                                "MAX_SIZE=\"5\"/>\n</MILVOR>\n");
        QTest::newRow("advanced") << true
                                  << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MILVOR>\n"
                                                "    <LOG_FILE NAME=\"/home/op/l&amp;g &quot;1&quot;.txt\" "
                                                "MAX_SIZE=\"5\" ADVANCED_LOG_TYPE=\"true\" "
                                                "LOG_TYPE=\"t201;t301\"/>\n</MILVOR>\n");
    }
    void documentIsExact()
    {
        QFETCH(bool, advanced);
        QFETCH(QByteArray, expected);
        ServiceTexts::Preferences prefs;
        prefs.fileName = QStringLiteral("/home/op/l&g \"1\".txt");
        prefs.maxSizeMb = 5;
        prefs.advanced = advanced;
        prefs.logTypes = QStringLiteral("t201;t301");
        const QByteArray document = ServiceTexts::preferencesDocument(prefs);
        QCOMPARE(document, expected);

        // Read back the same, and well-formed for an independent reader.
        QTemporaryDir dir;
        // preferencesFileName places the preferences file inside the given folder.
        const QString file = ServiceTexts::preferencesFileName(dir.path());
        QVERIFY(tst_servicetexts::writeFile(file, document));
        ServiceTexts::Preferences read;
        QString error;
        bool fileStays = true;
        QCOMPARE(ServiceTexts::loadPreferences(file, &read, &error, &fileStays), ServiceTexts::LoadResult::Loaded);
        // A successful load sets fileStays to false.
        QVERIFY(!fileStays);
        QCOMPARE(read.fileName, prefs.fileName);
        QCOMPARE(read.maxSizeMb, 5);
        QCOMPARE(read.advanced, advanced);
        // When advanced is off, LOG_TYPE is never written, so it reads back empty.
        QCOMPARE(read.logTypes, advanced ? prefs.logTypes : QString());
        // xmllint --noout exits with 0 for a well-formed file; the check is skipped when xmllint
        // cannot be found.
        const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
        if (xmllint.isEmpty())
            QSKIP("xmllint is not installed");
        QCOMPARE(QProcess::execute(xmllint, {QStringLiteral("--noout"), file}), 0);
    }

    // Row rules: "True" does not switch advanced on, yet LOG_TYPE is still read. A MAX_SIZE that
    // is not a number gives 200. A missing NAME keeps the name already set. Of several LOG_FILE
    // children of the root the last one applies, while nested and other elements are passed over.
    // An empty root keeps every default.
    void loadApplies_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("advanced");
        QTest::addColumn<QString>("types");
        const QString d = QStringLiteral("/default/logging.txt");
        QTest::newRow("size 5 kept") << QByteArray("<MILVOR><LOG_FILE NAME=\"/a.txt\" MAX_SIZE=\"5\"/></MILVOR>")
                                     << "/a.txt" << 5 << false << "";
        QTest::newRow("True is not true")
            << QByteArray("<MILVOR><LOG_FILE NAME=\"/a.txt\" MAX_SIZE=\"20\" ADVANCED_LOG_TYPE=\"True\" "
                          "LOG_TYPE=\"t201\"/></MILVOR>")
            << "/a.txt" << 20 << false << "t201";
        QTest::newRow("defaults") << QByteArray("<MILVOR><LOG_FILE MAX_SIZE=\"many\"/></MILVOR>") << d << 200
                                  << false << "";
        QTest::newRow("last element wins, others passed over")
            << QByteArray("<MILVOR><LOG_FILE NAME=\"/a\" MAX_SIZE=\"30\" ADVANCED_LOG_TYPE=\"true\"/><OTHER/>"
                          "<X><LOG_FILE NAME=\"/nested\"/></X><LOG_FILE NAME=\"/b\" MAX_SIZE=\"40\" "
                          "ADVANCED_LOG_TYPE=\"true\" LOG_TYPE=\"t100\"/></MILVOR>")
            << "/b" << 40 << true << "t100";
        QTest::newRow("no element") << QByteArray("<MILVOR/>") << d << 200 << false << "";
    }
    void loadApplies()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, name);
        QFETCH(int, size);
        QFETCH(bool, advanced);
        QFETCH(QString, types);
        QTemporaryDir dir;
        const QString file = ServiceTexts::preferencesFileName(dir.path());
        QVERIFY(tst_servicetexts::writeFile(file, content));
        ServiceTexts::Preferences prefs;
        // The starting name equals the defaults row's expected name, so that row proves a missing
        // NAME leaves it untouched.
        prefs.fileName = QStringLiteral("/default/logging.txt");
        QString error;
        bool fileStays = true;
        QCOMPARE(ServiceTexts::loadPreferences(file, &prefs, &error, &fileStays), ServiceTexts::LoadResult::Loaded);
        QCOMPARE(error, QString());
        QVERIFY(!fileStays);
        // A successful load sets no copy of the file aside.
        QCOMPARE(keptFiles(file), QStringList());
        QCOMPARE(prefs.fileName, name);
        QCOMPARE(prefs.maxSizeMb, size);
        QCOMPARE(prefs.advanced, advanced);
        QCOMPARE(prefs.logTypes, types);
    }

    // Each row's text uses %1 for the file and %2 for the name of its kept copy. Only rows with %2
    // expect a copy.
    void loadFailures_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("error"); // %1 the file, %2 the file it was kept as
        QTest::newRow("not well-formed")
            << QByteArray("<MILVOR>\n<LOG_FILE NAME=\"/a\">\n</MILVOR>")
            << "Error: Loading service preferences while parsing %1 (Line 3, Column 9) :\nOpening and ending tag "
               "mismatch.. Using built-in values. The file was kept as %2";
        QTest::newRow("other root")
            << QByteArray("<MILVOR2><LOG_FILE NAME=\"/a\"/></MILVOR2>")
            << "Error: Loading service preferences while parsing %1 : The file doesn't look like a valid "
               "preferences file. Using built-in values. The file was kept as %2";
        // MaxBytes spaces plus the root tags go over the size limit, so this is refused as not a
        // preferences file.
        QTest::newRow("too large")
            << "<MILVOR>" + QByteArray(PreferenceFile::MaxBytes, ' ') + "</MILVOR>"
            << "Error: Loading service preferences while parsing %1 : The file doesn't look like a valid "
               "preferences file. Using built-in values. The file was kept as %2";
        // The error column is 8 for "<MILVOR>" plus 16 times 3 for "<a>", which gives 56: MILVOR
        // and fifteen "a" levels make 16, and the next one is refused.
        QTest::newRow("too deep")
            << "<MILVOR>" + QByteArray("<a>").repeated(80000)
            << "Error: Loading service preferences while parsing %1 (Line 1, Column 56) :\nelements are nested "
               "deeper than 16 levels. Using built-in values. The file was kept as %2";
        // Nothing in it to keep.
        QTest::newRow("empty") << QByteArray()
                               << "Error: Loading service preferences while parsing %1 (Line 1, Column 0) :\n"
                                  "Premature end of document.. Using built-in values";
        // Not a file: nothing is kept either.
        QTest::newRow("unreadable") << QByteArray("folder")
                                    << "Error: Loading service preferences. File %1 cannot be opened for reading. "
                                       "Using built-in values";
    }
    void loadFailures()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString file = ServiceTexts::preferencesFileName(dir.path());
        // The "folder" marker makes the preferences path a directory, so opening it for reading
        // fails.
        if (content == "folder")
            QVERIFY(QDir().mkpath(file)); // even root cannot read a folder as a file
        else
            QVERIFY(tst_servicetexts::writeFile(file, content));
        ServiceTexts::Preferences prefs;
        prefs.fileName = QStringLiteral("kept");
        QString got;
        bool fileStays = true;
        QCOMPARE(ServiceTexts::loadPreferences(file, &prefs, &got, &fileStays), ServiceTexts::LoadResult::Failed);
        QVERIFY(!fileStays);
        const QStringList kept = keptFiles(file);
        // One copy is expected when the text mentions %2, and none otherwise.
        QCOMPARE(kept.size(), error.contains("%2") ? 1 : 0);
        // The expected text gets the file for %1 and the kept copy's name for %2.
        QCOMPARE(got, error.arg(file).replace("%2", kept.value(0)));
        if (!kept.isEmpty())
            QVERIFY(fileContent(kept.first()) == content);
        // A failed load leaves the name untouched and sets the size to 200.
        QCOMPARE(prefs.fileName, QStringLiteral("kept"));
        QCOMPARE(prefs.maxSizeMb, 200);
        // A file that does not exist gives Missing, not Failed.
        QCOMPARE(ServiceTexts::loadPreferences(dir.path() + "/missing.xml", &prefs, &got, &fileStays),
                 ServiceTexts::LoadResult::Missing);
    }

    // Only the first LAST_TRACKBOX directly under a MILVOR root is read. If that element has no
    // IP, the result is still true but the address stays as it was. A wrong root, broken XML or a
    // missing file gives false.
    void lastTrackboxAddress_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("address");
        QTest::newRow("address") << QByteArray("<MILVOR><A/><LAST_TRACKBOX IP=\"127.0.0.171\"/>"
                                               "<LAST_TRACKBOX IP=\"10.0.0.1\"/></MILVOR>")
                                 << true << "127.0.0.171";
        QTest::newRow("first element without IP")
            << QByteArray("<MILVOR><LAST_TRACKBOX/><LAST_TRACKBOX IP=\"10.0.0.1\"/></MILVOR>") << true << "unset";
        QTest::newRow("nested is not the root's child")
            << QByteArray("<MILVOR><X><LAST_TRACKBOX IP=\"10.0.0.1\"/></X></MILVOR>") << true << "unset";
        QTest::newRow("other root") << QByteArray("<OTHER><LAST_TRACKBOX IP=\"10.0.0.1\"/></OTHER>") << false
                                    << "unset";
        QTest::newRow("not XML") << QByteArray("<MILVOR><LAST_TRACKBOX IP=\"10.0.0.1\"/>") << false << "unset";
        QTest::newRow("missing") << QByteArray() << false << "unset";
    }
    void lastTrackboxAddress()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, read);
        QFETCH(QString, address);
        QTemporaryDir dir;
        const QString file = dir.path() + QStringLiteral("/current-preferences.xml");
        // For the "missing" row no file is written.
        if (!content.isEmpty())
            QVERIFY(tst_servicetexts::writeFile(file, content));
        QString got = QStringLiteral("unset");
        QCOMPARE(ServiceTexts::readLastTrackboxIp(file, &got), read);
        QCOMPARE(got, address);
        // The main program's file is its own to keep aside, refused or not.
        QCOMPARE(keptFiles(file), QStringList());
        QCOMPARE(QFile::exists(file), !content.isEmpty());
    }
};

MILVOR2_TEST_MAIN(TestServiceTexts)
#include "tst_servicetexts.moc"
