/*
 * Tests CommandLog, which appends each command and reply exchange, with time stamps, to a text
 * file under the .OXA/Milvor2 folder of the test home path. Each test makes a log, calls configure
 * with an enable flag, a file name and a reply prefix, and calls write with the last argument
 * false for a command and true for a reply; it then reads the file back. readLog puts "T" in place
 * of every stamp after checking that the stamp falls between two clock readings taken around the
 * writes. The trim tests make sparse files and drive the trim counter that setTrimInterval
 * controls and that all logs in the process share. The failure tests give the log a Bus whose
 * receiver records the messages sent when a file or folder cannot be opened.
 */
#include "commandlog.h"
#include "iomanager.h"
#include "recording.h"
#include "testmain.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

// Sizes are in bytes. The trim tests pass 10 to trim and expect a file of 10 * MiB = 10485760
// bytes or more to be emptied, and one of 10485759 bytes to be kept.
const qint64 MiB = 1048576;

// A bus to receive the log's failure messages; the transport is not used.
class Bus : public IOManager
{
public:
    // Registering in the constructor and unregistering in the destructor means the receiver
    // records messages only while this bus exists.
    Bus() : IOManager(nullptr) { registerReceiver("standard", &receiver); }
    ~Bus() override { unregisterReceiver("standard", &receiver); }
    // These overrides only return fixed error codes and never use a network, so the bus can serve
    // as nothing but a message sink.
    int subscribeData(const char *, Requester *) override { return -111; }
    int unsubscribeData(const char *, Requester *) override { return -111; }
    int transact(char *reply, const char *) override
    {
        // transact writes an empty string into the reply buffer before it returns.
        reply[0] = '\0';
        return -2;
    }
    RecordingReceiver receiver;
};

// Every filePath comparison in these tests is built on this folder.
QString logFolder()
{
    return TestSupport::homePath() + "/.OXA/Milvor2";
}

// QFile::resize sets the length without writing the bytes. A failed QVERIFY returns only from this
// helper: the test is marked as failed, but the caller goes on.
void makeFile(const QString &path, qint64 size)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize(size)); // sparse: no 12 MB written
}

// Reads the log and returns it with each time stamp replaced by "T"; stamps
// whose local time is not between before and after go to badStamps.
QString readLog(const QString &path, const QDateTime &before, const QDateTime &after, QStringList *badStamps)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("cannot read %s", qPrintable(path));
        return QString();
    }
    // The whole file is read at once, so the stamp check and the replacement both see every line.
    QString text = QString::fromUtf8(file.readAll());
    // Matches a stamp at the start of any line: a date, T, a time, a comma, exactly three digits
    // of milliseconds, then a blank and the direction sign.
    static const QRegularExpression stamp(
            QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})T(\\d{2}:\\d{2}:\\d{2}),(\\d{3}) [<>] "),
            QRegularExpression::MultilineOption);
    auto it = stamp.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // The captured parts are rebuilt as a local time, and the milliseconds are added, so the
        // stamp can be compared with currentDateTime readings.
        const QDateTime time = QDateTime(QDate::fromString(m.captured(1), "yyyy-MM-dd"),
                                         QTime::fromString(m.captured(2), "hh:mm:ss"))
                                       .addMSecs(m.captured(3).toInt());
        // One millisecond of slack on each side lets a stamp one millisecond off either clock
        // reading still pass.
        if (!(time >= before.addMSecs(-1) && time <= after.addMSecs(1)))
            *badStamps << m.captured(0) + " not in " + before.toString(Qt::ISODateWithMs) + " .. "
                            + after.toString(Qt::ISODateWithMs);
    }
    // The lookahead keeps " > " or " < " in the text, so a stamp line becomes "T > ..." or "T <
    // ...". This also holds for a reply line whose reply text is empty.
    text.replace(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2},\\d{3}(?= [<>] )"),
                                    QRegularExpression::MultilineOption),
                 QStringLiteral("T"));
    return text;
}

}

// QtTest runs init before each private slot and cleanup after it, so every test starts with no
// .OXA entry.
class TestCommandLog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void lineFormat_data();
    void lineFormat();
    void timeStampPadsMilliseconds();
    void fileName_data();
    void fileName();
    void disabledWritesNothing();
    void trimAtDefaultInterval();
    void trimAtInterval_data();
    void trimAtInterval();
    void trimCountIsProcessWide();
    void unwritableFile_data();
    void unwritableFile();
    void uncreatableFolder();
    void passwordsMasked_data();
    void passwordsMasked();
};

