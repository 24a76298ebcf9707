// The room adjustment dialog against the simulated controller, under Xvfb
// (the Fine tab holds an OpenGL view): the opening's checks and gates, the
// wire sequences of Apply, OK and Cancel, the conversions as the operator
// sees them, the Coarse tab, and the matching's suspension of the
// controller's transformation.

#include "abcglcanvas.h"
#include "coarseadjustment.h"
#include "cootrans.h"
#include "gldraw.h"
#include "modalanswerer.h"
#include "simcameras.h"
#include "simconnection.h"
#include "simspacealign.h"
#include "simspacelearn.h"
#include "simtracking.h"
#include "spacealigndlg2g.h"
#include "testmain.h"
#include "textfit.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include "testmain.h"

#include <cmath>
#include <functional>
#include <memory>

namespace tst_spacealigndialog {

// Pixels brighter than the background, on every second row and column.
int litPixels(const QImage &image)
{
    int lit = 0;
    // Only every second row and column is read, so a 200 x 100 frame gives at most 5000 samples; a
    // gray level above 40 counts as lit, and roomViewDraws asks for more than 50 lit samples.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (qGray(image.pixel(x, y)) > 40)
                ++lit;
    return lit;
}

// Owns the simulated controller connection, a parent window and the dialog under test. start must
// succeed before run, find or wire are used, because the dialog is created only there. The
// destructor destroys the dialog first, while the connection it was given still exists.
struct Rig
{
    SimConnection c;
    QWidget window;
    std::unique_ptr<SpacealignDlg2g> d;

    // Installs the camera, spacelearn and spacealign areas on the simulator and has it report the
    // protocol as "v" + protocol + ".0". The same text is split into the VersionTriple the dialog
    // reads, so "0.15" gives v0.15.0 on the wire and (0, 15, 0) in versions. Returns false, with
    // no dialog created, when the connection fails.
    bool start(const QString &protocol = QStringLiteral("1.18"))
    {
        simarea::cameras(c.sim);
        simarea::spacelearn(c.sim);
        simarea::spacealign(c.sim);
        setProtocolVersion(c.sim, QLatin1Char('v') + protocol + QStringLiteral(".0"));
        const QStringList parts = protocol.split(QLatin1Char('.'));
        if (!c.connect())
            return false;
        c.versions.protocolVersion = VersionTriple(parts.at(0).toInt(), parts.at(1).toInt(), 0);
        // The parent's icon is not lock.png, which lockedConfigurationStillReads expects the
        // dialog itself to show.
        window.setWindowIcon(QIcon(QStringLiteral(":/green.png")));
        d.reset(new SpacealignDlg2g(c.io.get(), &window, &c.versions));
        // Cleared after construction, so wire and sets hold only what is sent after the dialog is
        // built.
        c.sim.clearReceived();
        return true;
    }

    ~Rig() { d.reset(); }

    // The commands since the last clear, without the connection's own reads
    // of the version and the data port.
    QStringList wire() const
    {
        // Filtering on exact text keeps every other command in sending order, so tests can compare
        // whole sequences.
        QStringList out;
        for (const QString &command : c.sim.commands())
            if (command != QLatin1String("milvor2 get system version")
                && command != QLatin1String("milvor2 get output net_sender_port chmon"))
                out << command;
        return out;
    }

    QStringList sets() const
    {
        // Keeps only the writes of the tracking extra_ parameters, in sending order, so edits and
        // restores show up whatever other commands surround them.
        QStringList out;
        for (const QString &command : c.sim.commands())
            if (command.startsWith(QLatin1String("milvor2 set tracking extra")))
                out << command;
        return out;
    }

    // Opens the dialog and runs the scenario inside its modal loop; the
    // scenario closes it, or it is closed afterwards.
    int run(const std::function<void()> &scenario)
    {
        // The zero timer fires only once the modal loop of update_and_exec is running, so the
        // scenario can click and read the visible dialog. The reject afterwards ends the loop if
        // the scenario left the dialog open, and run then returns the dialog's result.
        QTimer::singleShot(0, d.get(), [this, scenario] {
            scenario();
            if (d->isVisible())
                d->reject();
        });
        return d->update_and_exec();
    }

    // Looks up a descendant by object name; returns null when no child of that type and name
    // exists.
    template<typename T>
    T *find(const char *name) const
    {
        return d->findChild<T *>(QLatin1String(name));
    }

    QDoubleSpinBox *box(const char *name) const { return find<QDoubleSpinBox>(name); }
    // Both the tab widget and OK must be enabled; the tests use this to tell a blocked dialog from
    // a working one.
    bool usable() const
    {
        return find<QTabWidget>("tabWidget")->isEnabled() && find<QPushButton>("btn_ok")->isEnabled();
    }
};

// The rotation text sent for an identity matrix: nine values with eight decimals, as the matching
// test expects in its suspension writes.
const char IdentityRotation[] =
    "1.00000000 0.00000000 0.00000000 0.00000000 1.00000000 0.00000000 0.00000000 0.00000000 1.00000000";

}

