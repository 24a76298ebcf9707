/*
 * Tests the overview's cell delegates against a bare ChangeTrackingStandardItemModel: the check
 * box delegate, the sync group combo, and the camera mode combo that queries the controller
 * through a CameraFixture's io. Cells are seeded with fill, so that isChanged afterwards reports
 * only what a delegate's setModelData wrote. Each editor test follows the delegate's own sequence:
 * createEditor, then setEditorData to select the item matching the cell, then setModelData after
 * the combo's index is set. Controller traffic is checked through the simulated controller's
 * recorded commands and the fixture's event texts.
 */
#include "camerafixture.h"
#include "cameradelegates.h"
#include "testmain.h"

#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleOptionViewItem>

#include <memory>

namespace {

// Collects every item's visible text in order, so the whole list can be compared in one QCOMPARE.
QStringList itemTexts(QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// Collects every item's user data as a string, so an item without data shows up as an empty
// string.
QStringList itemData(QComboBox *combo)
{
    QStringList data;
    for (int i = 0; i < combo->count(); ++i)
        data << combo->itemData(i).toString();
    return data;
}

// Tracking is switched off for this one write and then put back to its previous state, so the
// seeded cell never counts as changed.
void fill(ChangeTrackingStandardItemModel &model, int row, int column, const QVariant &value)
{
    const bool track = model.trackChanges();
    model.setTrackChanges(false);
    model.setData(model.index(row, column), value);
    model.setTrackChanges(track);
}

}

class TestCameraDelegates : public QObject
{
    Q_OBJECT

private slots:
    // A check box only for cameras with static reflex suppression (column
    // 10), in whichever column the delegate serves.
    void checkBoxOnlyWhereOffered_data()
    {
        // The column the delegate paints, whether the row offers static reflex suppression, the
        // cell's value, and whether any pixel is expected to change.
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("hasStatic");
        QTest::addColumn<bool>("value");
        QTest::addColumn<bool>("painted");
        QTest::newRow("static, offered, on") << 7 << true << true << true;
        QTest::newRow("static, offered, off") << 7 << true << false << true;
        QTest::newRow("static, not offered") << 7 << false << true << false;
        QTest::newRow("dynamic on, static not offered") << 8 << false << true << false;
        QTest::newRow("dynamic, static offered") << 8 << true << false << true;
    }

    void checkBoxOnlyWhereOffered()
    {
        QFETCH(int, column);
        QFETCH(bool, hasStatic);
        QFETCH(bool, value);
        QFETCH(bool, painted);
        // The offer flag is written as 1 or 0 into its own column, separate from the painted
        // column.
        ChangeTrackingStandardItemModel model(1, CameraColumn::Count);
        fill(model, 0, CameraColumn::HasStaticReflexSuppr, hasStatic ? 1 : 0);
        fill(model, 0, column, value);
        CheckboxDelegate delegate;
        delegate.setModel(&model);

        // A copy taken before painting; comparing against it afterwards tells whether the delegate
        // drew anything at all.
        QImage image(40, 24, QImage::Format_ARGB32);
        image.fill(Qt::magenta);
        const QImage untouched = image;
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 40, 24);
        // With the item selected and focused, a drawn highlight or focus frame would also alter
        // pixels, so an unchanged image means nothing was drawn for the cell.
        option.state |= QStyle::State_Selected | QStyle::State_HasFocus;
        {
            // The painter lives only inside this block, so painting has ended before the image is
            // compared.
            QPainter painter(&image);
            delegate.paint(&painter, option, model.index(0, column));
        }
        QCOMPARE(image != untouched, painted);

        // Never an editor: the overview toggles the cell itself.
        QWidget parent;
        QVERIFY(!delegate.createEditor(&parent, option, model.index(0, column)));
    }

    void checkBoxShowsTheCellsState()
    {
        // Both rows offer the setting and only row 1's cell is on, so the two images can differ
        // only by checked versus unchecked drawing.
        ChangeTrackingStandardItemModel model(2, CameraColumn::Count);
        for (int row : {0, 1}) {
            fill(model, row, CameraColumn::HasStaticReflexSuppr, 1);
            fill(model, row, CameraColumn::StaticReflexSuppr, row == 1);
        }
        CheckboxDelegate delegate;
        delegate.setModel(&model);
        QImage images[2];
        for (int row : {0, 1}) {
            images[row] = QImage(40, 24, QImage::Format_ARGB32);
            images[row].fill(Qt::white);
            QStyleOptionViewItem option;
            option.rect = QRect(0, 0, 40, 24);
            // A painter per loop pass, ended before the next image is painted.
            QPainter painter(&images[row]);
            delegate.paint(&painter, option, model.index(row, CameraColumn::StaticReflexSuppr));
        }
        QVERIFY(images[0] != images[1]);
    }

