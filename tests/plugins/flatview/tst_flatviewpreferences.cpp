/*
 * Checks how the flatview monitor reads and writes its preference XML in the home directory. Each
 * test starts with no file, because init() calls removePreferences(). The test then writes content
 * with writeFile(), starts a MonitorFixture with three cameras and checks three things: the
 * resulting camera order text, the texts recorded on the standard receiver and what is left on
 * disk. Data-driven tests cover parsing of the camera order, the OpenGL flag and refused files.
 * The remaining tests check the exact bytes written, the ".bak" copy and a write that cannot open
 * its file.
 */
#include "keptfiles.h"
#include "monitorfixture.h"

#include "monitortexts.h"
#include "testmain.h"

#include <QProcess>
#include <QStandardPaths>

// The preference file: camera order and OpenGL choice, read at
// construction and written through a temporary file.
class TestFlatviewPreferences : public QObject
{
    Q_OBJECT

    static QString fileName() { return QDir::homePath() + "/.OXA/Milvor2/modules/flatviewof/v2.3.1/config/flatview-preferences.xml"; }

    static void writeFile(const QByteArray &content)
    {
        // The path has several directory levels below home that need not exist once the
        // preferences are removed, so they are made before the file is opened.
        QDir().mkpath(QFileInfo(fileName()).path());
        QFile file(fileName());
        // QVERIFY inside this void helper returns only from the helper, so a failed open records
        // the failure but the calling test goes on.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

private slots:
    // Runs before every test function and every data row, so no row sees a file written by an
    // earlier one.
    void init() { removePreferences(); }

    void cameraOrder_data()
    {
        QTest::addColumn<QByteArray>("element");
        QTest::addColumn<QString>("order");
        // A sequence that is a permutation of 0..n-1 is kept as written, with blanks and tabs
        // around numbers ignored. A repeat, gap, non-number, empty trailing part or wrong count
        // falls back to the built-in 0,1,2.
        QTest::newRow("kept") << QByteArray("<CAM_ORDER SEQ=\"2,0,1\"/>") << "2,0,1";
        QTest::newRow("blanks around") << QByteArray("<CAM_ORDER SEQ=\" 1,\t2 ,0\"/>") << "1,2,0";
        QTest::newRow("repeat") << QByteArray("<CAM_ORDER SEQ=\"0,2,2\"/>") << "0,1,2";
        QTest::newRow("gap") << QByteArray("<CAM_ORDER SEQ=\"0,1,3\"/>") << "0,1,2";
        QTest::newRow("not a number") << QByteArray("<CAM_ORDER SEQ=\"0,x,1\"/>") << "0,1,2";
        QTest::newRow("empty last part") << QByteArray("<CAM_ORDER SEQ=\"0,1,2,\"/>") << "0,1,2";
        QTest::newRow("too few") << QByteArray("<CAM_ORDER SEQ=\"1,0\"/>") << "0,1,2";
        // Consecutive, but 3 names no camera: replaced at the tab layout.
        QTest::newRow("beyond the cameras") << QByteArray("<CAM_ORDER SEQ=\"1,2,3\"/>") << "0,1,2";
        QTest::newRow("no SEQ") << QByteArray("<CAM_ORDER/>") << "0,1,2";
    }

    void cameraOrder()
    {
        QFETCH(QByteArray, element);
        QFETCH(QString, order);
        // An unrelated OTHER element comes first, so the reader has to find CAM_ORDER among the
        // root's children rather than take the first one.
        writeFile("<?xml version=\"1.0\"?><MILVOR><OTHER/>" + element + "</MILVOR>");
        MonitorFixture f;
        QVERIFY(f.start(3, "3"));
        QCOMPARE(f.master->cameraOrderText(), order);
        // No row expects a message, so an order that is replaced is replaced silently.
        QCOMPARE(f.standard.texts(), QStringList());
    }

    void builtInOrderOfFiftyCameras()
    {
        QVector<int> order;
        // The built-in text for 50 cameras must come out as the identity order 0..49.
        MonitorTexts::applyCameraOrder(MonitorTexts::builtInCameraOrderText(), 50, &order);
        QCOMPARE(order.size(), 50);
        for (int i = 0; i < 50; ++i)
            QCOMPARE(order.at(i), i);
        // The built-in text separates numbers with a comma followed by tabs, so the identity
        // result above also proves that applyCameraOrder accepts tab whitespace.
        QVERIFY(MonitorTexts::builtInCameraOrderText().contains("9,\t\t\t10,"));
    }

    void openGl_data()
    {
        QTest::addColumn<QByteArray>("enabled");
        QTest::addColumn<bool>("on");
        QTest::newRow("1") << QByteArray("1") << true;
        QTest::newRow("0") << QByteArray("0") << false;
        // Only "1" turns OpenGL on, so the word "true" reads as off.
        QTest::newRow("true") << QByteArray("true") << false;
    }

    void openGl()
    {
        QFETCH(QByteArray, enabled);
        QFETCH(bool, on);
        bool openGl = false;
        QVector<int> order;
        // An empty returned QString means the document was read without error.
        QCOMPARE(MonitorTexts::readPreferenceDocument("<MILVOR><OPENGL_MONITOR_MODE ENABLED=\"" + enabled + "\"/></MILVOR>",
                                                      "f", 0, &order, &openGl),
                 QString());
        QCOMPARE(openGl, on);
    }

    void unreadableFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        // namesTaken marks the one row in which no name is free for the kept copy.
        QTest::addColumn<QString>("message"); // %1 the file, %2 the file it was kept as
        QTest::addColumn<bool>("namesTaken");
        const QByteArray otherRoot = "<DATA><CAM_ORDER SEQ=\"2,0,1\"/></DATA>";
        const QString wrongRoot = "Error: Loading flatviewOF preferences Error while parsing %1 : The file doesn't look like a valid preferences file. Using built-in values";
        // Nothing in it to keep.
        QTest::newRow("empty") << QByteArray() << "Error: Loading loading flatviewOF preferences while parsing %1. Using built-in values" << false;
        // The column is 9 because the eight characters of "<MILVOR>" are the whole file, so the
        // parser reaches the end right after them.
        QTest::newRow("not XML") << QByteArray("<MILVOR>") << "Error: Loading flatviewOF preferences while parsing %1 (Line 1, Column 9) :\nunexpected end of file. Using built-in values. The file was kept as %2" << false;
        // Column 56 is 8 characters of "<MILVOR>" plus 16 copies of "<a>" at 3 characters each.
        // The reported position is therefore at the depth limit, not at the end of the 80000
        // levels.
        QTest::newRow("80000 deep") << "<MILVOR>" + QByteArray("<a>").repeated(80000)
                                     << "Error: Loading flatviewOF preferences while parsing %1 (Line 1, Column 56) :\nelements are nested deeper than 16 levels. Using built-in values. The file was kept as %2" << false;
        // Refused before parsing: no place in the file.
        QTest::newRow("30 MB") << "<MILVOR><CAM_ORDER SEQ=\"2,0,1\"/>" + QByteArray(30 << 20, ' ') + "</MILVOR>"
                               << "Error: Loading flatviewOF preferences while parsing %1 :\nthe file is larger than 262144 bytes. Using built-in values. The file was kept as %2" << false;
        // The root is DATA, so the file is refused even though its CAM_ORDER would be a valid
        // permutation.
        QTest::newRow("other root") << otherRoot << wrongRoot + ". The file was kept as %2" << false;
        // No name is free to keep it under: the file stays and is not written.
        QTest::newRow("cannot be kept") << otherRoot << wrongRoot + ". The file cannot be kept aside, so the preferences of this session are not saved" << true;
    }

