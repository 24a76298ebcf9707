/*
 * Tests ServiceLogStream, which takes the controller's log in chunks through handle() and writes
 * them to a ServiceLogSink: a real ServiceLogFile in StreamFixture, or ScriptedSink, which records
 * writes and returns a chosen rotation result. The stream remembers a header that starts at a "-
 * version" line at a line start. The header ends at "- headend" or at the first log line, and it
 * is capped at MaxHeaderBytes. Once the sink's size is above the limit, the next chunk rotates the
 * file. The new file gets the remembered header, then skips text up to the next log line start. A
 * failed move keeps writing to the old file, and a failed reopen ends logging.
 */
#include "testmain.h"

#include "servicelogfile.h"
#include "servicelogstream.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// The log stream written to a real file, chunk by chunk, compared byte for
// byte with what the file must hold.
namespace tst_servicelogstream {

// A complete header as the tests feed it, with CRLF line ends and a final headend.
const QByteArray Header = "- version v2.14.1\r\n- protocol_version v1.12\r\n- headend\r\n";

// Returns "<missing>" for a file that cannot be opened, so a missing file never compares equal to
// an empty one.
QByteArray readFile(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A stream on logging.txt in a folder of its own.
struct StreamFixture
{
    // The members rely on declaration order: name needs dir, file needs name, and stream needs
    // file.
    QTemporaryDir dir;
    QString name = dir.path() + QStringLiteral("/logging.txt");
    ServiceLogFile file{name};
    ServiceLogStream stream{&file};

    ServiceLogStream::Result feed(const QByteArray &chunk) { return stream.handle(chunk.constData(), chunk.size()); }
    QByteArray log()
    {
        // Flushes first, so that the comparison sees everything written so far.
        file.flush();
        return readFile(name);
    }
    QByteArray backup() { return readFile(ServiceLogFile::backupName(name)); }
};

// Records what the stream asks of its file, with a rotation result to give.
struct ScriptedSink : ServiceLogSink
{
    // The size reported to the stream; tests set it directly to stand for a file of any length.
    qint64 bytes = 0;
    QByteArray written;
    // What rotate() returns next; only Rotated resets the size to 0.
    Rotation next = Rotated;
    int rotations = 0;
    qint64 size() override { return bytes; }
    void write(const char *data, qint64 length) override
    {
        written.append(data, int(length));
        bytes += length;
    }
    Rotation rotate() override
    {
        ++rotations;
        if (next == Rotated)
            bytes = 0;
        return next;
    }
};

}

class TestServiceLogStream : public QObject
{
    Q_OBJECT

private slots:
    // The remembered column is what header() must hold afterwards; mode is stored as an int so
    // that it fits a data column.
    void chunksAreWrittenExactly_data()
    {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QByteArray>("remembered");
        QTest::addColumn<int>("mode");
        const QByteArray &h = tst_servicelogstream::Header;
        QTest::newRow("header and lines in one chunk")
            << QList<QByteArray>{h + "rawc0 1 a\r\nraw2c0 2 b\r\n"} << h + "rawc0 1 a\r\nraw2c0 2 b\r\n" << h
            << int(ServiceLogStream::Normal);
        QTest::newRow("header over three chunks")
            << QList<QByteArray>{"- version v2.14.1\r\n- proto", "col_version v1.12\r\n", "- headend\r\nrawc0 1 a\r\n"}
            << h + "rawc0 1 a\r\n" << h << int(ServiceLogStream::Normal);
        QTest::newRow("header not ended yet")
            << QList<QByteArray>{"- version v2.14.1\r\n", "- protocol_version v1.12\r\n"}
            << QByteArray("- version v2.14.1\r\n- protocol_version v1.12\r\n")
            << QByteArray("- version v2.14.1\r\n- protocol_version v1.12\r\n") << int(ServiceLogStream::Header);
        // Text before the "- version" line in the same chunk is dropped, including a partial line.
        QTest::newRow("text before the header dropped")
            << QList<QByteArray>{"rawc0 0 old\r\ntail of a line\n" + h} << h << h << int(ServiceLogStream::Normal);
        // "- version" in the middle of a line does not start a header, so the text is written as a
        // normal log line.
        QTest::newRow("version not at a line start")
            << QList<QByteArray>{"rawc0 0 x - version v9\r\n"} << QByteArray("rawc0 0 x - version v9\r\n")
            << QByteArray() << int(ServiceLogStream::Normal);
        QTest::newRow("rawc0 in mid-line does not end the header")
            << QList<QByteArray>{"- version v2.14.1\r\n- note rawc0 here\r\n"}
            << QByteArray("- version v2.14.1\r\n- note rawc0 here\r\n")
            << QByteArray("- version v2.14.1\r\n- note rawc0 here\r\n") << int(ServiceLogStream::Header);
        // A log line ends the header, which then holds only the lines before it.
        QTest::newRow("a log line ends a header without headend")
            << QList<QByteArray>{"- version v2.14.1\r\nraw2c0 1 a\r\n"}
            << QByteArray("- version v2.14.1\r\nraw2c0 1 a\r\n") << QByteArray("- version v2.14.1\r\n")
            << int(ServiceLogStream::Normal);
        // The header already ended at "- headend\r", so the remembered header keeps that lone CR;
        // the "\n" in the next chunk is written as log text.
        QTest::newRow("headend line end cut by the chunk")
            << QList<QByteArray>{"- version v2.14.1\r\n- headend\r", "\nrawc0 1 a\r\n"}
            << QByteArray("- version v2.14.1\r\n- headend\r\nrawc0 1 a\r\n")
            << QByteArray("- version v2.14.1\r\n- headend\r") << int(ServiceLogStream::Normal);
        // The explicit length 23 keeps the NUL and the text after it in the array; nothing after
        // the NUL is written.
        QTest::newRow("text after a NUL ignored")
            << QList<QByteArray>{QByteArray("rawc0 1 a\r\n\0rawc0 2 b\r\n", 23)} << QByteArray("rawc0 1 a\r\n")
            << QByteArray() << int(ServiceLogStream::Normal);
    }
    void chunksAreWrittenExactly()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QByteArray, expected);
        QFETCH(QByteArray, remembered);
        QFETCH(int, mode);
        tst_servicelogstream::StreamFixture f;
        QVERIFY(f.dir.isValid());
        for (const QByteArray &chunk : chunks)
            QCOMPARE(f.feed(chunk), ServiceLogStream::Handled);
        QCOMPARE(f.log(), expected);
        QCOMPARE(f.stream.header(), remembered);
        QCOMPARE(int(f.stream.mode()), mode);
    }

    void rotationStartsTheNewFileWithTheHeader()
    {
        tst_servicelogstream::StreamFixture f;
        QVERIFY(f.dir.isValid());
        const QByteArray &h = tst_servicelogstream::Header;
        // 1048576 bytes: the loop below feeds lines of 1008 bytes until the file is above this
        // limit.
        f.stream.setLimit(1048576);
        {
            QFile older(ServiceLogFile::backupName(f.name));
            QVERIFY(older.open(QIODevice::WriteOnly));
            older.write("an older backup\n");
        }
        QCOMPARE(f.feed(h), ServiceLogStream::Handled);
        QByteArray line = "rawc0 " + QByteArray(1000, 'x') + "\r\n";
        QByteArray before = h;
        while (before.size() <= 1048576) {
            QCOMPARE(f.feed(line), ServiceLogStream::Handled);
            before += line;
        }
        // Above the limit now: the next chunk moves the file.
        QCOMPARE(f.feed("end of a line\r\nraw2c0 1 after\r\nrawc0 2 after\r\n"), ServiceLogStream::Handled);
        // The backup holds everything before the rotation, and the older backup is replaced.
        QCOMPARE(f.backup(), before);
        QCOMPARE(f.log(), h + "raw2c0 1 after\r\nrawc0 2 after\r\n");
        QCOMPARE(f.stream.mode(), ServiceLogStream::Normal);
    }

    void afterRotationChunksWaitForALogLine()
    {
        tst_servicelogstream::StreamFixture f;
        QVERIFY(f.dir.isValid());
        const QByteArray &h = tst_servicelogstream::Header;
        // With a limit of 10, the first chunk already puts the file above it, so the next chunk
        // rotates.
        f.stream.setLimit(10);
        QCOMPARE(f.feed(h + "rawc0 1 a\r\n"), ServiceLogStream::Handled);
        QCOMPARE(f.feed("no line start here\r\n"), ServiceLogStream::Handled);
        QCOMPARE(f.stream.mode(), ServiceLogStream::Resync);
        // "rawc0" in mid-line does not end the skip; only a line start does, as after "tail\n"
        // below.
        QCOMPARE(f.feed("still the rest of x rawc0 that line\r\n"), ServiceLogStream::Handled);
        QCOMPARE(f.log(), h);
        QCOMPARE(f.feed("tail\nrawc0 2 b\r\n"), ServiceLogStream::Handled);
        QCOMPARE(f.log(), h + "rawc0 2 b\r\n");
        QCOMPARE(f.backup(), h + "rawc0 1 a\r\n");
    }

    void aFailedMoveKeepsTheOldFile()
    {
        tst_servicelogstream::StreamFixture f;
        QVERIFY(f.dir.isValid());
        // A folder in the backup's place cannot be replaced by the file.
        QVERIFY(QDir(f.dir.path()).mkpath(QStringLiteral("logging.txt.bak/keep")));
        // After the first 11-byte chunk the size is above 4, so each later chunk tries to rotate.
        f.stream.setLimit(4);
        QCOMPARE(f.feed("rawc0 1 a\r\n"), ServiceLogStream::Handled);
        // The move fails because a folder blocks the backup name, yet the chunk is still appended
        // to the old file.
        QCOMPARE(f.feed("rawc0 2 b\r\n"), ServiceLogStream::MoveFailed);
        QCOMPARE(f.feed("rawc0 3 c\r\n"), ServiceLogStream::MoveFailed);
        QCOMPARE(f.log(), QByteArray("rawc0 1 a\r\nrawc0 2 b\r\nrawc0 3 c\r\n"));
        QVERIFY(QFileInfo(ServiceLogFile::backupName(f.name)).isDir());
    }

    void aFileThatCannotBeReopenedEndsLogging()
    {
        tst_servicelogstream::ScriptedSink sink;
        ServiceLogStream stream(&sink);
        // 8 bytes written is above the limit of 3, so the second chunk asks for a rotation.
        stream.setLimit(3);
        QCOMPARE(stream.handle("rawc0 1\n", 8), ServiceLogStream::Handled);
        sink.next = ServiceLogSink::ReopenFailed;
        // Nothing of the second chunk is written once the reopen fails.
        QCOMPARE(stream.handle("rawc0 2\n", 8), ServiceLogStream::Ended);
        QCOMPARE(sink.written, QByteArray("rawc0 1\n"));
    }

    void sizesBeyond32BitsAreAboveTheLimit()
    {
        tst_servicelogstream::ScriptedSink sink;
        ServiceLogStream stream(&sink);
        // 3072 MB is 3221225472 bytes, which still fits an unsigned 32-bit value.
        stream.setLimit(3072u * 1048576u);
        // A size equal to the limit is not above it, so no rotation happens.
        sink.bytes = qint64(3072) * 1048576;
        QCOMPARE(stream.handle("rawc0 1\n", 8), ServiceLogStream::Handled);
        QCOMPARE(sink.rotations, 0);
        // 2^32 = 4294967296 would read as 0 if cut to 32 bits; the stream still sees it above the
        // limit and rotates.
        sink.bytes = qint64(1) << 32;
        QCOMPARE(stream.handle("rawc0 2\n", 8), ServiceLogStream::Handled);
        QCOMPARE(sink.rotations, 1);
        QCOMPARE(sink.written, QByteArray("rawc0 1\nrawc0 2\n"));
    }

    void theRememberedHeaderIsBounded()
    {
        tst_servicelogstream::ScriptedSink sink;
        ServiceLogStream stream(&sink);
        // The header never ends and grows past MaxHeaderBytes.
        const QByteArray endless = "- version v1\n" + QByteArray(ServiceLogStream::MaxHeaderBytes, 'h');
        QCOMPARE(stream.handle(endless.constData(), endless.size()), ServiceLogStream::Handled);
        QCOMPARE(stream.handle("more\n", 5), ServiceLogStream::Handled);
        QCOMPARE(stream.header().size(), int(ServiceLogStream::MaxHeaderBytes));
        // The cap applies only to the remembered copy; everything fed is still written.
        QCOMPARE(sink.written, endless + "more\n");
    }
};

MILVOR2_TEST_MAIN(TestServiceLogStream)
#include "tst_servicelogstream.moc"