// A plain file named .OXA must be removed first, because removeRecursively only works on folders.
void TestCommandLog::init()
{
    const QString oxa = TestSupport::homePath() + "/.OXA";
    QFile::remove(oxa); // uncreatableFolder puts a file there
    QDir(oxa).removeRecursively();
    QVERIFY(!QFileInfo::exists(oxa));
}

void TestCommandLog::cleanup()
{
    // The trim interval is state shared by every log in the process, and the trim tests lower it.
    // Setting it back to 3000 keeps later tests from counting at the wrong rate.
    CommandLog::setTrimInterval(3000);
    const QString oxa = TestSupport::homePath() + "/.OXA";
    QFile::remove(oxa);
    QDir(oxa).removeRecursively();
}

void TestCommandLog::lineFormat_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("expected");

    // Each exchange writes the command line, then the prefix plus reply plus " ptf_io-error: "
    // plus the code, then an empty line.
    QTest::newRow("status poll, no prefix")
            << QString() << QByteArray("milvor2 get status active")
            << QByteArray("milvor2 set status active none") << 0
            << QString("T > milvor2 get status active\n"
                       "T < milvor2 set status active none ptf_io-error: 0\n\n");
    QTest::newRow("prefix RX:")
            << QString("RX:") << QByteArray("milvor2 tracking stop") << QByteArray("milvor2 ok") << 0
            << QString("T > milvor2 tracking stop\n"
                       "T < RX:milvor2 ok ptf_io-error: 0\n\n");
    // The prefix is trimmed: "  RX: \t" is written as "RX:".
    QTest::newRow("prefix trimmed")
            << QString("  RX: \t") << QByteArray("milvor2 tracking stop") << QByteArray("milvor2 ok") << 0
            << QString("T > milvor2 tracking stop\n"
                       "T < RX:milvor2 ok ptf_io-error: 0\n\n");
    // An empty reply leaves two blanks between "<" and "ptf_io-error", and the code -111 is
    // written as given.
    QTest::newRow("time-out, no reply")
            << QString() << QByteArray("milvor2 get system name") << QByteArray() << -111
            << QString("T > milvor2 get system name\n"
                       "T <  ptf_io-error: -111\n\n");
}

void TestCommandLog::lineFormat()
{
    QFETCH(QString, prefix);
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, reply);
    QFETCH(int, code);
    QFETCH(QString, expected);

    CommandLog log(nullptr);
    // An empty file name falls back to commands_log.txt in the log folder.
    log.configure(true, QString(), prefix);
    QVERIFY(log.isEnabled());
    QCOMPARE(log.filePath(), logFolder() + "/commands_log.txt");

    // These two clock readings bracket both writes, so readLog can check every stamp in the file.
    const QDateTime before = QDateTime::currentDateTime();
    log.write(command.constData(), nullptr, 0, false);
    log.write(nullptr, reply.constData(), code, true);
    const QDateTime after = QDateTime::currentDateTime();

    QStringList badStamps;
    QCOMPARE(readLog(log.filePath(), before, after, &badStamps), expected);
    QVERIFY2(badStamps.isEmpty(), qPrintable(badStamps.join('\n')));
}