    // Always the three channels, whatever the cell holds.
    void syncGroupEditor_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<int>("selected");
        // Only an exact text selects an item: "Channel 2" gives index 1, while "Channel 5" lies
        // outside the three items and "channel 1" differs only in case, so both leave the combo at
        // -1.
        QTest::newRow("Channel 2") << "Channel 2" << 1;
        QTest::newRow("Channel 5 opens without a selection") << "Channel 5" << -1;
        QTest::newRow("case matters") << "channel 1" << -1;
    }

    void syncGroupEditor()
    {
        QFETCH(QString, cell);
        QFETCH(int, selected);
        ChangeTrackingStandardItemModel model(1, CameraColumn::Count);
        fill(model, 0, CameraColumn::SyncGroup, cell);
        const QModelIndex index = model.index(0, CameraColumn::SyncGroup);
        ComboBoxDelegate delegate;
        QWidget parent;
        // Declared after parent, the editor is destroyed first when the test ends, which also
        // removes it from parent's children.
        std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, QStyleOptionViewItem(), index));
        auto combo = qobject_cast<QComboBox *>(editor.get());
        QVERIFY(combo);
        QCOMPARE(combo->parentWidget(), &parent);
        QCOMPARE(itemTexts(combo), (QStringList{"Channel 1", "Channel 2", "Channel 3"}));
        // The items carry no data, so only their text can be written back to the cell.
        QCOMPARE(itemData(combo), (QStringList{"", "", ""}));
        delegate.setEditorData(combo, index);
        QCOMPARE(combo->currentIndex(), selected);

        // Leaving without a choice writes nothing.
        if (selected < 0) {
            // With the combo at -1, setModelData leaves both the cell's text and its change flag
            // as fill left them.
            delegate.setModelData(combo, &model, index);
            QVERIFY(!model.isChanged(0, CameraColumn::SyncGroup));
            QCOMPARE(index.data().toString(), cell);
        }
        // Index 2 is "Channel 3"; this write is recorded as a change, unlike the cell seeded
        // through fill.
        combo->setCurrentIndex(2);
        delegate.setModelData(combo, &model, index);
        QCOMPARE(index.data().toString(), QStringLiteral("Channel 3"));
        QVERIFY(model.isChanged(0, CameraColumn::SyncGroup));
    }

    void noEditorForAnEmptyCell()
    {
        CameraFixture f;
        // The one-camera fixture supplies the io for the mode delegate; its empty command list at
        // the end shows that no query was made for an empty cell.
        QVERIFY(f.start(oneCamera()));
        ChangeTrackingStandardItemModel model(1, CameraColumn::Count);
        fill(model, 0, CameraColumn::SyncGroup, QString());
        QWidget parent;
        ComboBoxDelegate sync;
        QVERIFY(!sync.createEditor(&parent, QStyleOptionViewItem(), model.index(0, CameraColumn::SyncGroup)));
        ComboCamModeDelegate modes(nullptr, f.io.get());
        // CameraModeText was never filled, so this cell is empty as well.
        QVERIFY(!modes.createEditor(&parent, QStyleOptionViewItem(), model.index(0, CameraColumn::CameraModeText)));
        QVERIFY(f.sim.commands().isEmpty());
    }

    // The modes come from the controller at every opening, of the row's camera.
    void cameraModeEditorAsksTheController()
    {
        CameraFixture f;
        SimCamera other;
        // A first camera ahead of it, so the edited row 1 maps to c02 in every query.
        SimCamera c;
        c.numberOfModes = QStringLiteral("3");
        // The middle mode has an empty description and is left out of the combo, so the items are
        // m01 and m03, and the cell's "Long range" becomes item 1.
        c.modeDescriptions = QStringList{"Standard", "", "Long range"};
        SimCameraSystem system;
        system.cameras << other << c;
        QVERIFY(f.start(system));
        ChangeTrackingStandardItemModel model(2, CameraColumn::Count);
        fill(model, 1, CameraColumn::CameraModeText, QStringLiteral("Long range"));
        const QModelIndex index = model.index(1, CameraColumn::CameraModeText);
        ComboCamModeDelegate delegate(nullptr, f.io.get());
        QWidget parent;
        const QStringList asked = {"milvor2 get camera number_of_modes c02", "milvor2 get camera mode_desc c02 m01",
                                   "milvor2 get camera mode_desc c02 m02", "milvor2 get camera mode_desc c02 m03"};
        // Opened twice; the recorded commands accumulate, so the second pass compares from index
        // 4, and equality with exactly four queries means nothing else was sent.
        for (int opening = 1; opening <= 2; ++opening) {
            std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, QStyleOptionViewItem(), index));
            auto combo = qobject_cast<QComboBox *>(editor.get());
            QVERIFY(combo);
            QCOMPARE(itemTexts(combo), (QStringList{"Standard", "Long range"}));
            QCOMPARE(itemData(combo), (QStringList{"m01", "m03"}));
            delegate.setEditorData(combo, index);
            QCOMPARE(combo->currentIndex(), 1);
            QCOMPARE(f.sim.commands().mid((opening - 1) * 4), asked);
        }
    }

    void cameraModeEditorWithoutModes_data()
    {
        // An empty count stands for an unreadable one; both rows expect an empty combo rather than
        // no editor.
        QTest::addColumn<QString>("count");
        QTest::newRow("count unreadable") << "";
        QTest::newRow("no modes") << "0";
    }

    void cameraModeEditorWithoutModes()
    {
        QFETCH(QString, count);
        CameraFixture f;
        SimCamera c;
        c.numberOfModes = count;
        QVERIFY(f.start(oneCamera(c)));
        ChangeTrackingStandardItemModel model(1, CameraColumn::Count);
        fill(model, 0, CameraColumn::CameraModeText, QStringLiteral("Standard"));
        ComboCamModeDelegate delegate(nullptr, f.io.get());
        QWidget parent;
        std::unique_ptr<QWidget> editor(
            delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(0, CameraColumn::CameraModeText)));
        auto combo = qobject_cast<QComboBox *>(editor.get());
        QVERIFY(combo);
        // No items and no event text, whether the count was unreadable or zero.
        QCOMPARE(combo->count(), 0);
        QVERIFY(f.events.texts().isEmpty());
    }

    // The description first, then the id OK sends; a text matching no mode
    // opens without a selection, and leaving it so writes nothing.
    void choosingAModeWritesTextThenId()
    {
        CameraFixture f;
        QVERIFY(f.start(oneCamera()));
        // "Renamed" matches none of the camera's mode descriptions, so the editor opens at -1 even
        // though the id cell holds m01.
        ChangeTrackingStandardItemModel model(1, CameraColumn::Count);
        fill(model, 0, CameraColumn::CameraModeText, QStringLiteral("Renamed"));
        fill(model, 0, CameraColumn::CameraModeData, QStringLiteral("m01"));
        const QModelIndex index = model.index(0, CameraColumn::CameraModeText);
        ComboCamModeDelegate delegate(nullptr, f.io.get());
        QWidget parent;
        std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, QStyleOptionViewItem(), index));
        auto combo = qobject_cast<QComboBox *>(editor.get());
        QVERIFY(combo);
        delegate.setEditorData(combo, index);
        QCOMPARE(combo->currentIndex(), -1);

        // The spy counts dataChanged emissions, one per written cell, to check both how many cells
        // are written and in what order.
        QSignalSpy written(&model, &QAbstractItemModel::dataChanged);
        delegate.setModelData(combo, &model, index);
        QCOMPARE(written.count(), 0);
        QVERIFY(!model.isChanged(0, CameraColumn::CameraModeText));
        QVERIFY(!model.isChanged(0, CameraColumn::CameraModeData));

        // Item 1 of the default camera is "High speed" with id m02; the text column is written
        // before the id column.
        combo->setCurrentIndex(1);
        delegate.setModelData(combo, &model, index);
        QCOMPARE(written.count(), 2);
        QCOMPARE(written.at(0).at(0).toModelIndex().column(), int(CameraColumn::CameraModeText));
        QCOMPARE(written.at(1).at(0).toModelIndex().column(), int(CameraColumn::CameraModeData));
        QCOMPARE(model.index(0, CameraColumn::CameraModeText).data().toString(), QStringLiteral("High speed"));
        QCOMPARE(model.index(0, CameraColumn::CameraModeData).data().toString(), QStringLiteral("m02"));
        QVERIFY(model.isChanged(0, CameraColumn::CameraModeText));
        QVERIFY(model.isChanged(0, CameraColumn::CameraModeData));
    }
};

MILVOR2_TEST_MAIN(TestCameraDelegates)
#include "tst_cameradelegates.moc"