    // Built-in values, and a refused file survives the writes (a moved
    // camera, the shutdown) in the file it was kept as.
    void unreadableFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QFETCH(bool, namesTaken);
        writeFile(content);
        // For the row with namesTaken, a KeptNamesTaken for the file lives until the test ends.
        // Otherwise the scoped pointer holds nothing.
        QScopedPointer<KeptNamesTaken> taken(namesTaken ? new KeptNamesTaken(fileName()) : nullptr);
        MonitorFixture f;
        QVERIFY(f.start(3, "3"));
        const QStringList kept = keptFiles(fileName());
        // Exactly one kept copy exists when the message names one through %2, and none otherwise.
        QCOMPARE(kept.size(), message.contains("%2") ? 1 : 0);
        // arg() fills only the lowest placeholder, %1, so %2 is replaced separately with the kept
        // path. kept.value(0) gives an empty string when nothing was kept, and no such message
        // contains %2.
        QCOMPARE(f.standard.texts(), QStringList({message.arg(fileName()).replace("%2", kept.value(0))}));
        QCOMPARE(f.master->cameraOrderText(), QString("0,1,2"));
        // Two writes in a row must neither add a second kept copy nor change the existing one.
        f.master->writePreferences();
        f.master->writePreferences();
        QCOMPARE(keptFiles(fileName()), kept);
        if (!kept.isEmpty())
            QVERIFY(fileContent(kept.first()) == content);
        // With no free name, the refused file stays at its own path with its bytes unchanged,
        // since this session writes nothing.
        if (namesTaken)
            QVERIFY(fileContent(fileName()) == content);
    }

    // The exact text, valid XML, and a copy of the old file.
    void writtenFile()
    {
        MonitorFixture f;
        QVERIFY(f.start(3, "3"));
        // Swapping items 0 and 2 of the default 0,1,2 gives the 2,1,0 expected in the file below.
        f.master->cameraOrder()->swapItemsAt(0, 2);
        f.master->writePreferences();
        // The second write has a previous file to copy, so the ".bak" checked below must exist
        // after it.
        f.master->writePreferences();
        QFile file(fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MILVOR>\n"
                                            "    <CAM_ORDER SEQ=\"2,1,0\"/>\n"
                                            "    <OPENGL_MONITOR_MODE ENABLED=\"0\"/>\n</MILVOR>\n"));
        QVERIFY(QFile::exists(fileName() + ".bak"));
        const QString xmllint = QStandardPaths::findExecutable("xmllint");
        // The byte comparison and backup check have already run, so only the xmllint validation is
        // skipped.
        if (xmllint.isEmpty())
            QSKIP("xmllint is not installed");
        // xmllint exits with 0 only when the file is well-formed XML.
        QCOMPARE(QProcess::execute(xmllint, {"--noout", fileName()}), 0);
    }

    // A path that cannot take the file: reported, nothing else changes.
    void failedWriteIsReported()
    {
        MonitorFixture f;
        QVERIFY(f.start(3, "3"));
        // A directory at the file's path makes opening the file for writing fail.
        QVERIFY(QDir().mkpath(fileName()));
        f.master->writePreferences();
        QCOMPARE(f.standard.texts(),
                 QStringList({"Error: Writing flatviewOF preferences. File " + fileName() + " cannot be opened for writing"}));
        // A failed write leaves the path as a directory and makes no ".bak", so nothing on disk
        // changes besides the error text.
        QVERIFY(QFileInfo(fileName()).isDir());
        QVERIFY(!QFile::exists(fileName() + ".bak"));
    }
};

MILVOR2_TEST_MAIN(TestFlatviewPreferences)
#include "tst_flatviewpreferences.moc"
