/*
 * Tests for a standard item model that records which cells were written while recording is on,
 * keyed by row and column. It also covers the camera table's header texts and the spin box editor
 * for flash intensity. Most tests seed cells with recording off, then switch it back on, so that
 * only the steps under test appear in the record. markChanged adds a cell to the record without
 * writing it. resetChanges is the only step shown that empties the record.
 */
#include "cameracolumns.h"
#include "changetrackingstandarditemmodel.h"
#include "testmain.h"

#include <QSpinBox>
#include <QStyleOptionViewItem>

#include <memory>

// QtTest runs each private slot as a test, and a slot ending in _data supplies the rows its
// namesake fetches.
class TestChangeTrackingModel : public QObject
{
    Q_OBJECT

private slots:
    // What the record holds after a sequence of operations on cell (0, 7),
    // with row 1 of the same column and column 8 of the same row as
    // neighbours that must stay unrecorded.
    void recordsWrittenCells_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("changed");

        // w: write true into (0, 7); s: the value the cell holds already;
        // m: markChanged(0, 7); r: resetChanges; on/off: recording.
        QTest::newRow("write while recording") << "w" << true;
        QTest::newRow("write while not recording") << "off w" << false;
        // The first write of the unchanged value happens with recording off, and the second with
        // it on; the expected true means a write is recorded even when it leaves the value as it
        // was.
        QTest::newRow("same value while recording") << "off s on s" << true;
        QTest::newRow("markChanged while recording") << "m" << true;
        QTest::newRow("markChanged while not recording") << "off m" << false;
        QTest::newRow("two writes, one reset") << "w w r" << false;
        // The reset empties the record although recording is off at that point.
        QTest::newRow("reset while not recording") << "w off r" << false;
        QTest::newRow("written again after a reset") << "w r w" << true;
        QTest::newRow("recording switched off keeps the record") << "w off" << true;
    }

    void recordsWrittenCells()
    {
        QFETCH(QString, script);
        QFETCH(bool, changed);
        // Two rows, so that row 1 exists as the unrecorded neighbour in column 7.
        ChangeTrackingStandardItemModel model(2, CameraColumn::Count);
        // Seeding (0, 7) with false while not recording gives "s" a value to write back and gives
        // "w" a real change to make, while the record starts empty.
        model.setTrackChanges(false);
        model.setData(model.index(0, 7), false);
        model.setTrackChanges(true);
        // Any step other than w, s, m or r sets recording to whether the step equals "on", so
        // "off" switches it off.
        for (const QString &step : script.split(QLatin1Char(' '))) {
            if (step == QLatin1String("w"))
                QVERIFY(model.setData(model.index(0, 7), true));
            else if (step == QLatin1String("s"))
                QVERIFY(model.setData(model.index(0, 7), model.index(0, 7).data()));
            else if (step == QLatin1String("m"))
                model.markChanged(0, 7);
            else if (step == QLatin1String("r"))
                model.resetChanges();
            else
                model.setTrackChanges(step == QLatin1String("on"));
        }
        QCOMPARE(model.isChanged(0, 7), changed);
        // The record is per cell, so neither the same column in another row nor the same row in
        // another column is marked.
        QVERIFY(!model.isChanged(1, 7));
        QVERIFY(!model.isChanged(0, 8));
    }

    void writesStoreTheirValueRecordedOrNot()
    {
        ChangeTrackingStandardItemModel model(1, CameraColumn::Count);
        model.setTrackChanges(false);
        model.setData(model.index(0, CameraColumn::SyncGroup), QStringLiteral("Channel 2"));
        QCOMPARE(model.index(0, CameraColumn::SyncGroup).data().toString(), QStringLiteral("Channel 2"));
        model.setTrackChanges(true);
        // QStandardItemModel keeps DisplayRole and EditRole as one value, so a write through
        // DisplayRole is read back by data() and is recorded like an ordinary write.
        model.setData(model.index(0, CameraColumn::SyncGroup), QStringLiteral("Channel 3"), Qt::DisplayRole);
        QCOMPARE(model.index(0, CameraColumn::SyncGroup).data().toString(), QStringLiteral("Channel 3"));
        QVERIFY(model.isChanged(0, CameraColumn::SyncGroup));
    }

    void rowsInOtherColumnsStayUnchanged()
    {
        ChangeTrackingStandardItemModel model(3, CameraColumn::Count);
        // No setTrackChanges call precedes this, yet the cell ends up recorded, so a new model
        // records from the start.
        model.setData(model.index(2, CameraColumn::MarkerMode), 1);
        model.markChanged(1, CameraColumn::DisplayMode);
        QVERIFY(model.isChanged(2, CameraColumn::MarkerMode));
        QVERIFY(model.isChanged(1, CameraColumn::DisplayMode));
        QVERIFY(!model.isChanged(2, CameraColumn::DisplayMode));
        QVERIFY(!model.isChanged(1, CameraColumn::MarkerMode));
        // Removing a row forgets nothing; only a reset does.
        model.removeRow(2);
        // Rows 0 and 1 remain after the removal, but the record is kept by row and column number
        // and still answers true for row 2.
        QVERIFY(model.isChanged(2, CameraColumn::MarkerMode));
    }

    void headerTextsAreNotRecorded()
    {
        ChangeTrackingStandardItemModel model(1, CameraColumn::Count);
        setCameraTableHeaders(&model);
        const QStringList texts = cameraTableHeaderTexts();
        // The header list has 31 entries.
        QCOMPARE(texts.size(), 31);
        const auto header = [&model](int c) { return model.headerData(c, Qt::Horizontal).toString(); };
        QCOMPARE(header(0), QStringLiteral("Camera"));
        QCOMPARE(header(7), QStringLiteral("Static reflex suppr."));
        QCOMPARE(header(13), QStringLiteral("Marker max number"));
        QCOMPARE(header(20), QStringLiteral("Marker size limit"));
        QCOMPARE(header(24), QStringLiteral("Camera mode"));
        QCOMPARE(header(30), QStringLiteral("Missing"));
        // The two pixel columns carry no text of their own.
        QVERIFY(texts.at(14).isEmpty());
        QVERIFY(texts.at(19).isEmpty());
        // Column 14 has no header text, so the model falls back to the default header of section
        // number plus one: 14 + 1 gives "15".
        QCOMPARE(header(14), QStringLiteral("15"));
        // Row -1 asks about the header itself; neither it nor row 0 is recorded, so setting the
        // headers goes around the record.
        for (int c = 0; c < CameraColumn::Count; ++c)
            QVERIFY(!model.isChanged(-1, c) && !model.isChanged(0, c));
    }

    // The flash intensity editor runs from 0 to the camera's "MaxFlash".
    void spinBoxOffersZeroToTheMaximum_data()
    {
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("cell");
        QTest::addColumn<int>("shown");
        // With a maximum of 0, the editor's range collapses to 0..0, and the cell's 0 is shown
        // unchanged.
        QTest::newRow("maximum 0 offers only 0") << 0 << 0 << 0;
        QTest::newRow("inside") << 255 << 100 << 100;
        // QSpinBox clamps a value above its maximum, so a cell of 180 under a maximum of 100 shows
        // 100.
        QTest::newRow("above the maximum shows the maximum") << 100 << 180 << 100;
    }

    void spinBoxOffersZeroToTheMaximum()
    {
        QFETCH(int, maximum);
        QFETCH(int, cell);
        QFETCH(int, shown);
        ChangeTrackingStandardItemModel model(1, CameraColumn::Count);
        model.setTrackChanges(false);
        model.setData(model.index(0, CameraColumn::MaxFlash), maximum);
        model.setData(model.index(0, CameraColumn::FlashIntensity), cell);
        model.setTrackChanges(true);
        SpinBoxDelegate delegate;
        QWidget parent;
        const QModelIndex index = model.index(0, CameraColumn::FlashIntensity);
        // The editor is declared after parent and is destroyed first; a QWidget leaves its
        // parent's children on destruction, so it is not deleted twice.
        std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, QStyleOptionViewItem(), index));
        auto spinBox = qobject_cast<QSpinBox *>(editor.get());
        QVERIFY(spinBox);
        QCOMPARE(spinBox->parentWidget(), &parent);
        delegate.setEditorData(spinBox, index);
        QCOMPARE(spinBox->minimum(), 0);
        QCOMPARE(spinBox->maximum(), maximum);
        QCOMPARE(spinBox->value(), shown);
        // Fifty over the range is clamped, for example 255 + 50 = 305 gives 255.
        spinBox->setValue(maximum + 50);
        QCOMPARE(spinBox->value(), maximum);

        QVERIFY(!model.isChanged(0, CameraColumn::FlashIntensity));
        // setModelData writes the spin box's clamped value through the model's setData, which is
        // why the cell becomes recorded here and not during setEditorData.
        delegate.setModelData(spinBox, &model, index);
        QCOMPARE(index.data(), QVariant(maximum));
        QVERIFY(model.isChanged(0, CameraColumn::FlashIntensity));
    }
};

MILVOR2_TEST_MAIN(TestChangeTrackingModel)
#include "tst_changetrackingmodel.moc"