void TestCommandLog::timeStampPadsMilliseconds()
{
    // Write just after a second began, so that the milliseconds have fewer
    // than three digits of their own.
    CommandLog log(nullptr);
    log.configure(true, "stamps.txt", QString());
    // The test polls until the current millisecond is below 80. A stamp written then, for example
    // at 37 ms, must read ",037", because the pattern below requires exactly three digits.
    QTRY_VERIFY_WITH_TIMEOUT(QTime::currentTime().msec() < 80, 3000);
    log.write("milvor2 get status active", nullptr, 0, false);

    QFile file(log.filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString line = QString::fromLatin1(file.readAll());
    QVERIFY2(QRegularExpression("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2},\\d{3} > milvor2 get status active\n$")
                     .match(line)
                     .hasMatch(),
             qPrintable(line));
}

void TestCommandLog::fileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    // The name is trimmed and only its last path part is kept. A name that is empty, blank, "." or
    // "..", or that ends in "/", falls back to commands_log.txt. For example, "a/../../b.txt"
    // keeps only "b.txt".
    QTest::newRow("blanks around") << "  trace.txt  " << "trace.txt";
    QTest::newRow("empty") << "" << "commands_log.txt";
    QTest::newRow("blanks only") << "   " << "commands_log.txt";
    QTest::newRow("parent folder") << "../evil.txt" << "evil.txt";
    QTest::newRow("absolute path") << TestSupport::homePath() + "/abs.txt" << "abs.txt";
    QTest::newRow("climbing path") << "a/../../b.txt" << "b.txt";
    QTest::newRow("dot dot") << ".." << "commands_log.txt";
    QTest::newRow("dot") << "." << "commands_log.txt";
    QTest::newRow("folder only") << "logs/" << "commands_log.txt";
}

void TestCommandLog::fileName()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);

    CommandLog log(nullptr);
    log.configure(true, name, QString());
    QCOMPARE(log.filePath(), logFolder() + "/" + expected);

    // A write is needed, because the file and folder only have to exist once something has been
    // logged.
    log.write("milvor2 get status active", nullptr, 0, false);
    QVERIFY(QFileInfo(log.filePath()).isFile());
    // Nothing is written outside the log folder.
    QCOMPARE(QDir(logFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{expected});
    // The .OXA folder holds only Milvor2, so no "../" part of a name was followed out of the log
    // folder.
    QCOMPARE(QDir(TestSupport::homePath() + "/.OXA").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"Milvor2"});
    // The absolute path given in that row must not have been used as is.
    QVERIFY(!QFileInfo::exists(TestSupport::homePath() + "/abs.txt"));
}

void TestCommandLog::disabledWritesNothing()
{
    // A log that was never configured reports itself as disabled, and its writes do nothing.
    CommandLog unconfigured(nullptr);
    QVERIFY(!unconfigured.isEnabled());
    unconfigured.write("milvor2 get status active", nullptr, 0, false);
    unconfigured.write(nullptr, "milvor2 set status active none", 0, true);

    CommandLog log(nullptr);
    log.configure(false, "off.txt", "RX:");
    QVERIFY(!log.isEnabled());
    log.write("milvor2 get status active", nullptr, 0, false);
    log.write(nullptr, "milvor2 set status active none", 0, true);
    // Not even the .OXA folder is created by the writes of either disabled log.
    QVERIFY(!QFileInfo::exists(TestSupport::homePath() + "/.OXA"));

    // Nor does its size check empty a file that happens to be there.
    QVERIFY(QDir().mkpath(logFolder()));
    makeFile(log.filePath(), 12 * MiB);
    // With the interval at 1, every trim call would check the size, so this tests the enabled flag
    // and not the counter.
    CommandLog::setTrimInterval(1);
    log.trim(10);
    unconfigured.trim(10);
    QCOMPARE(QFileInfo(log.filePath()).size(), 12 * MiB);
}