// Qt Test runs each private slot as one test; a slot ending in _data supplies rows to the slot of
// the same name.
class TestSpacealignDialog : public QObject
{
    Q_OBJECT

private slots:
    // Protocol 0.15 leaves the dialog unusable, yet tracking is still started and no extra_
    // parameter is read or written.
    void oldProtocolStillStartsTracking()
    {
        tst_spacealigndialog::Rig rig;
        QVERIFY(rig.start("0.15"));
        bool usable = true;
        rig.run([&] { usable = rig.usable(); });
        QVERIFY(!usable);
        const QStringList wire = rig.wire();
        QVERIFY(wire.contains("milvor2 tracking start"));
        for (const QString &command : wire)
            QVERIFY2(!command.contains("extra_"), qPrintable(command));
    }

    // With two cameras of which only c01 has a room, the dialog stays unusable and never starts
    // tracking. The wire shows the checks in order: tracking availability, then the camera count,
    // then the room of c01.
    void oneCameraWithRoomIsNoRoom()
    {
        tst_spacealigndialog::Rig rig;
        QVERIFY(rig.start("1.18"));
        rig.c.sim.setParameter("camera number_of_cameras", "2");
        rig.c.sim.setParameter("tracking has_room c01", "yes");
        rig.c.sim.setParameter("tracking has_room c02", "no");
        bool usable = true;
        rig.run([&] { usable = rig.usable(); });
        QVERIFY(!usable);
        QVERIFY(!rig.wire().contains("milvor2 tracking start"));
        QCOMPARE(rig.wire().mid(0, 3), QStringList({"milvor2 get tracking available", "milvor2 get camera number_of_cameras",
                                                    "milvor2 get tracking has_room c01"}));
    }

