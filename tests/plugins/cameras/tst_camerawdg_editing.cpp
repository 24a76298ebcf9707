/*
 * Checks how a camera page turns edits into writes on its model row and into live commands to the
 * simulated controller. Each test starts a PageFixture on a simulated camera system and reads a
 * page so that its row exists. It then drives the page's widgets and inspects the model's
 * dataChanged emissions, the per-cell isChanged flags and the command texts the ControllerSim
 * received. Showing the dialog and selecting a page's tab reloads the page from its row and
 * toggles the camera's display mark, so several tests show the dialog before switching tabs. The
 * display intensity tests depend on the page holding a change for about 500 ms before sending it.
 */
#include "pagefixture.h"
#include "testmain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>

#include "testvalues.h"

namespace {

// Columns written into the model, in order.
QList<int> writtenColumns(const QSignalSpy &spy)
{
    // The first argument of each dataChanged emission is the top-left index, so a write is listed
    // by that column alone, in emission order; this is how the camera mode case can require 23
    // before 24. An empty spy gives an empty list.
    QList<int> columns;
    for (const QList<QVariant> &arguments : spy)
        columns << arguments.at(0).toModelIndex().column();
    return columns;
}

// The commands received since index from, with their arrival times.
QList<ControllerSim::Received> receivedSince(const ControllerSim &sim, int from)
{
    return sim.received().mid(from);
}

}

// Qt Test runs each private slot as a test, and a slot named X_data supplies the rows that X runs
// once each, reading them with QFETCH.
class TestCameraWdgEditing : public QObject
{
    Q_OBJECT

private slots:
    // Each control writes its own cell of the page's row at once, recorded.
    void editsGoIntoTheRow_data()
    {
        // control is a child's object name. value selects a combo item by its text or gives the
        // slider or spin box number; check boxes ignore it and are always checked. columns and
        // values are the cells expected to be written, in emission order.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QList<int>>("columns");
        QTest::addColumn<QVariantList>("values");
        QTest::newRow("flash slider") << "horizontalSlider" << "200" << QList<int>{3} << QVariantList{200};
        QTest::newRow("flash spin box through the slider") << "spinBox" << "100" << QList<int>{3} << QVariantList{100};
        QTest::newRow("static reflex suppression") << "checkBox_static_reflex_skip" << "" << QList<int>{7} << QVariantList{true};
        QTest::newRow("dynamic reflex suppression") << "checkBox_dynamic_reflex_skip" << "" << QList<int>{8} << QVariantList{true};
        QTest::newRow("upside down") << "checkBox_camera_orientation" << "" << QList<int>{9} << QVariantList{true};
        // Marker mode is stored as the combo index, fast as 2 and default as 0. Display mode is
        // stored as its id, image, although its combo shows Grey image, and camera mode writes its
        // id m02 and then its description.
        QTest::newRow("marker mode fast") << "comboBox_markerMode" << "fast" << QList<int>{12} << QVariantList{2};
        QTest::newRow("marker mode default") << "comboBox_markerMode" << "default" << QList<int>{12} << QVariantList{0};
        QTest::newRow("maximum number") << "spinBox_markerMaxNumber" << "123" << QList<int>{13} << QVariantList{123};
        QTest::newRow("sync group") << "comboBox_syncGroup" << "Channel 2" << QList<int>{17} << QVariantList{"Channel 2"};
        QTest::newRow("camera mode: id, then description")
            << "comboBox_cameraMode" << "High speed" << QList<int>{23, 24} << QVariantList{"m02", "High speed"};
        QTest::newRow("display intensity") << "horizontalSlider_displayIntensity" << "70" << QList<int>{26} << QVariantList{70};
        QTest::newRow("display mode") << "comboBox_displayMode" << "Grey image" << QList<int>{28} << QVariantList{"image"};
    }

