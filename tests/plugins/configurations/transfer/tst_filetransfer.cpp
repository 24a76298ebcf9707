/*
 * Drives ControllerFileTransfer against TransferFixture's simulated controller. Uploads send a
 * file's bytes as numbered chunk commands, and downloads query chunks one by one and write them to
 * a new file. Each test checks the return code, the exact command list, the event texts, the
 * message boxes and the bytes that reached the simulator or the disk. Return codes seen are 0 on
 * success, -1 for an empty upload, a refused or malformed chunk or a file that cannot be created,
 * and -2 when the local file cannot be read or already exists. All files go into one QTemporaryDir
 * shared by the class.
 */
#include "controllerfiletransfer.h"
#include "testmain.h"
#include "transferfixture.h"

#include <QDir>
#include <QTemporaryDir>

// Upload and download through the simulated controller: the exact chunk
// commands, the results, the event texts, and what is left on disk.
class TestFileTransfer : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // i * 37 + 11 with an odd factor takes all 256 byte values over 256 positions, so a shifted or
    // dropped byte changes the result; e.g. byte 0 is 11 and byte 1 is 48.
    static QByteArray pattern(int size)
    {
        QByteArray bytes(size, '\0');
        for (int i = 0; i < size; ++i)
            bytes[i] = char((i * 37 + 11) & 0xff);
        return bytes;
    }
    static QString textOf(const QByteArray &bytes)
    {
        // size * 8 / 6 + 3 leaves room for the encoded text: 100 bytes get a 136-byte buffer for
        // 134 characters. The buffer starts zeroed, so the text ends at the first zero even if the
        // encoder writes none.
        QByteArray text(bytes.size() * 8 / 6 + 3, '\0');
        ControllerFileTransfer::encodeTransferText(text.data(), bytes.constData(), bytes.size());
        return QString::fromLatin1(text.constData());
    }
    // Lets the simulator hand out a package of these bytes: three items make
    // a package of several chunks.
    static QByteArray prepareDownload(TransferFixture &f, int configurations)
    {
        QList<SimConfiguration> list;
        for (int i = 0; i < configurations; ++i) {
            SimConfiguration c;
            // %1 is a single digit for fewer than ten items, giving ids such as
            // config20260101120000.
            c.id = QStringLiteral("config2026010112000%1").arg(i);
            c.description = QStringLiteral("Room %1").arg(i);
            c.owner = QStringLiteral("op");
            list << c;
        }
        f.files.setConfigurations(list, list.first().id);
        char value[IOManager::TextSize];
        for (const SimConfiguration &c : list) {
            // Every item is prepared before availability is asked; a refusal or an answer other
            // than yes returns a marker instead of the package, which the caller's comparisons
            // then show.
            if (f.io->setParameter("system download prepare config %s", c.id.toLatin1().constData()) != 0)
                return QByteArray("<prepare refused>");
        }
        if (f.io->getString(value, "system download available") != 0 || QByteArray(value) != "yes")
            return QByteArray("<not available>");
        // Clearing here keeps the prepare and availability commands out of the download's command
        // list.
        f.sim.clearReceived();
        return SimFileTransfer::package(list);
    }
    static QStringList downloadCommands(int chunks)
    {
        QStringList commands;
        for (int i = 1; i <= chunks; ++i)
            commands << QStringLiteral("milvor2 get system download %1").arg(i);
        return commands;
    }

