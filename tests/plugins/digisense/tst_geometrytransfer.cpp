/*
 * Tests that hand geometry files pass through the Digisense dialogs and the simulated controller.
 * One test loads and imports a file, checks each upload chunk with an external script, saves the
 * same geometry back and compares it byte for byte. Other tests cover load refusals, a 123-entry
 * import list with one refused entry, a failed download and deleting a row. Each test starts a
 * DigisenseFixture and opens its dialog. File questions are answered through FileAnswers. Modal
 * dialogs are answered by ModalAnswerer steps, queued in the order the dialogs appear; the
 * answerer records each message box as "title|text".
 */
#include "digisensefiledialogs.h"
#include "digisensefixture.h"
#include "geometrydialogs.h"
#include "modalanswerer.h"
#include "testmain.h"

#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableWidget>
#include <QTemporaryDir>

// Hand geometry files moved through the simulated controller: loaded,
// imported, saved back and deleted.
namespace tst_geometrytransfer {

// The same seed always yields the same bytes, so each data row's file content can be reproduced;
// filesComeBackByteForByte seeds with the size.
QByteArray randomBytes(int size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, '\0');
    // bounded(256) gives 0..255, so every byte value can occur, including zero and high bytes.
    for (int i = 0; i < size; ++i)
        bytes[i] = char(random.bounded(256));
    return bytes;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // True only if the file opened and the whole buffer was written; a short write counts as
    // failure.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A marker is returned instead of an empty array, so a missing or unopenable file fails a
    // comparison with expected contents rather than matching an empty expectation.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Answers the file questions: open gives openPath, save gives savePath.
struct FileAnswers
{
    FileAnswers(const QString &open, const QString &save)
    {
        // The function is global. A kind of 2 gets the save path and every other kind gets the
        // open path. The destructor resets the function, so later dialogs do not receive stale
        // paths.
        DigisenseFileDialogs::setFunction([open, save](int kind, QWidget *, const QString &, const QString &, const QString &) {
            return QStringList{kind == 2 ? save : open};
        });
    }
    ~FileAnswers() { DigisenseFileDialogs::setFunction(nullptr); }
};

// Selects the rows of the dialog's table whose column shows text, presses
// button (its box is answered by the next entry), then Exit.
ModalAnswerer::Step selectRowsWith(int column, const QString &text, const char *button)
{
    // Rows are matched by exact text in the given column. Exit is pressed last so that the
    // dialog's exec returns.
    return [column, text, button](QWidget *modal) {
        QTableWidget *table = modal->findChild<QTableWidget *>("tableWidget");
        // Clearing first keeps rows the dialog selected on its own out of the action.
        table->clearSelection();
        for (int r = 0; r < table->rowCount(); ++r)
            if (table->item(r, column)->text() == text)
                table->selectRow(r);
        // The button's message box is answered by the next step queued on the answerer, so callers
        // queue a box answer right after this step.
        ModalAnswerer::pressButton(modal, button);
        ModalAnswerer::pressButton(modal, "pushButton_exit");
    };
}

}