    void editsGoIntoTheRow()
    {
        QFETCH(QString, control);
        QFETCH(QString, value);
        QFETCH(QList<int>, columns);
        QFETCH(QVariantList, values);
        PageFixture f;
        SimCamera c;
        // The camera starts in accurate so that both fast and default are real changes; a combo
        // already on the chosen item would emit nothing.
        c.markerMode = QStringLiteral("accurate");
        QVERIFY(f.start(oneCamera(c)));
        CameraWdg *page = f.readPage(0);
        // The spy is attached after readPage, so the writes made by the read itself are not
        // counted.
        QSignalSpy written(&f.model, &QAbstractItemModel::dataChanged);

        // The widget's type decides how value is applied. A widget of none of these types is left
        // untouched, and the column comparison below then fails.
        QWidget *w = child<QWidget>(*page, control.toLatin1().constData());
        if (auto combo = qobject_cast<QComboBox *>(w))
            combo->setCurrentIndex(combo->findText(value));
        else if (auto check = qobject_cast<QCheckBox *>(w))
            check->setChecked(true);
        else if (auto slider = qobject_cast<QSlider *>(w))
            slider->setValue(value.toInt());
        else if (auto spin = qobject_cast<QSpinBox *>(w))
            spin->setValue(value.toInt());

        // Exact list equality, so an extra cell or a second write of the same cell fails.
        QCOMPARE(writtenColumns(written), columns);
        for (int i = 0; i < columns.size(); ++i)
            QCOMPARE(f.cell(0, columns.at(i)), values.at(i));
        // Every column outside the expected list must still read as unchanged, so an edit flags
        // only its own cells.
        for (int column = 0; column < CameraColumn::Count; ++column)
            QCOMPARE(f.model.isChanged(0, column), columns.contains(column));
    }

    // A page whose camera has no row yet writes nothing anywhere.
    void noRowNoWrites()
    {
        // Two cameras, but only the first page is read, so the model holds one row and the second
        // page, made by newPage, has none to write into.
        PageFixture f;
        SimCameraSystem system;
        system.cameras << SimCamera() << SimCamera();
        QVERIFY(f.start(system));
        f.readPage(0);
        CameraWdg *second = f.newPage(1);
        // After this clear, any command recorded can only come from the three edits.
        f.sim.clearReceived();
        child<QCheckBox>(*second, "checkBox_camera_orientation")->setChecked(true);
        child<QSpinBox>(*second, "spinBox_markerMaxNumber")->setValue(77);
        child<QComboBox>(*second, "comboBox_cameraMode")->setCurrentIndex(1);
        QCOMPARE(f.model.rowCount(), 1);
        for (int row : {0, 1})
            for (int column = 0; column < CameraColumn::Count; ++column)
                QVERIFY(!f.model.isChanged(row, column));
        // Row 0 still holds the first camera's value of 200, so the 77 typed into the second page
        // did not land in another camera's row.
        QCOMPARE(f.cell(0, CameraColumn::MarkerMaxNumber).toInt(), 200);
        // Not even the mode's description is asked for.
        QVERIFY(f.sim.commands().isEmpty());
    }

    void markerDiameterCoupling_data()
    {
        // maxPixels and minPixels are the simulator's replies, and edited names the spin box that
        // is set to value. maxPercent and minSize are what both spin boxes and both cells must
        // hold afterwards: the maximum in percent of the chip, the minimum in pixels.
        QTest::addColumn<QString>("maxPixels");
        QTest::addColumn<QString>("minPixels");
        QTest::addColumn<QString>("edited");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("maxPercent");
        // First row: the maximum falls from 30 to 4 × 5 = 20 pixels, below the 25 pixel minimum,
        // so the minimum is pulled down to 20.
        QTest::addColumn<double>("minSize");
        // Chip size 5.0: 5 pixels per percent.
        QTest::newRow("lowering the maximum pulls the minimum")
            << "30" << "25" << "doubleSpinBox_markerMaxSize" << 4.0 << 4.0 << 20.0;
        // The maximum starts at 20 pixels, 4 percent. A 30 pixel minimum exceeds it, so the
        // maximum rises to 30 / 5 = 6 percent.
        QTest::newRow("raising the minimum pushes the maximum")
            << "20" << "2" << "doubleSpinBox_markerMinSize" << 30.0 << 6.0 << 30.0;
        // 30 pixels start as 6 percent, and lowering to 5 percent gives 25 pixels, still above the
        // 10 pixel minimum, so nothing else moves.
        QTest::newRow("inside the limits: no coupling")
            << "30" << "10" << "doubleSpinBox_markerMaxSize" << 5.0 << 5.0 << 10.0;
    }