private slots:
    void uploadSendsHundredByteChunks()
    {
        TransferFixture f;
        QVERIFY(f.connect());
        const QByteArray bytes = pattern(101);
        const QString path = m_dir.filePath("101.dat");
        QVERIFY(writeBytes(path, bytes));

        ControllerFileTransfer transfer(f.io.get());
        QCOMPARE(transfer.uploadFile(path), 0);
        // 100 bytes encode to 134 characters and the one leftover byte to 2, so each chunk carries
        // 100 file bytes, and its header gives the count and then the index (2 1, then 2 2).
        const QString first = textOf(bytes.left(100));
        QCOMPARE(first.size(), 134);
        QCOMPARE(f.commands(), QStringList({"milvor2 set system upload 2 1 " + first,
                                            "milvor2 set system upload 2 2 " + textOf(bytes.mid(100))}));
        QCOMPARE(textOf(bytes.mid(100)).size(), 2);
        QCOMPARE(f.files.uploaded(), bytes);
        QCOMPARE(f.events.texts(), QStringList());
    }

    void uploadOfExactChunksAndAnEmptyFile_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("chunks");
        // An empty file returns -1 and sends nothing; 100 and 300 bytes fill exactly 1 and 3
        // chunks, with no empty chunk after them.
        QTest::newRow("empty file sends nothing") << 0 << -1 << 0;
        QTest::newRow("one byte") << 1 << 0 << 1;
        QTest::newRow("exactly 100") << 100 << 0 << 1;
        QTest::newRow("exactly 300") << 300 << 0 << 3;
    }
    void uploadOfExactChunksAndAnEmptyFile()
    {
        QFETCH(int, size);
        QFETCH(int, result);
        QFETCH(int, chunks);
        TransferFixture f;
        QVERIFY(f.connect());
        const QString path = m_dir.filePath(QStringLiteral("size%1.dat").arg(size));
        QVERIFY(writeBytes(path, pattern(size)));
        QCOMPARE(ControllerFileTransfer(f.io.get()).uploadFile(path), result);
        QCOMPARE(f.commands().size(), chunks);
        // Each chunk command carries the total count first and the one-based index second.
        for (int i = 0; i < chunks; ++i)
            QVERIFY(f.commands().at(i).startsWith(QStringLiteral("milvor2 set system upload %1 %2 ").arg(chunks).arg(i + 1)));
        QCOMPARE(f.events.texts(), QStringList());
        if (result == 0)
            QCOMPARE(f.files.uploaded(), pattern(size));
    }

    void uploadOfAMissingFile()
    {
        TransferFixture f;
        QVERIFY(f.connect());
        QCOMPARE(ControllerFileTransfer(f.io.get()).uploadFile(m_dir.filePath("missing.dat")), -2);
        QCOMPARE(f.commands(), QStringList());
        QCOMPARE(f.events.texts(), QStringList({"file cannot be opened for reading"}));
    }

    void uploadStopsAtTheFirstRefusedChunk()
    {
        TransferFixture f;
        QVERIFY(f.connect());
        const QString path = m_dir.filePath("three.dat");
        QVERIFY(writeBytes(path, pattern(250)));
        // Chunk 2 of 3 is answered with an error: the upload returns -1, chunk 3 is never sent,
        // and one Command Error box is shown.
        f.sim.overrideReply("milvor2 set system upload 3 2 ", "milvor2 err -3 \"invalid data\"");
        QCOMPARE(ControllerFileTransfer(f.io.get()).uploadFile(path), -1);
        QCOMPARE(f.commands().size(), 2);
        QVERIFY(f.commands().at(1).startsWith("milvor2 set system upload 3 2 "));
        QCOMPARE(f.boxes.boxes().size(), 1);
        QCOMPARE(f.boxes.boxes().first().title, QStringLiteral("Command Error"));
    }

    void uploadPathOutsideLatin1()
    {
        TransferFixture f;
        QVERIFY(f.connect());
        // A name with characters outside Latin-1 must still open; only the uploaded bytes are
        // checked.
        const QString path = m_dir.filePath(QStringLiteral("\u6f22\u5b57-\u0141\u00f3d\u017a.dat"));
        QVERIFY(writeBytes(path, pattern(5)));
        QCOMPARE(ControllerFileTransfer(f.io.get()).uploadFile(path), 0);
        QCOMPARE(f.files.uploaded(), pattern(5));
    }

    void downloadWritesEveryChunk()
    {
        TransferFixture f;
        QVERIFY(f.connect());
        const QByteArray package = prepareDownload(f, 3);
        // The chunk count rounds up: a 250-byte package would take 3 queries.
        const int chunks = (package.size() + 99) / 100;
        QVERIFY2(chunks >= 3, package.constData());
        const QString path = m_dir.filePath(QStringLiteral("\u00e9xport \u6f22.dat"));

        QCOMPARE(ControllerFileTransfer(f.io.get()).downloadFile(path), 0);
        QCOMPARE(readBytes(path), package);
        QCOMPARE(f.commands(), downloadCommands(chunks));
        QCOMPARE(f.events.texts(), QStringList());
    }

    void downloadNeverTouchesAnExistingFile()
    {
        TransferFixture f;
        QVERIFY(f.connect());
        prepareDownload(f, 1);
        const QString path = m_dir.filePath("existing.dat");
        QVERIFY(writeBytes(path, "keep me"));
        // An existing file is refused with -2 before any chunk is asked for, and its content stays
        // as it was.
        QCOMPARE(ControllerFileTransfer(f.io.get()).downloadFile(path), -2);
        QCOMPARE(readBytes(path), QByteArray("keep me"));
        QCOMPARE(f.commands(), QStringList());
        QCOMPARE(f.events.texts(), QStringList({"file already exists"}));
    }

    void chunkCountComesFromTheFirstReply_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("queries");
        // Each reply is a chunk count and then quoted text, and only the first reply's count is
        // used: a count of 0 or 1 stops after one query, and a count of 2 stops after the second
        // query even when that reply says 5 or 1.
        QTest::newRow("count 0") << QByteArray("0 'hJ2Y'") << QByteArray() << QByteArray("abc") << 1;
        QTest::newRow("count 1") << QByteArray("1 'hJ2Y'") << QByteArray() << QByteArray("abc") << 1;
        QTest::newRow("count 2, then 5") << QByteArray("2 'hJ2Y'") << QByteArray("5 'hB'") << QByteArray("abca") << 2;
        QTest::newRow("count 2, then 1") << QByteArray("2 'hB'") << QByteArray("1 'hJG'") << QByteArray("aab") << 2;
    }
    void chunkCountComesFromTheFirstReply()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(QByteArray, bytes);
        QFETCH(int, queries);
        TransferFixture f;
        QVERIFY(f.connect());
        f.sim.overrideReply("milvor2 get system download 1", "milvor2 set system download 1 " + first);
        f.sim.overrideReply("milvor2 get system download 2", "milvor2 set system download 2 " + second);
        const QString path = m_dir.filePath(QStringLiteral("count-%1.dat").arg(QTest::currentDataTag()));
        QCOMPARE(ControllerFileTransfer(f.io.get()).downloadFile(path), 0);
        QCOMPARE(readBytes(path), bytes);
        QCOMPARE(f.commands(), downloadCommands(queries));
    }

    // A download that fails on its second chunk leaves nothing behind.
    void failedDownloadsLeaveNoFile_data()
    {
        QTest::addColumn<QByteArray>("secondReply");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<int>("boxes");
        // Malformed chunk-2 replies (no quotes, a fill character, a blank) each end the download
        // with -1, an event naming the reply and no box; a refused query instead shows a box and
        // raises no event.
        QTest::newRow("no quoted text") << QByteArray("milvor2 set system download 2 3 hJ2Y")
                                        << QStringList({"invalid return: 3 hJ2Y"}) << 0;
        QTest::newRow("fill character") << QByteArray("milvor2 set system download 2 3 'hJ2Y='")
                                        << QStringList({"unable to parse 'hJ2Y='"}) << 0;
        QTest::newRow("blank") << QByteArray("milvor2 set system download 2 3 'hJ 2Y'")
                               << QStringList({"unable to parse 'hJ 2Y'"}) << 0;
        QTest::newRow("refused query") << QByteArray("milvor2 err -3 \"no such chunk\"") << QStringList() << 1;
    }
    void failedDownloadsLeaveNoFile()
    {
        QFETCH(QByteArray, secondReply);
        QFETCH(QStringList, events);
        QFETCH(int, boxes);
        TransferFixture f;
        QVERIFY(f.connect());
        prepareDownload(f, 3);
        f.sim.overrideReply("milvor2 get system download 2", secondReply);
        const QString path = m_dir.filePath(QStringLiteral("failed-%1.dat").arg(QTest::currentDataTag()));
        QCOMPARE(ControllerFileTransfer(f.io.get()).downloadFile(path), -1);
        // Chunk 1 had already arrived, yet no file may remain after the failure.
        QVERIFY(!QFile::exists(path));
        QCOMPARE(f.commands(), downloadCommands(2));
        QCOMPARE(f.events.texts(), events);
        QCOMPARE(f.boxes.boxes().size(), boxes);
    }

    void downloadIntoAFolderThatCannotBeWritten()
    {
        TransferFixture f;
        QVERIFY(f.connect());
        prepareDownload(f, 1);
        // The folder is never created, so opening the file fails; exactly one chunk is queried
        // first, which shows the file is opened only after the first reply.
        const QString path = m_dir.filePath("no-such-folder/export.dat");
        QCOMPARE(ControllerFileTransfer(f.io.get()).downloadFile(path), -1);
        QCOMPARE(f.events.texts(), QStringList({"unable to open file '" + path + "'"}));
        QCOMPARE(f.commands(), downloadCommands(1));
    }
};

MILVOR2_TEST_MAIN(TestFileTransfer)
#include "tst_filetransfer.moc"