    // Both rows run on protocol 1.10, where the room of each camera is queried: a room of "none"
    // for c02 blocks the dialog, but a failing query does not.
    void uncalibratedCameraBeforeProtocol118_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("c02 none") << false;
        QTest::newRow("c02 query fails") << true;
    }

    void uncalibratedCameraBeforeProtocol118()
    {
        QFETCH(bool, fails);
        tst_spacealigndialog::Rig rig;
        QVERIFY(rig.start("1.10"));
        // An error reply for c02. The answerer below clicks OK in the box this raises, and the
        // dialog ends up usable.
        if (fails)
            rig.c.sim.overrideReply("milvor2 get tracking room c02", "milvor2 err -2 \"unknown\"");
        else
            rig.c.sim.setParameter("tracking room c02", "none");
        // The spacelearn area answers rooms from its configuration.
        if (!fails)
            rig.c.sim.overrideReply("milvor2 get tracking room c02", "milvor2 set tracking room c02 none");
        bool usable = false;
        ModalAnswerer answerer; // the error reply's box
        answerer.answerAlways("OK");
        rig.run([&] { usable = rig.usable(); });
        QCOMPARE(usable, fails);
    }

    // A locked configuration disables the controls, but the values are still read. The box shows
    // -10.5 for a controller translation x of 10.5, so the sign is flipped, and the window icon is
    // the lock.
    void lockedConfigurationStillReads()
    {
        tst_spacealigndialog::Rig rig;
        QVERIFY(rig.start());
        rig.c.sim.setParameter("config is_changeable", "no");
        rig.c.sim.setParameter("tracking extra_translation", "10.5 -3 0");
        bool usable = true;
        double x = 0;
        QImage icon;
        rig.run([&] {
            usable = rig.usable();
            x = rig.box("doubleSpinBox_x")->value();
            icon = rig.d->windowIcon().pixmap(22, 22).toImage();
        });
        QVERIFY(!usable);
        QCOMPARE(x, -10.5);
        QVERIFY(!icon.isNull());
        QCOMPARE(icon, QIcon(":/lock.png").pixmap(22, 22).toImage());
        QVERIFY(rig.wire().contains("milvor2 get tracking extra_rotation"));
    }

    // Sets rx to 90 and x to -12.5, then clicks Apply and OK. Apply sends tracking stop, the
    // rotation, the translation, the camera queries and tracking start, with status reads spread
    // between them. OK after an unchanged Apply stops tracking, queries the cameras and writes
    // nothing, leaving the status at "none".
    void applyOkAndCancel()
    {
        tst_spacealigndialog::Rig rig;
        QVERIFY(rig.start());
        QStringList applied, afterOk;
        int result = rig.run([&] {
            rig.box("doubleSpinBox_rx")->setValue(90);
            rig.box("doubleSpinBox_x")->setValue(-12.5);
            QVERIFY(rig.find<QPushButton>("btn_apply")->isEnabled());
            rig.c.sim.clearReceived();
            QTest::mouseClick(rig.find<QPushButton>("btn_apply"), Qt::LeftButton);
            applied = rig.wire();
            QVERIFY(!rig.find<QPushButton>("btn_apply")->isEnabled());
            rig.c.sim.clearReceived();
            QTest::mouseClick(rig.find<QPushButton>("btn_ok"), Qt::LeftButton);
            afterOk = rig.wire();
        });
        QCOMPARE(result, int(QDialog::Accepted));
        // rx 90 becomes the nine values 1 0 0 0 0 -1 0 1 0 with eight decimals, and the box's
        // -12.5 becomes the controller's 12.500 with three.
        const QStringList writes = {
            "milvor2 set tracking extra_rotation 1.00000000 0.00000000 0.00000000 0.00000000 0.00000000 -1.00000000 "
            "0.00000000 1.00000000 0.00000000",
            "milvor2 set tracking extra_translation 12.500 0.000 0.000"}; // the scaling was not changed
        QStringList cameras = {"milvor2 get camera number_of_cameras"};
        // Rooms are queried for c01 to c04: arg with width 2 and fill '0' turns 1 into 01.
        for (int c = 1; c <= 4; ++c)
            cameras << QStringLiteral("milvor2 get tracking room c%1").arg(c, 2, 10, QLatin1Char('0'));
        QStringList expected = QStringList({"milvor2 get status active", "milvor2 tracking stop"}) + writes + cameras;
        // The connection reads the status around its tracking commands.
        QStringList appliedCore = applied;
        appliedCore.removeAll("milvor2 get status active");
        QStringList expectedCore = expected;
        expectedCore.removeAll("milvor2 get status active");
        QCOMPARE(appliedCore, expectedCore + QStringList({"milvor2 tracking start"}));
        // The status reads are removed from the compared lists because they fall between other
        // commands, but Apply must still begin with a status read.
        QCOMPARE(applied.first(), QStringLiteral("milvor2 get status active"));
        // OK with nothing changed since Apply: stops, writes nothing.
        QStringList okCore = afterOk;
        okCore.removeAll("milvor2 get status active");
        QStringList okExpected = QStringList({"milvor2 tracking stop"}) + cameras;
        QCOMPARE(okCore, okExpected);
        QCOMPARE(rig.c.sim.status(), QStringLiteral("none"));
    }

    // Two Applies change rz, then Cancel is clicked: the first question is answered No and the
    // dialog stays open, the second Yes. Only the rotation, the one value Apply changed, is
    // written back, using the text the controller had at opening. The translation 1 2 3 is never
    // touched.
    void applyTwiceThenCancelRestores()
    {
        tst_spacealigndialog::Rig rig;
        QVERIFY(rig.start());
        rig.c.sim.setParameter("tracking extra_translation", "1.000 2.000 3.000");
        const QString rotationAtOpening = rig.c.sim.parameter("tracking extra_rotation");
        QStringList boxes;
        QStringList restored;
        bool openAfterNo = false;
        rig.run([&] {
            rig.box("doubleSpinBox_rz")->setValue(30);
            QTest::mouseClick(rig.find<QPushButton>("btn_apply"), Qt::LeftButton);
            rig.box("doubleSpinBox_rz")->setValue(-45);
            QTest::mouseClick(rig.find<QPushButton>("btn_apply"), Qt::LeftButton);
            // One answerer per box: once a box is gone the dialog is the
            // active modal widget again.
            for (const char *answer : {"No", "Yes"}) {
                ModalAnswerer answerer;
                answerer.then(answerer.box(answer));
                // Cleared just before the Yes, so sets lists only the restoring writes.
                if (QLatin1String(answer) == QLatin1String("Yes"))
                    rig.c.sim.clearReceived();
                QTest::mouseClick(rig.find<QPushButton>("btn_cancel"), Qt::LeftButton);
                boxes += answerer.boxes();
                if (QLatin1String(answer) == QLatin1String("No"))
                    openAfterNo = rig.d->isVisible();
            }
            restored = rig.sets();
        });
        QVERIFY(openAfterNo);
        QCOMPARE(boxes, QStringList({"Room Adjustment|Discard changes?", "Room Adjustment|Discard changes?"}));
        // Only what Apply changed goes back, as the controller had it.
        QCOMPARE(restored, QStringList({"milvor2 set tracking extra_rotation " + rotationAtOpening}));
        QCOMPARE(rig.c.sim.parameter("tracking extra_rotation"), rotationAtOpening);
        QCOMPARE(rig.c.sim.parameter("tracking extra_translation"), QStringLiteral("1.000 2.000 3.000"));
    }

    // The title bar's close: tracking stops, nothing asked, nothing restored.
    void closingKeepsAppliedValues()
    {
        // Tracking is stopped by hand first, so Apply has to start measuring ("mea"). The wire is
        // cleared before close to show that close sends tracking stop and no restoring write. The
        // applied y of 7 stays on the controller as -7.000.
        tst_spacealigndialog::Rig rig;
        QVERIFY(rig.start());
        QString statusAfterApply;
        QStringList afterClose;
        rig.run([&] {
            char reply[IOManager::TextSize];
            rig.c.io->sendCommand(reply, "milvor2 tracking stop");
            rig.box("doubleSpinBox_y")->setValue(7);
            QTest::mouseClick(rig.find<QPushButton>("btn_apply"), Qt::LeftButton);
            statusAfterApply = rig.c.sim.status();
            rig.c.sim.clearReceived();
            rig.d->close();
            afterClose = rig.wire();
        });
        QCOMPARE(statusAfterApply, QStringLiteral("mea")); // Apply while not measuring starts it
        QCOMPARE(rig.c.sim.status(), QStringLiteral("none"));
        QVERIFY(afterClose.contains("milvor2 tracking stop"));
        QCOMPARE(rig.sets(), QStringList());
        QCOMPARE(rig.c.sim.parameter("tracking extra_translation"), QStringLiteral("0.000 -7.000 0.000"));
    }

    // Each row gives controller texts and what the seven boxes show. One unreadable number drops
    // its whole triple: "10 abc 0" shows 0.00 for x as well. The quarter turn 0 -1 0 1 0 0 0 0 1
    // shows rz as 90 and x as -10. A scaling of 1.2 lies outside 0.95 to 1.05, so the range widens
    // to 0.1 to 2.0 and the label loses "(+/- 5%)".
    void controllerValuesIntoTheBoxes_data()
    {
        QTest::addColumn<QString>("rotation");
        QTest::addColumn<QString>("translation");
        QTest::addColumn<QString>("scaling");
        QTest::addColumn<QString>("boxes");  // x y z rx ry rz scaling
        QTest::addColumn<QString>("label");
        QTest::newRow("bad rotation and translation")
            << "0 -1 0 1 0 0 0 0 x" << "10 abc 0" << "1.0" << "0.00 0.00 0.00 0.00 0.00 0.00 1.0000" << "Scaling (+/- 5%)";
        QTest::newRow("quarter turn about z")
            << "0 -1 0 1 0 0 0 0 1" << "10 0 0" << "1.02" << "-10.00 0.00 0.00 0.00 0.00 90.00 1.0200" << "Scaling (+/- 5%)";
        QTest::newRow("wide scaling") << "1 0 0 0 1 0 0 0 1" << "0 0 0" << "1.2" << "0.00 0.00 0.00 0.00 0.00 0.00 1.2000"
                                      << "Scaling";
    }

    // Reads text rather than value, so the decimals count: two for offsets and angles, four for
    // scaling.
    void controllerValuesIntoTheBoxes()
    {
        QFETCH(QString, rotation);
        QFETCH(QString, translation);
        QFETCH(QString, scaling);
        QFETCH(QString, boxes);
        QFETCH(QString, label);
        tst_spacealigndialog::Rig rig;
        QVERIFY(rig.start());
        rig.c.sim.setParameter("tracking extra_rotation", rotation);
        rig.c.sim.setParameter("tracking extra_translation", translation);
        rig.c.sim.setParameter("tracking extra_scaling", scaling);
        QStringList shown;
        QString shownLabel;
        double minimum = 0, maximum = 0;
        bool applyEnabled = true;
        rig.run([&] {
            for (const char *name : {"doubleSpinBox_x", "doubleSpinBox_y", "doubleSpinBox_z", "doubleSpinBox_rx",
                                     "doubleSpinBox_ry", "doubleSpinBox_rz", "doubleSpinBox_scalingFactor"})
                shown << rig.box(name)->text();
            shownLabel = rig.find<QLabel>("label_scaling_2")->text();
            minimum = rig.box("doubleSpinBox_scalingFactor")->minimum();
            maximum = rig.box("doubleSpinBox_scalingFactor")->maximum();
            applyEnabled = rig.find<QPushButton>("btn_apply")->isEnabled();
        });
        QCOMPARE(shown.join(' '), boxes);
        QCOMPARE(shownLabel, label);
        QCOMPARE(minimum, label == "Scaling" ? 0.1 : 0.95);
        QCOMPARE(maximum, label == "Scaling" ? 2.0 : 1.05);
        QVERIFY(!applyEnabled); // filling the boxes is no edit
    }

    // Values the boxes cannot show as they are (far, unreadable, clipped)
    // stay at the controller: an untouched OK sends nothing of the room
    // adjustment, Cancel asks nothing, nor does the Coarse tab's Reset of
    // angles already 0 change anything; an edit of one offset value sends
    // the others as the controller has them.
    void untouchedValuesStay_data()
    {
        // afterEdit is the whole translation expected on the wire: the untouched x and z pass on
        // as the controller's own text, so "1e18" and "0" stay as they are next to the new -3.000.
        QTest::addColumn<QString>("translation");
        QTest::addColumn<QString>("rotation");
        QTest::addColumn<QString>("scaling");
        QTest::addColumn<QString>("afterEdit"); // the translation sent after y is set to 3
        QTest::newRow("far offset") << "1e18 0 0" << "" << "" << "1e18 -3.000 0";
        QTest::newRow("unreadable offset") << "nan 0 5" << "" << "" << "nan -3.000 5";
        // rx -179.5 shows as the box's -179; a scaling of 5 as 2.
        QTest::newRow("clipped angle and scaling")
            << "0.000 0.000 0.000" << "1 0 0 0 -0.99996192 0.00872654 0 -0.00872654 -0.99996192" << "5"
            << "0.000 -3.000 0.000";
    }

    // Runs three rounds on one dialog. First, F5 twice, Reset on the Coarse tab and OK must write
    // nothing. Second, Cancel must close the dialog without a question. Third, setting y to 3 on
    // the Fine tab and clicking OK must write only the translation, while rotation and scaling
    // stay as read before.
    void untouchedValuesStay()
    {
        QFETCH(QString, translation);
        QFETCH(QString, rotation);
        QFETCH(QString, scaling);
        QFETCH(QString, afterEdit);
        tst_spacealigndialog::Rig rig;
        QVERIFY(rig.start());
        rig.c.sim.setParameter("tracking extra_translation", translation);
        if (!rotation.isEmpty())
            rig.c.sim.setParameter("tracking extra_rotation", rotation);
        if (!scaling.isEmpty())
            rig.c.sim.setParameter("tracking extra_scaling", scaling);
        const QString rotationBefore = rig.c.sim.parameter("tracking extra_rotation");
        const QString scalingBefore = rig.c.sim.parameter("tracking extra_scaling");
        // Any question would be answered No, which keeps the dialog open; seenTexts must stay
        // empty all the same.
        ModalAnswerer answerer;
        answerer.answerAlways("No");

        int result = rig.run([&] {
            QTest::keyClick(rig.d.get(), Qt::Key_F5);
            QTest::keyClick(rig.d.get(), Qt::Key_F5);
            QTest::mouseClick(rig.find<QPushButton>("pushButton_reset"), Qt::LeftButton);
            QTest::mouseClick(rig.find<QPushButton>("btn_ok"), Qt::LeftButton);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(rig.sets().join('\n'), QString());

        bool closedByCancel = false;
        rig.run([&] {
            QTest::mouseClick(rig.find<QPushButton>("btn_cancel"), Qt::LeftButton);
            closedByCancel = !rig.d->isVisible();
        });
        QVERIFY(closedByCancel);
        QCOMPARE(answerer.seenTexts(), QStringList());
        QCOMPARE(rig.sets(), QStringList());

        rig.run([&] {
            rig.find<QTabWidget>("tabWidget")->setCurrentIndex(1);
            rig.box("doubleSpinBox_y")->setValue(3);
            QTest::mouseClick(rig.find<QPushButton>("btn_ok"), Qt::LeftButton);
        });
        QCOMPARE(rig.sets(), QStringList({"milvor2 set tracking extra_translation " + afterEdit}));
        QCOMPARE(rig.c.sim.parameter("tracking extra_translation"), afterEdit);
        QCOMPARE(rig.c.sim.parameter("tracking extra_rotation"), rotationBefore);
        QCOMPARE(rig.c.sim.parameter("tracking extra_scaling"), scalingBefore);
        QCOMPARE(answerer.seenTexts(), QStringList());
    }

    // At its minimum size the Fine tab shows its boxes, buttons and labels
    // whole (the text-fit checks do not look at the height of boxes and
    // buttons).
    void fineTabAtMinimumSize()
    {
        // Expects a minimum size of 1000 x 700; QTRY_COMPARE waits because the window system
        // applies the resize later. Clipped texts, plus spin boxes or buttons lower than their
        // minimumSizeHint, are collected and must come to nothing.
        tst_spacealigndialog::Rig rig;
        QVERIFY(rig.start());
        QStringList clipped;
        QSize size;
        rig.run([&] {
            rig.find<QTabWidget>("tabWidget")->setCurrentIndex(1);
            rig.d->resize(rig.d->minimumSize());
            QTRY_COMPARE(rig.d->size(), rig.d->minimumSize());
            size = rig.d->size();
            clipped = clippedTexts(rig.d.get());
            // Boxes and buttons lower than their smallest size cut their
            // text at the bottom.
            for (QWidget *w : rig.d->fineTab()->findChildren<QWidget *>())
                if ((qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QPushButton *>(w)) && w->isVisible()
                    && w->height() < w->minimumSizeHint().height())
                    clipped << QStringLiteral("%1: %2 high, needs %3")
                                   .arg(w->objectName())
                                   .arg(w->height())
                                   .arg(w->minimumSizeHint().height());
            saveScreenshot(rig.d.get(), "spacealign-fine-minimum");
        });
        QCOMPARE(size, QSize(1000, 700));
        QCOMPARE(clipped.join('\n'), QString());
    }

    // On the Coarse tab a "ts" line returns 0. F5 switches to the Fine tab, where a malformed
    // "6dmt2" line returns -2, and a second F5 goes back to the Coarse tab. Escape closes the
    // dialog like Cancel.
    void keysAndDataRouting()
    {
        tst_spacealigndialog::Rig rig;
        QVERIFY(rig.start());
        // The starting values differ from any result the scenario stores, so a step that never ran
        // shows up in the comparisons.
        int onCoarse = -5, onFine = -5, tabAfterF5 = -1, tabAfterSecondF5 = -1;
        rig.run([&] {
            onCoarse = rig.d->receiveData("ts", "ts 1.0");
            QTest::keyClick(rig.d.get(), Qt::Key_F5);
            tabAfterF5 = rig.find<QTabWidget>("tabWidget")->currentIndex();
            onFine = rig.d->receiveData("6dmt2", "6dmt2 1 1 [0 1.0"); // refused by the matching's parser
            QTest::keyClick(rig.d.get(), Qt::Key_F5);
            tabAfterSecondF5 = rig.find<QTabWidget>("tabWidget")->currentIndex();
            QTest::keyClick(rig.d.get(), Qt::Key_Escape); // as Cancel: nothing changed, no question
        });
        QCOMPARE(onCoarse, 0);
        QCOMPARE(tabAfterF5, 1);
        QCOMPARE(onFine, -2);
        QCOMPARE(tabAfterSecondF5, 0);
        QVERIFY(!rig.d->isVisible());
    }

    // Choosing y for top and then y for right leaves top as x and the bottom label as -x, and the
    // Fine angles become -90, 0, -90. Reset zeroes them. After setFineAngles(45, 0, 0) and a
    // switch to the Fine tab and back, the Coarse frame is disabled, since 45 is no quarter turn.
    void coarseTabWritesFineAngles()
    {
        tst_spacealigndialog::Rig rig;
        QVERIFY(rig.start());
        QString top, bottom;
        double rx = 1, ry = 1, rz = 1;
        double resetRx = 1, resetRy = 1, resetRz = 1;
        bool frameAt45 = true;
        rig.run([&] {
            QComboBox *right = rig.find<QComboBox>("comboBox_right");
            QComboBox *topBox = rig.find<QComboBox>("comboBox_top");
            topBox->setCurrentIndex(axisCode("y"));
            right->setCurrentIndex(axisCode("y"));
            top = topBox->currentText();
            // The screenshot is optional: it is saved only when SPACEALIGN_SCREENSHOT names a path
            // whose folder can be created.
            const QString path = qEnvironmentVariable("SPACEALIGN_SCREENSHOT");
            if (!path.isEmpty() && QDir().mkpath(QFileInfo(path).absolutePath()))
                rig.d->grab().save(QFileInfo(path).absolutePath() + QStringLiteral("/spacealign-coarse.png"));
            bottom = rig.find<QLabel>("label_bottom")->text();
            rig.d->getFineAngles(&rx, &ry, &rz);
            QTest::mouseClick(rig.find<QPushButton>("pushButton_reset"), Qt::LeftButton);
            rig.d->getFineAngles(&resetRx, &resetRy, &resetRz);
            rig.d->setFineAngles(45, 0, 0);
            rig.find<QTabWidget>("tabWidget")->setCurrentIndex(1);
            rig.find<QTabWidget>("tabWidget")->setCurrentIndex(0);
            frameAt45 = rig.d->coarseTab()->findChild<QFrame *>("frame")->isEnabled();
        });
        QCOMPARE(top, QStringLiteral("x"));
        QCOMPARE(bottom, QStringLiteral("-x"));
        QCOMPARE(QList<double>({rx, ry, rz}), QList<double>({-90, 0, -90})); // row 8, "normal" room
        QCOMPARE(QList<double>({resetRx, resetRy, resetRz}), QList<double>({0, 0, 0}));
        QVERIFY(!frameAt45);
    }

    // A translation whose values sum to 0 still counts as a transform to suspend; of these rows,
    // only the identity rotation with no offset needs none.
    void matchingSuspendsTheControllersTransform_data()
    {
        QTest::addColumn<QString>("translation");
        QTest::addColumn<QString>("rotation");
        QTest::addColumn<bool>("suspended");
        QTest::newRow("identity") << "0 0 0" << "1 0 0 0 1 0 0 0 1" << false;
        QTest::newRow("translation summing to 0") << "100 -100 0" << "1 0 0 0 1 0 0 0 1" << true;
        QTest::newRow("turned") << "0 0 0" << "0 -1 0 1 0 0 0 0 1" << true;
    }

    // Opens body matching from the Fine tab. The answerer's callback runs when the matching window
    // appears, records the wire up to then, and rejects the window through the event queue so it
    // closes from its own loop. With a transform set, tracking is stopped, identity values are
    // written and tracking is restarted before matching; afterwards the saved values go back the
    // same way.
    void matchingSuspendsTheControllersTransform()
    {
        QFETCH(QString, translation);
        QFETCH(QString, rotation);
        QFETCH(bool, suspended);
        tst_spacealigndialog::Rig rig;
        QVERIFY(rig.start());
        rig.c.sim.setParameter("tracking extra_translation", translation);
        rig.c.sim.setParameter("tracking extra_rotation", rotation);
        ModalAnswerer answerer;
        QStringList duringMatching;
        answerer.then([&](QWidget *matching) {
            duringMatching = rig.wire();
            QMetaObject::invokeMethod(matching, "reject", Qt::QueuedConnection);
        });
        QStringList afterMatching;
        rig.run([&] {
            rig.find<QTabWidget>("tabWidget")->setCurrentIndex(1);
            rig.c.sim.clearReceived();
            QTest::mouseClick(rig.find<QPushButton>("w_bodyMatchingButton"), Qt::LeftButton);
            afterMatching = rig.wire();
        });
        QStringList setsBefore, setsAfter;
        for (const QString &c : duringMatching)
            if (c.startsWith("milvor2 set tracking extra") || c.startsWith("milvor2 tracking"))
                setsBefore << c;
        // The wire is not cleared during the run, so the part after matching starts where
        // duringMatching ends.
        for (const QString &c : afterMatching.mid(duringMatching.size()))
            if (c.startsWith("milvor2 set tracking extra") || c.startsWith("milvor2 tracking"))
                setsAfter << c;
        if (!suspended) {
            QCOMPARE(setsBefore, QStringList());
            QCOMPARE(setsAfter, QStringList());
            return;
        }
        // The rotation expected back is the controller's text reformatted with eight decimals, so
        // -1 becomes -1.00000000; the translation is reformatted the same way with three.
        const QStringList numbers = rotation.split(' ');
        QString savedRotation = "milvor2 set tracking extra_rotation";
        for (const QString &n : numbers)
            savedRotation += QString::asprintf(" %.8f", n.toDouble());
        const QStringList t = translation.split(' ');
        QCOMPARE(setsBefore, QStringList({"milvor2 tracking stop",
                                          QStringLiteral("milvor2 set tracking extra_rotation ")
                                              + tst_spacealigndialog::IdentityRotation,
                                          "milvor2 set tracking extra_translation 0.000 0.000 0.000",
                                          "milvor2 set tracking extra_scaling 1.00000", "milvor2 tracking start"}));
        QCOMPARE(setsAfter, QStringList({"milvor2 tracking stop", savedRotation,
                                         QString::asprintf("milvor2 set tracking extra_translation %.3f %.3f %.3f",
                                                           t[0].toDouble(), t[1].toDouble(), t[2].toDouble()),
                                         "milvor2 set tracking extra_scaling 1.00000", "milvor2 tracking start"}));
    }

    // The Fine tab's view scales its grid with the distance between the
    // frames; however far apart the controller puts them, the scale stays
    // finite, the grid has a bounded number of lines and a repaint ends.
    void farTranslationRepaints_data()
    {
        QTest::addColumn<QString>("translation");
        QTest::newRow("1e18 mm") << "1e18 0 0";
        QTest::newRow("1e308 mm") << "1e308 1e308 0";
    }

    // The grid lines are counted and the view is repainted for each controller translation in the
    // rows.
    void farTranslationRepaints()
    {
        QFETCH(QString, translation);
        tst_spacealigndialog::Rig rig;
        QVERIFY(rig.start());
        rig.c.sim.setParameter("tracking extra_translation", translation);
        // Starting at infinity and -1, these values fail the checks after run if the scenario
        // never sets them. The checks are repeated there because a failed QVERIFY inside the
        // lambda only leaves the lambda.
        double scale = qInf();
        int lines = -1;
        bool repainted = false;
        rig.run([&] {
            AbcGLCanvas *view = rig.d->fineTab()->view();
            scale = view->roomScale();
            // Checked before the view is first shown: an unbounded grid
            // would never finish that paint.
            QVERIFY(std::isfinite(scale) && scale <= MaxBestZValue / 300);
            const abcRoom &room = view->scene();
            const double a = room.gridSize * scale;
            lines = 0;
            // Counts the segments that forEachGridLine hands out for a square of side gridSize *
            // scale.
            forEachGridLine(a, a, room.gridSpacing, room.gridSpacing, [&](const bsVector &, const bsVector &) {
                ++lines;
            });
            QVERIFY(lines > 0 && lines <= 2 * MaxGridLines);
            // All three grids are switched on before the tab is shown, so the first paint draws
            // each of them.
            for (bool *shown : {&view->scene().showXYGrid, &view->scene().showYZGrid, &view->scene().showXZGrid})
                *shown = true;
            rig.find<QTabWidget>("tabWidget")->setCurrentIndex(1);
            // Waits until the view is mapped, so that updateGL paints into a real surface and the
            // grab has content.
            QTRY_VERIFY(view->isVisible() && view->testAttribute(Qt::WA_Mapped));
            view->updateGL(); // paints now, all three grids
            repainted = !view->grabFrameBuffer().isNull();
        });
        QVERIFY2(std::isfinite(scale) && scale <= MaxBestZValue / 300, qPrintable(QString::number(scale)));
        QVERIFY2(lines > 0 && lines <= 2 * MaxGridLines, qPrintable(QString::number(lines)));
        QVERIFY(repainted);
    }

    // The Coarse picture draws the axes the boxes and labels show, also
    // while the boxes are disabled: on a locked configuration, and after
    // angles that were no quarter turns became quarter turns on the Fine tab.
    void coarsePictureShowsTheBoxes_data()
    {
        // axes lists right, top and toward as the boxes show them. A controller rotation of 45
        // degrees about x is no quarter turn, so typing 90 on the Fine tab must bring both boxes
        // and picture to x y z.
        QTest::addColumn<bool>("locked");
        QTest::addColumn<double>("typedRx"); // on the Fine tab; 0: nothing typed
        QTest::addColumn<QString>("axes");   // right, top, toward
        QTest::newRow("locked configuration") << true << 0.0 << "x z -y";
        QTest::newRow("rx 45 on the controller, 90 typed") << false << 90.0 << "x y z";
    }

    // Boxes and picture are read as state objects from the Coarse tab and compared whole with ==.
    void coarsePictureShowsTheBoxes()
    {
        QFETCH(bool, locked);
        QFETCH(double, typedRx);
        QFETCH(QString, axes);
        tst_spacealigndialog::Rig rig;
        QVERIFY(rig.start());
        if (locked)
            rig.c.sim.setParameter("config is_changeable", "no");
        else
            rig.c.sim.setParameter("tracking extra_rotation", "1 0 0 0 0.70710678 -0.70710678 0 0.70710678 0.70710678");
        AxesState boxes, picture;
        rig.run([&] {
            if (typedRx != 0) {
                rig.find<QTabWidget>("tabWidget")->setCurrentIndex(1);
                rig.box("doubleSpinBox_rx")->setValue(typedRx);
                rig.find<QTabWidget>("tabWidget")->setCurrentIndex(0);
            }
            boxes = rig.d->coarseTab()->currentState();
            picture = rig.d->coarseTab()->picture()->state();
        });
        QCOMPARE(QStringList({axisText(boxes.right), axisText(boxes.top), axisText(boxes.toward)}).join(' '), axes);
        QVERIFY(picture == boxes);
    }

    // The Fine tab's view: not blank once a room is loaded, and "T" drawn
    // turned after a rotation is confirmed.
    void roomViewDraws()
    {
        // Waits up to 10 s for a first frame with more than 50 lit samples. A save with the pose
        // untouched emits neither signal. After a turn of 90 about z and a save, canUndo is true;
        // undo then gives (false, true) for canUndo and canRedo, and redo gives (true, false). The
        // frame must change afterwards.
        tst_spacealigndialog::Rig rig;
        QVERIFY(rig.start());
        QImage before, after;
        bool canUndo = false;
        int untouchedSignals = -1;
        QList<bool> afterUndo, afterRedo;
        rig.run([&] {
            rig.find<QTabWidget>("tabWidget")->setCurrentIndex(1);
            AbcGLCanvas *view = rig.d->fineTab()->view();
            QSignalSpy undo(view, &AbcGLCanvas::canUndo);
            QTRY_VERIFY(view->isVisible());
            // The first frame comes when the context is up, later on a loaded machine.
            QTRY_VERIFY_WITH_TIMEOUT(tst_spacealigndialog::litPixels(before = view->grabFrameBuffer()) > 50, 10000);
            // The undo spy is attached before the first frame, so the zero in untouchedSignals
            // also covers the room's loading; the redo spy starts later.
            QSignalSpy redo(view, &AbcGLCanvas::canRedo);
            view->saveCurrentRoom(); // an untouched pose: nothing to confirm
            untouchedSignals = undo.count() + redo.count();
            view->rotateRoom(0, 0, 90);
            view->saveCurrentRoom();
            canUndo = !undo.isEmpty() && undo.last().at(0).toBool();
            view->undoRoom();
            afterUndo = {undo.last().at(0).toBool(), redo.last().at(0).toBool()};
            view->redoRoom();
            afterRedo = {undo.last().at(0).toBool(), redo.last().at(0).toBool()};
            QTRY_VERIFY_WITH_TIMEOUT((after = view->grabFrameBuffer()) != before, 10000);
            const QString path = qEnvironmentVariable("SPACEALIGN_SCREENSHOT");
            if (!path.isEmpty() && QDir().mkpath(QFileInfo(path).absolutePath()))
                rig.d->grab().save(path);
        });
        QCOMPARE(untouchedSignals, 0);
        QVERIFY(canUndo);
        QCOMPARE(afterUndo, QList<bool>({false, true}));
        QCOMPARE(afterRedo, QList<bool>({true, false}));
        const int lit = tst_spacealigndialog::litPixels(before);
        QVERIFY2(lit > 50, qPrintable(QString::number(lit)));
        QVERIFY(!after.isNull() && before != after);
    }
};

MILVOR2_TEST_MAIN(TestSpacealignDialog)
#include "tst_spacealigndialog.moc"