    void markerDiameterCoupling()
    {
        QFETCH(QString, maxPixels);
        QFETCH(QString, minPixels);
        QFETCH(QString, edited);
        QFETCH(double, value);
        QFETCH(double, maxPercent);
        QFETCH(double, minSize);
        PageFixture f;
        SimCamera c;
        c.sensorVertical = QStringLiteral("500");
        c.sensorHorizontal = QStringLiteral("500");
        c.markerMaxSize = maxPixels;
        c.markerMinSize = minPixels;
        QVERIFY(f.start(oneCamera(c)));
        CameraWdg *page = f.readPage(0);
        f.dialog.show();
        f.tabs->setCurrentWidget(page);
        QCOMPARE(page->chipSize(), 5.0);
        auto maxSpin = child<QDoubleSpinBox>(*page, "doubleSpinBox_markerMaxSize");
        auto minSpin = child<QDoubleSpinBox>(*page, "doubleSpinBox_markerMinSize");
        // The maximum spin box shows percent, pixels divided by 5; the minimum spin box shows
        // pixels as read.
        QCOMPARE(maxSpin->value(), maxPixels.toDouble() / 5.0);
        QCOMPARE(minSpin->value(), minPixels.toDouble());

        child<QDoubleSpinBox>(*page, edited.toLatin1().constData())->setValue(value);
        QCOMPARE(maxSpin->value(), maxPercent);
        QCOMPARE(minSpin->value(), minSize);
        QCOMPARE(f.cell(0, CameraColumn::MarkerMaxSize).toDouble(), maxPercent);
        QCOMPARE(f.cell(0, CameraColumn::MarkerMinSize).toDouble(), minSize);
        // After coupling, the moved value meets the edited one exactly (maximum percent × 5 =
        // minimum pixels), so both cells are flagged. In the third row 5 × 5 = 25 differs from 10,
        // so only the edited cell is flagged.
        const bool coupled = maxPercent * 5.0 == minSize;
        QCOMPARE(f.model.isChanged(0, CameraColumn::MarkerMaxSize), edited.endsWith("MaxSize") || coupled);
        QCOMPARE(f.model.isChanged(0, CameraColumn::MarkerMinSize), edited.endsWith("MinSize") || coupled);
    }

    // Showing takes over what the overview wrote into the row, as no change
    // of the page's.
    void showingReloadsFromTheRow()
    {
        PageFixture f;
        QVERIFY(f.start(oneCamera()));
        CameraWdg *page = f.readPage(0);
        f.dialog.show();
        // Tab 0 is not this page, so the page stays hidden while its row is rewritten.
        QCOMPARE(f.tabs->currentIndex(), 0);
        // With tracking off, the writes below fill the row as another view would, and none of them
        // counts as a change.
        f.model.setTrackChanges(false);
        f.model.setData(f.model.index(0, CameraColumn::SyncGroup), QStringLiteral("Channel 2"));
        // Marker mode 1 is the accurate item.
        f.model.setData(f.model.index(0, CameraColumn::MarkerMode), 1);
        f.model.setData(f.model.index(0, CameraColumn::FlashIntensity), 77);
        f.model.setData(f.model.index(0, CameraColumn::StaticReflexSuppr), true);
        f.model.setData(f.model.index(0, CameraColumn::CameraModeData), QStringLiteral("m02"));
        f.model.setData(f.model.index(0, CameraColumn::DisplayMode), QStringLiteral("image"));
        f.model.setData(f.model.index(0, CameraColumn::DisplayIntensity), 60);
        f.model.setData(f.model.index(0, CameraColumn::MarkerMaxNumber), 99);
        f.model.setData(f.model.index(0, CameraColumn::CameraOrientation), 1);
        f.model.setTrackChanges(true);
        // Only commands received after this count are searched for the display mark below.
        const int before = f.sim.received().size();

        f.tabs->setCurrentWidget(page);
        QCOMPARE(child<QComboBox>(*page, "comboBox_syncGroup")->currentText(), QStringLiteral("Channel 2"));
        QCOMPARE(child<QComboBox>(*page, "comboBox_markerMode")->currentText(), QStringLiteral("accurate"));
        QCOMPARE(child<QSlider>(*page, "horizontalSlider")->value(), 77);
        QCOMPARE(page->flashIntensitySpinValue(), 77);
        QVERIFY(child<QCheckBox>(*page, "checkBox_static_reflex_skip")->isChecked());
        QCOMPARE(child<QComboBox>(*page, "comboBox_cameraMode")->currentText(), QStringLiteral("High speed"));
        QCOMPARE(child<QComboBox>(*page, "comboBox_displayMode")->currentText(), QStringLiteral("Grey image"));
        QCOMPARE(child<QSlider>(*page, "horizontalSlider_displayIntensity")->value(), 60);
        QCOMPARE(child<QSpinBox>(*page, "spinBox_markerMaxNumber")->value(), 99);
        // Only the page edits the orientation: not taken back.
        QVERIFY(!child<QCheckBox>(*page, "checkBox_camera_orientation")->isChecked());
        for (int column = 0; column < CameraColumn::Count; ++column)
            QVERIFY2(!f.model.isChanged(0, column), qPrintable(QString::number(column)));
        QVERIFY(f.model.trackChanges());

        // The moved display intensity slider sends its value once more.
        const QString sixty = QStringLiteral("milvor2 set camera display_intensity c01 0.600000");
        // The reload moves the slider to 60, which goes out after the page's wait as the fraction
        // 0.600000. QTRY waits for it, and the count then requires exactly one.
        QTRY_VERIFY(f.setsReceived("camera display_intensity").contains(sixty));
        QCOMPARE(f.setsReceived("camera display_intensity").count(sixty), 1);
        QVERIFY(f.sim.commands().mid(before).contains(QStringLiteral("milvor2 set camera display_mark c01 yes")));
    }