class TestGeometryTransfer : public QObject
{
    Q_OBJECT

private slots:
    // The sizes straddle the 100-byte chunk: 1, 99 and 100 make one chunk, 101 makes two, 1000
    // makes ten.
    void filesComeBackByteForByte_data()
    {
        QTest::addColumn<int>("size");
        for (int size : {1, 99, 100, 101, 1000})
            QTest::newRow(qPrintable(QString::number(size))) << size;
    }
    void filesComeBackByteForByte()
    {
        using namespace tst_geometrytransfer;
        QFETCH(int, size);
        QTemporaryDir dir;
        const QByteArray bytes = randomBytes(size, quint32(size));
        const QString in = dir.filePath("in.dat");
        const QString out = dir.filePath("out");
        QVERIFY(writeFile(in, bytes));
        DigisenseFixture f;
        QVERIFY(f.start());
        auto d = f.openDialog();
        // The save path has no extension; the dialog writes to out + ".dat", as the checks below
        // expect.
        FileAnswers files(in, out);

        ModalAnswerer answerer;
        // Steps run in order: press load in the load dialog, then confirm the success box.
        answerer.then(ModalAnswerer::press("pushButton_load"));
        answerer.then(answerer.box("OK"));
        QCOMPARE(d->geometryLoadDlg()->update_and_exec(), int(QDialog::Accepted));
        QCOMPARE(answerer.boxes(), QStringList{"Load Hand Geometry|Loading hand geometry successfully."});
        const QList<GeometryRecord> items = d->geometryLoadDlg()->fileGeometries();
        QCOMPARE(items.size(), 1);
        // The first upload command sent is the cancel, before any chunk.
        QCOMPARE(f.commands("milvor2 set system upload").first(), QString("milvor2 set system upload cancel"));
        // Exactly one import is sent, naming the id the dialog listed for the file.
        QCOMPARE(f.commands("milvor2 set system import"), QStringList{"milvor2 set system import hand_geo " + items.first().id});

        // Every chunk text, checked by an independent decoder.
        QStringList lines;
        // Ceiling division: 101 gives (101+99)/100 = 2, and 1000 gives 10.
        const int chunks = (size + 99) / 100;
        // Only seven-word commands are chunks; word 4 is the chunk count, word 5 the one-based
        // index and word 6 the sent text. Shorter commands such as the cancel are skipped.
        for (const QString &c : f.commands("milvor2 set system upload ")) {
            const QStringList w = c.split(' ');
            if (w.size() != 7)
                continue;
            QCOMPARE(w.at(4).toInt(), chunks);
            const int i = w.at(5).toInt();
            // Each sent text is paired with the hex of the slice it should hold; for size 101 and
            // i = 2 that slice is byte 100 alone.
            lines << w.at(6) + ' ' + QString::fromLatin1(bytes.mid((i - 1) * 100, 100).toHex());
        }
        QCOMPARE(lines.size(), chunks);
        const QString listing = dir.filePath("chunks.txt");
        QVERIFY(writeFile(listing, lines.join('\n').toLatin1() + '\n'));
        // The script reads one "text hex" line per chunk. QProcess::execute returns its exit code,
        // so anything but 0 (including failure to start) fails the test.
        QCOMPARE(QProcess::execute("python3", {DIGISENSE_TRANSFER_CHECK, listing}), 0);

        // The model is refreshed so that the imported geometry is listed before the save dialog
        // takes the model.
        d->refreshGeometryModel();
        d->geometrySaveDlg()->setHandGeometries(d->geometryModel());
        answerer.then(tst_geometrytransfer::selectRowsWith(0, items.first().description, "pushButton_save"));
        answerer.then(answerer.box("OK"));
        // Cleared so that the download check below sees only the commands sent by the save.
        f.sim.clearReceived();
        d->geometrySaveDlg()->update_and_exec();
        QCOMPARE(answerer.boxes().last(),
                 "Save Hand Geometry|Hand geometry data successfully written to the file\n" + out + ".dat");
        QCOMPARE(f.commands("milvor2 set system download"),
                 QStringList({"milvor2 set system download cancel",
                              "milvor2 set system download prepare hand_geo " + items.first().id}));
        // The saved file must equal the original random bytes exactly.
        QCOMPARE(readFile(out + ".dat"), bytes);
    }

    // Four refused loads: an empty file, an unrecognised file, an error reply to the availability
    // query, and no file chosen. In each case the dialog still returns 1.
    void loadRefusals()
    {
        using namespace tst_geometrytransfer;
        QTemporaryDir dir;
        const QString empty = dir.filePath("empty.dat");
        QVERIFY(writeFile(empty, QByteArray()));
        DigisenseFixture f;
        QVERIFY(f.start());
        auto d = f.openDialog();
        {
            // Scoped so that this answer is reset before the next FileAnswers installs its own.
            FileAnswers files(empty, QString());
            QCOMPARE(d->geometryLoadDlg()->update_and_exec(), 1);
            QVERIFY(f.events.texts().contains("Error: Unable to load hand geometries"));
        }
        const QString some = dir.filePath("some.dat");
        QVERIFY(writeFile(some, "some bytes"));
        FileAnswers files(some, QString());
        // The availability reply names "config", which the dialog reports as an unrecognised hand
        // geometry file.
        f.sim.overrideReply("milvor2 get system import available", "milvor2 set system import available 1 config", 1);
        QCOMPARE(d->geometryLoadDlg()->update_and_exec(), 1);
        QVERIFY(f.events.texts().contains("Error: Hand geometry file can not be recognized"));
        f.sim.overrideReply("milvor2 get system import available", "milvor2 err -2 \"busy\"", 1);
        QCOMPARE(d->geometryLoadDlg()->update_and_exec(), 1);
        QVERIFY(f.events.texts().contains("Error: Unable to get loaded hand geometries"));
        // Nothing chosen: nothing after the file question.
        DigisenseFileDialogs::setFunction([](int, QWidget *, const QString &, const QString &, const QString &) {
            return QStringList();
        });
        // Cleared so that the check below proves an empty file answer sends no "milvor2 set
        // system" command at all.
        f.sim.clearReceived();
        QCOMPARE(d->geometryLoadDlg()->update_and_exec(), 1);
        QCOMPARE(f.commands("milvor2 set system"), QStringList());
    }