void TestCommandLog::trimAtDefaultInterval()
{
    CommandLog::setTrimInterval(3000);
    CommandLog log(nullptr);
    log.configure(true, "big.txt", QString());
    QVERIFY(QDir().mkpath(logFolder()));
    makeFile(log.filePath(), 12 * MiB);

    // Calls 1 to 2999 only count. The 3000th call checks the size and empties the 12 MiB file
    // because it is over the 10 MiB limit.
    for (int i = 1; i < 3000; ++i)
        log.trim(10);
    QCOMPARE(QFileInfo(log.filePath()).size(), 12 * MiB);
    log.trim(10);
    QCOMPARE(QFileInfo(log.filePath()).size(), qint64(0));

    // Logging goes on in the emptied file.
    log.write("milvor2 get status active", nullptr, 0, false);
    QFile file(log.filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Only the end of the file is checked, because the line also starts with a stamp.
    QVERIFY(file.readAll().endsWith(" > milvor2 get status active\n"));
}

void TestCommandLog::trimAtInterval_data()
{
    // A size of -1 means that no file is made for that row.
    QTest::addColumn<qint64>("size"); // -1: no file
    QTest::addColumn<bool>("emptied");

    // The limit is inclusive: exactly 10 MiB is emptied, and one byte less is kept.
    QTest::newRow("12 MiB") << 12 * MiB << true;
    QTest::newRow("exactly 10 MiB") << 10 * MiB << true;
    QTest::newRow("just under 10 MiB") << 10 * MiB - 1 << false;
    QTest::newRow("9 MiB") << 9 * MiB << false;
    QTest::newRow("no file") << qint64(-1) << false;
}

void TestCommandLog::trimAtInterval()
{
    QFETCH(qint64, size);
    QFETCH(bool, emptied);

    CommandLog::setTrimInterval(4);
    CommandLog log(nullptr);
    log.configure(true, "sized.txt", QString());
    QVERIFY(QDir().mkpath(logFolder()));

    // Two rounds: the count starts again after every check.
    for (int round = 0; round < 2; ++round) {
        // Each round makes the file again at its full size, so the second round tests a check that
        // comes after a full count, not right after an emptied file.
        if (size >= 0)
            makeFile(log.filePath(), size);
        for (int i = 1; i < 4; ++i) {
            log.trim(10);
            // For a missing file QFileInfo reports size 0, so qMax lets the "no file" row share
            // this comparison.
            QCOMPARE(QFileInfo(log.filePath()).size(), qMax(size, qint64(0)));
        }
        log.trim(10);
        // A size check on a missing file must not create the file.
        if (size < 0)
            QVERIFY(!QFileInfo::exists(log.filePath()));
        else
            QCOMPARE(QFileInfo(log.filePath()).size(), emptied ? qint64(0) : size);
    }
}

// Both logs advance one counter: the calls go first, second, first, second. Only the fourth call,
// made through second, checks a size, so first keeps 12 MiB even though it is over the limit.
void TestCommandLog::trimCountIsProcessWide()
{
    CommandLog::setTrimInterval(4);
    CommandLog first(nullptr);
    CommandLog second(nullptr);
    first.configure(true, "first.txt", QString());
    second.configure(true, "second.txt", QString());
    QVERIFY(QDir().mkpath(logFolder()));
    makeFile(first.filePath(), 12 * MiB);
    makeFile(second.filePath(), 12 * MiB);

    first.trim(10);
    second.trim(10);
    first.trim(10);
    QCOMPARE(QFileInfo(first.filePath()).size(), 12 * MiB);
    QCOMPARE(QFileInfo(second.filePath()).size(), 12 * MiB);
    second.trim(10); // the fourth call of the process
    QCOMPARE(QFileInfo(first.filePath()).size(), 12 * MiB);
    QCOMPARE(QFileInfo(second.filePath()).size(), qint64(0));
}

void TestCommandLog::unwritableFile_data()
{
    // Each row blocks the file in a different way, and both must give the same failure message.
    QTest::addColumn<bool>("readOnlyFile"); // else a folder in the file's place

    QTest::newRow("read-only file") << true;
    QTest::newRow("folder in its place") << false;
}

void TestCommandLog::unwritableFile()
{
    QFETCH(bool, readOnlyFile);

    Bus bus;
    CommandLog log(&bus);
    log.configure(true, "locked.txt", QString());
    QVERIFY(QDir().mkpath(logFolder()));
    if (readOnlyFile) {
        QFile file(log.filePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old\n");
        file.close();
        // If the file can still be opened for append, as it can when running as root, permission
        // bits stop nothing. The test then gives the owner write permission back and skips this
        // row.
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        QFile probe(log.filePath());
        if (probe.open(QIODevice::WriteOnly | QIODevice::Append)) {
            probe.close();
            QFile::setPermissions(log.filePath(), QFile::ReadOwner | QFile::WriteOwner);
            QSKIP("file permissions do not stop this user's writes (root); the folder row covers the failure");
        }
    } else {
        // A folder at the file's path cannot be opened as a file by any user.
        QVERIFY(QDir().mkpath(log.filePath()));
    }

    log.write("milvor2 get status active", nullptr, 0, false);
    log.write(nullptr, "milvor2 set status active none", 0, true);

    // The message names the full file path.
    const QByteArray expected = "Log file " + log.filePath().toUtf8() + " cannot be opened for writing.";
    const QList<RecordingReceiver::Message> messages = bus.receiver.messages();
    // Two failed writes give two messages, so a failure is reported on each write and not only the
    // first time.
    QCOMPARE(messages.size(), 2);
    for (const RecordingReceiver::Message &m : messages) {
        QCOMPARE(m.type, 1);
        QCOMPARE(m.sender, QByteArray("IOManagerUdpTcp"));
        QCOMPARE(m.text, expected);
    }

    // Without a bus the failure is silent.
    CommandLog quiet(nullptr);
    quiet.configure(true, "locked.txt", QString());
    quiet.write("milvor2 get status active", nullptr, 0, false);

    // The read-only file must still hold its old content, and owner write permission is given back
    // so that cleanup and the next step can use the file.
    if (readOnlyFile) {
        QFile file(log.filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("old\n"));
        QFile::setPermissions(log.filePath(), QFile::ReadOwner | QFile::WriteOwner);
    } else {
        QVERIFY(QDir(log.filePath()).removeRecursively());
    }

    // Once the obstacle is gone, logging works again.
    bus.receiver.clear();
    log.write("milvor2 get status active", nullptr, 0, false);
    QVERIFY(bus.receiver.messages().isEmpty());
    QFile file(log.filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().endsWith(" > milvor2 get status active\n"));
}

// A plain file at .OXA stops the Milvor2 folder from being made. init removes that file before the
// next test.
void TestCommandLog::uncreatableFolder()
{
    // A file where the folder path must go stops even root.
    QFile blocker(TestSupport::homePath() + "/.OXA");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    Bus bus;
    CommandLog log(&bus);
    log.configure(true, QString(), QString());
    log.write("milvor2 get status active", nullptr, 0, false);
    log.write(nullptr, "milvor2 set status active none", 0, true);

    // Both writes report the folder failure, and each gives one message.
    const QByteArray expected = "Directory " + logFolder().toUtf8() + " doesn't exist and cannot be created.";
    const QList<RecordingReceiver::Message> messages = bus.receiver.messages();
    QCOMPARE(messages.size(), 2);
    for (const RecordingReceiver::Message &m : messages) {
        QCOMPARE(m.type, 1);
        QCOMPARE(m.sender, QByteArray("IOManagerUdpTcp"));
        QCOMPARE(m.text, expected);
    }
}

void TestCommandLog::passwordsMasked_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("logged");

    // In a set command, the whole value after a password parameter becomes "***", whether it is
    // one word, quoted with blanks or several words. A get with no value and other parameters stay
    // as written.
    QTest::newRow("password")
            << QByteArray("milvor2 set config password secret") << QByteArray("milvor2 set config password ***");
    QTest::newRow("new_password")
            << QByteArray("milvor2 set config new_password n3w") << QByteArray("milvor2 set config new_password ***");
    QTest::newRow("super_password, quoted with blanks")
            << QByteArray("milvor2 set config super_password 'a b c'")
            << QByteArray("milvor2 set config super_password ***");
    QTest::newRow("any parameter naming a password")
            << QByteArray("milvor2 set config service_password x y") << QByteArray("milvor2 set config service_password ***");
    QTest::newRow("get without value")
            << QByteArray("milvor2 get config password") << QByteArray("milvor2 get config password");
    QTest::newRow("other parameter")
            << QByteArray("milvor2 set system name lab-1") << QByteArray("milvor2 set system name lab-1");
}

void TestCommandLog::passwordsMasked()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, logged);

    CommandLog log(nullptr);
    // The "RX:" prefix shows up only on the reply line of the expected text.
    log.configure(true, QString(), "RX:");
    const QDateTime before = QDateTime::currentDateTime();
    log.write(text.constData(), nullptr, 0, false);
    log.write(nullptr, text.constData(), 0, true); // a get reply has the form of the set command
    const QDateTime after = QDateTime::currentDateTime();

    QStringList badStamps;
    // The expected text is built from the masked form: the command line, then the prefixed reply
    // line with code 0, then the empty line ending the exchange.
    QCOMPARE(readLog(log.filePath(), before, after, &badStamps),
             QString("T > " + logged + "\nT < RX:" + logged + " ptf_io-error: 0\n\n"));
    QVERIFY(badStamps.isEmpty());
}

MILVOR2_TEST_MAIN(TestCommandLog)
#include "tst_commandlog.moc"