    // The camera shows its mark while its page is visible (protocol 1.15 on).
    void displayMarkFollowsThePage_data()
    {
        // protocol is the controller's version, with -1 for no patch. read says whether the page
        // is read before it is shown. marks lists the display mark commands expected from showing
        // the second page and then leaving it. Only 1.15 or later with a read page gives yes then
        // no; 1.14.2, or an unread page even on 1.18.0, sends none.
        QTest::addColumn<VersionTriple>("protocol");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QStringList>("marks");
        const QStringList onOff = {"milvor2 set camera display_mark c02 yes", "milvor2 set camera display_mark c02 no"};
        QTest::newRow("1.15") << VersionTriple(1, 15, -1) << true << onOff;
        QTest::newRow("1.14") << VersionTriple(1, 14, 2) << true << QStringList();
        QTest::newRow("never read") << VersionTriple(1, 18, 0) << false << QStringList();
    }

    void displayMarkFollowsThePage()
    {
        QFETCH(VersionTriple, protocol);
        QFETCH(bool, read);
        QFETCH(QStringList, marks);
        PageFixture f;
        f.versions.protocolVersion = protocol;
        SimCameraSystem system;
        system.cameras << SimCamera() << SimCamera();
        QVERIFY(f.start(system));
        f.readPage(0);
        CameraWdg *page = nullptr;
        if (read) {
            page = f.readPage(1);
        } else {
            // The unread page is built directly on the fixture's connection, dialog and versions,
            // then given the model and added as a tab, so it can be shown without its camera's
            // data.
            page = new CameraWdg(f.io.get(), &f.dialog, &f.versions);
            page->setModel(&f.model);
            f.tabs->addTab(page, QStringLiteral("missing"));
        }
        f.dialog.show();
        f.sim.clearReceived();
        // Showing the second page and returning to tab 0 should give yes and then no for c02.
        f.tabs->setCurrentWidget(page);
        f.tabs->setCurrentIndex(0);
        QCOMPARE(f.setsReceived("camera display_mark"), marks);
    }