    // The file lists 123 tab-separated entries of id, side, number and description.
    void importListAndReport()
    {
        using namespace tst_geometrytransfer;
        QTemporaryDir dir;
        QByteArray file;
        for (int i = 1; i <= 123; ++i)
            file += "HANDGEO g" + QByteArray::number(i) + "\tleft\t5\tGlove " + QByteArray::number(i) + '\n';
        const QString path = dir.filePath("many.dat");
        QVERIFY(writeFile(path, file));
        DigisenseFixture f;
        QVERIFY(f.start());
        auto d = f.openDialog();
        FileAnswers files(path, QString());
        ModalAnswerer answerer;
        int rows = -1;
        QString second;
        answerer.then([&](QWidget *modal) {
            QTableWidget *table = modal->findChild<QTableWidget *>("tableWidget");
            rows = table->rowCount();
            // The table columns show id, description, side, number, which is not the file's field
            // order (see the check on "g2|Glove 2|left|5").
            second = table->item(1, 0)->text() + '|' + table->item(1, 1)->text() + '|' + table->item(1, 2)->text() + '|'
                     + table->item(1, 3)->text();
            // Two chosen, one of them refused by the controller.
            table->clearSelection();
            // Row 6 holds g7 and row 122 holds g123, the last entry.
            table->selectRow(6);
            table->selectRow(122);
            ModalAnswerer::pressButton(modal, "pushButton_load");
        });
        answerer.then(answerer.box("OK"));
        // Only g123's import is refused; g7 is accepted.
        f.sim.overrideReply("milvor2 set system import hand_geo g123", "milvor2 err -4 \"exists\"");
        d->geometryLoadDlg()->update_and_exec();
        QCOMPARE(rows, 123);
        QCOMPARE(second, QString("g2|Glove 2|left|5"));
        QVERIFY(f.commands().contains("milvor2 get system import item i07"));
        QVERIFY(f.commands().contains("milvor2 get system import item i123"));
        // One box names only the refused id, yet both imports were sent.
        QCOMPARE(answerer.boxes(), QStringList{"Load Hand Geometry|Loading hand geometry failed: g123"});
        QCOMPARE(f.commands("milvor2 set system import"),
                 QStringList({"milvor2 set system import hand_geo g7", "milvor2 set system import hand_geo g123"}));
    }

    // Chunk 2 of a 250-byte download fails. Afterwards no partial file may be at out, and .bak
    // must hold the previous "old" contents rather than "older".
    void failedDownloadLeavesNoPartialFile()
    {
        using namespace tst_geometrytransfer;
        QTemporaryDir dir;
        const QString out = dir.filePath("geometry.dat");
        QVERIFY(writeFile(out, "old"));
        QVERIFY(writeFile(out + ".bak", "older"));
        DigisenseFixture f;
        SimHandGeometry g;
        g.id = "big";
        g.description = "Big";
        g.handMarkers = simMarkers({{1, 1, 1}});
        g.fileBytes = randomBytes(250, 7);
        setHandGeometries(f.sim, {g});
        f.sim.overrideReply("milvor2 get system download 2", "milvor2 err -3 \"lost\"");
        QVERIFY(f.start());
        auto d = f.openDialog();
        // Only the save question is asked here, so the open path is empty.
        FileAnswers files(QString(), out);
        d->geometrySaveDlg()->setHandGeometries(d->geometryModel());
        ModalAnswerer answerer;
        answerer.then(tst_geometrytransfer::selectRowsWith(0, "Big", "pushButton_save"));
        answerer.then(answerer.box("OK"));
        d->geometrySaveDlg()->update_and_exec();
        QCOMPARE(answerer.boxes(), QStringList{"Save Hand Geometry|Hand geometry data written to the file " + out
                                               + " failed!\n"});
        QVERIFY(!QFile::exists(out));
        QCOMPARE(readFile(out + ".bak"), QByteArray("old"));
    }

    // The fixture starts with two geometries; deleting row 0 removes "Left hand" (id geo-left).
    void deleteRemovesTheRow()
    {
        DigisenseFixture f;
        QVERIFY(f.start());
        auto d = f.openDialog();
        QCOMPARE(d->geometryModel()->rowCount(), 2);
        GeometryDeleteDlg *dlg = d->geometryDeleteDlg();
        dlg->setModel(d->geometryModel());
        QTableView *view = dlg->findChild<QTableView *>("tableView");
        view->setCurrentIndex(view->model()->index(0, 1));
        ModalAnswerer answerer;
        answerer.then(answerer.box("Yes"));
        f.sim.clearReceived();
        // Called by name through the meta-object, as a click on the button would.
        QMetaObject::invokeMethod(dlg, "on_pushButton_delete_clicked");
        // The delete button is enabled exactly when the view still has a current index.
        QCOMPARE(dlg->findChild<QPushButton *>("pushButton_delete")->isEnabled(), view->currentIndex().isValid());
        QCOMPARE(answerer.boxes(), QStringList{"Warning|Delete hand geometry Left hand?"});
        QCOMPARE(f.commands("milvor2 digisense"), QStringList{"milvor2 digisense delete_hand_geometry geo-left"});
        QCOMPARE(d->geometryModel()->rowCount(), 1);
        // After the delete, the hand model's row 0 shows an empty column 2.
        QCOMPARE(modelText(d->handModel(), 0, 2), QString());
    }
};

MILVOR2_TEST_MAIN(TestGeometryTransfer)
#include "tst_geometrytransfer.moc"