    // Reading moves the display intensity slider from 0; what was read is
    // shown and never sent back.
    void readValueIsNotSentBack()
    {
        PageFixture f;
        SimCamera c;
        c.displayIntensity = QStringLiteral("0.2");
        QVERIFY(f.start(oneCamera(c)));
        CameraWdg *page = f.readPage(0);
        // The read 0.2 becomes 20, a move from 0 that must not be treated as an edit.
        QCOMPARE(child<QSlider>(*page, "horizontalSlider_displayIntensity")->value(), 20);
        // Longer than the page waits before it sends a change.
        QTest::qWait(800);
        QCOMPARE(f.setsReceived("camera display_intensity"), QStringList());
    }

    // Steps less than 500 ms apart: one command, about 500 ms after the last.
    // The steps follow each other at once, so a loaded machine cannot space
    // them beyond the wait; only the display intensity sets are counted.
    void displayIntensityIsSentAfterTheLastStep()
    {
        PageFixture f;
        SimCamera c;
        c.displayIntensity = QStringLiteral("0.2");
        QVERIFY(f.start(oneCamera(c)));
        CameraWdg *page = f.readPage(0);
        f.dialog.show();
        f.tabs->setCurrentWidget(page);
        auto slider = child<QSlider>(*page, "horizontalSlider_displayIntensity");
        QCOMPARE(slider->value(), 20);

        const auto intensitySets = [&] {
            QList<ControllerSim::Received> out;
            for (const ControllerSim::Received &r : f.sim.received())
                if (r.text.startsWith("milvor2 set camera display_intensity"))
                    out << r;
            return out;
        };
        QCOMPARE(intensitySets().size(), 0);
        // Five steps, 23, 26, 29, 32 and 35, issued back to back; each restarts the page's wait,
        // so only the last should be sent.
        for (int value = 23; value <= 35; value += 3)
            slider->setValue(value);
        // Taken after the last step, so the gap to the command's arrival measures the wait from
        // the last change.
        const QDateTime lastStep = QDateTime::currentDateTime();
        QTRY_COMPARE_WITH_TIMEOUT(intensitySets().size(), 1, 5000);
        // Nothing more follows the one command.
        QTest::qWait(700);

        const QList<ControllerSim::Received> sent = intensitySets();
        QCOMPARE(sent.size(), 1);
        // Only 35 goes out, as 0.350000; the values 23 to 32 are never sent.
        QCOMPARE(sent.first().text, QByteArray("milvor2 set camera display_intensity c01 0.350000"));
        const qint64 after = lastStep.msecsTo(sent.first().time);
        // The bound sits 50 ms under the page's 500 ms wait, so timer and clock granularity cannot
        // fail the test while an immediate send still would.
        QVERIFY2(after >= 450, qPrintable(QString::number(after)));
        QCOMPARE(f.cell(0, CameraColumn::DisplayIntensity).toInt(), 35);
        QVERIFY(f.model.isChanged(0, CameraColumn::DisplayIntensity));
    }

    // Leaving the page within 500 ms of a change keeps the change for OK
    // and sends nothing early.
    void leavingThePageCancelsThePendingIntensity()
    {
        PageFixture f;
        QVERIFY(f.start(oneCamera()));
        CameraWdg *page = f.readPage(0);
        f.dialog.show();
        f.tabs->setCurrentWidget(page);
        // Setting the slider while the page is current starts the 500 ms wait; the next line
        // leaves the page long before it ends.
        child<QSlider>(*page, "horizontalSlider_displayIntensity")->setValue(30);
        f.tabs->setCurrentIndex(0);
        QCOMPARE(f.setsReceived("camera display_mark").last(), QStringLiteral("milvor2 set camera display_mark c01 no"));
        // Nothing may arrive: wait past the 500 ms the command would take.
        QTest::qWait(900);
        QVERIFY(f.setsReceived("camera display_intensity").isEmpty());
        // The edit stays in the row and is flagged, although its live command was dropped.
        QCOMPARE(f.cell(0, CameraColumn::DisplayIntensity).toInt(), 30);
        QVERIFY(f.model.isChanged(0, CameraColumn::DisplayIntensity));
    }

    void intensityOnlyWhereItCanGo_data()
    {
        // enabled sets the page's enabled state, and hasIntensity is written into the row's
        // HasDisplayIntensity cell; a set is expected only when both are true.
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("hasIntensity");
        QTest::addColumn<bool>("sent");
        QTest::newRow("enabled, offered") << true << true << true;
        QTest::newRow("page disabled") << false << true << false;
        QTest::newRow("camera without display intensity") << true << false << false;
    }

    void intensityOnlyWhereItCanGo()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, hasIntensity);
        QFETCH(bool, sent);
        PageFixture f;
        QVERIFY(f.start(oneCamera()));
        CameraWdg *page = f.readPage(0);
        f.model.setTrackChanges(false);
        // Written untracked so the flag is not an edit; the test expects the page to consult this
        // cell before sending.
        f.model.setData(f.model.index(0, CameraColumn::HasDisplayIntensity), hasIntensity);
        f.model.setTrackChanges(true);
        page->setEnabled(enabled);
        child<QSlider>(*page, "horizontalSlider_displayIntensity")->setValue(64);
        // The hidden page keeps its timer: the value goes 500 ms later.
        if (sent) {
            QTRY_VERIFY(f.setsReceived("camera display_intensity")
                            .contains(QStringLiteral("milvor2 set camera display_intensity c01 0.640000")));
        } else {
            // 900 ms is well past the 500 ms wait, so a set that was going to be sent would have
            // arrived.
            QTest::qWait(900);
            QVERIFY(f.setsReceived("camera display_intensity").isEmpty());
        }
    }

    void escapeCancelsTheDialogOtherKeysStop()
    {
        PageFixture f;
        QVERIFY(f.start(oneCamera()));
        CameraWdg *page = f.readPage(0);
        // A default OK button wired to accept gives Return something to trigger, so the test can
        // see the page stop it.
        auto ok = new QPushButton(QStringLiteral("OK"), &f.dialog);
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, &f.dialog, &QDialog::accept);
        f.dialog.layout()->addWidget(ok);
        f.dialog.show();
        f.tabs->setCurrentWidget(page);
        QSignalSpy escape(page, &CameraWdg::onEscapePressed);
        QSignalSpy accepted(&f.dialog, &QDialog::accepted);
        QSignalSpy rejected(&f.dialog, &QDialog::rejected);

        QTest::keyClick(page, Qt::Key_Return);
        QTest::keyClick(page, Qt::Key_A);
        QCOMPARE(accepted.count(), 0);
        QCOMPARE(escape.count(), 0);
        QVERIFY(f.dialog.isVisible());

        // Escape is reported once through onEscapePressed and rejects the dialog once without
        // accepting it.
        QTest::keyClick(page, Qt::Key_Escape);
        QCOMPARE(escape.count(), 1);
        QCOMPARE(rejected.count(), 1);
        QCOMPARE(accepted.count(), 0);
    }

    void alignedEditorsAreAsWideAsTheWidest()
    {
        PageFixture f;
        QVERIFY(f.start(oneCamera()));
        CameraWdg *page = f.readPage(0);
        f.dialog.show();
        f.tabs->setCurrentWidget(page);
        auto sync = child<QComboBox>(*page, "comboBox_syncGroup");
        // Forcing the sync combo to 420 makes it the widest editor; QTRY waits for the layout to
        // apply that width.
        sync->setMinimumWidth(420);
        QTRY_COMPARE(sync->width(), 420);
        auto slider = child<QSlider>(*page, "horizontalSlider_displayIntensity");
        const int label = child<QLabel>(*page, "label_displayIntensityPercent")->width();
        // The slider shares its row with the percent label, so the expected minimum is 420 minus
        // the label width minus 6; a 40 pixel label gives 374. A slider already that wide or wider
        // keeps its current minimum.
        const int sliderWidth = slider->width() < 420 - label - 6 ? 420 - label - 6 : slider->minimumWidth();

        page->alignEditorWidths();
        QCOMPARE(child<QComboBox>(*page, "comboBox_cameraMode")->minimumWidth(), 420);
        QCOMPARE(child<QComboBox>(*page, "comboBox_displayMode")->minimumWidth(), 420);
        QCOMPARE(slider->minimumWidth(), sliderWidth);
        QCOMPARE(sync->minimumWidth(), 420);
    }
};

// The moc output is included at the end because the Q_OBJECT class is declared in this .cpp file.
MILVOR2_TEST_MAIN(TestCameraWdgEditing)
#include "tst_camerawdg_editing.moc"
