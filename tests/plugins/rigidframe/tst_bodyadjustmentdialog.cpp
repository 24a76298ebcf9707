/*
 * Drives the body adjustment dialog against a simulated controller and checks its widget states,
 * the controller commands it sends and the marker values it leaves behind. Each test builds a
 * BodyAdjustRig and starts it, may set simulator parameters or canned error replies, then opens
 * the dialog through runOpen. runOpen runs the dialog modally while a step lambda acts as the
 * operator and closes it. After the dialog returns, the test filters the recorded commands by
 * prefix with rig.commands() and compares marker values taken before opening with those read
 * afterwards. ModalAnswerer supplies the answers to message boxes, and pending() at zero shows
 * that every queued handler and answer was used.
 */
#include "bodyadjustrig.h"
#include "bodytable.h"
#include "glcanvas.h"
#include "modalanswerer.h"
#include "recording.h"
#include "testmain.h"
#include "textfit.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>
#include "testmain.h"

#include "xyzwidget.h"

namespace {

using Step = std::function<void()>;

// Runs the dialog modally; step acts as the operator inside it and closes it.
void runOpen(BodyAdjustRig &rig, ModalAnswerer &answerer, const Step &step)
{
    // The handler fires for the next modal widget the answerer meets, which here is the dialog
    // itself, so the step runs while update_and_exec is still blocking.
    answerer.then([step](QWidget *) { step(); });
    // A box nobody expected fails the test instead of hanging it.
    answerer.closeUnansweredAfter(3000);
    // Returns only once the dialog has closed, so every check after runOpen sees the state the
    // closing left behind.
    rig.d->update_and_exec();
    // Any box that no queued answer matched is reported with its text, one line per box, in the
    // failure message.
    QVERIFY2(answerer.unexpected().isEmpty(), qPrintable(answerer.unexpected().join('\n')));
}

// Both sides of an icon comparison go through this conversion, so a pixmap and a resource image
// loaded in different formats compare by their pixels.
QImage iconImage(const QPixmap &pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

// Scales the resource to 18 by 18 with smooth filtering and ignores the aspect ratio, which is the
// form body_icon's pixmap must match pixel for pixel.
QImage stateImage(const char *resource)
{
    return iconImage(QPixmap(resource).scaled(18, 18, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// Counts (and eats) the events of one type that reach a widget.
struct EventCounter : QObject
{
    // Installs itself on construction and removes itself on destruction, so a stack instance
    // counts only while it is in scope.
    EventCounter(QWidget *watched, QEvent::Type type) : watched(watched), type(type) { watched->installEventFilter(this); }
    ~EventCounter() override { watched->removeEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Events of other types pass on to the widget untouched.
        if (event->type() != type)
            return false;
        ++count;
        // Returning true swallows the event, so the watched widget's own handlers never see a
        // counted event.
        return true;
    }
    // Not owned; it must outlive the counter because the destructor calls into it.
    QWidget *watched;
    QEvent::Type type;
    // Number of matching events swallowed so far.
    int count = 0;
};

// Matches one whole transform command: the body kind, "b" with two digits, then three signed
// values with three decimals and nine signed values with eight decimals.
const QRegularExpression kTransform(
    "^milvor2 body transform (standard|hovrik) b\\d\\d( -?\\d+\\.\\d{3}){3}( -?\\d+\\.\\d{8}){9}$");

}

class TestBodyAdjustmentDialog : public QObject
{
    Q_OBJECT

private slots:
    void constructionState()
    {
        // Before anything is opened, the buttons that depend on a marker selection or on live data
        // must be disabled.
        BodyAdjustRig rig;
        QVERIFY(rig.start());
        BodyAdjustmentDialogClass &f = rig.d->form;
        for (QWidget *w : {(QWidget *)f.set_origin_button, (QWidget *)f.set_axis_button,
                           (QWidget *)f.adjust_axes_to_room_button, (QWidget *)f.pushButton_due_to_room,
                           (QWidget *)f.pushButton_due_to_room_0, (QWidget *)f.pushButton_deleteMarker})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        // The canvas page is the one shown, not another page of the stacked widget.
        QCOMPARE(f.stackedWidget->currentWidget(), (QWidget *)rig.d->canvas());
        QCOMPARE(f.tabWidget->count(), 2);
        // The receiver is on the bus from construction on.
        QCOMPARE(rig.c.io->sendMessage("BodyAdjustmentModule", "x", 1, "reopen"), 0);
    }

    void lockedControllerDisablesEditing()
    {
        BodyAdjustRig rig;
        QVERIFY(rig.start());
        // Set before opening, so the lock is already in force when the dialog reads the controller
        // state.
        rig.c.sim.setParameter("config is_changeable", "no");
        ModalAnswerer a;
        runOpen(rig, a, [&] {
            BodyAdjustmentDialogClass &f = rig.d->form;
            QVERIFY(rig.d->isConfigLocked());
            // A locked configuration swaps the window icon for the lock image; compared at 16
            // pixels as images.
            QCOMPARE(rig.d->windowIcon().pixmap(16).toImage(), QIcon(":/lock.png").pixmap(16).toImage());
            // A locked dialog still loads and shows a body; only the editing controls stay
            // disabled.
            f.body_name->setCurrentIndex(rig.indexOf("standard|2|calibrated|tt_std"));
            QVERIFY(rig.d->canvas()->isBodyLoaded());
            for (QWidget *w : {(QWidget *)f.apply_button, (QWidget *)f.body_pos_xyzWidget,
                               (QWidget *)f.body_ori_xyzWidget, (QWidget *)f.pushButton_due_to_body,
                               (QWidget *)f.set_origin_cog_button, (QWidget *)f.tabWidget->widget(0),
                               (QWidget *)f.tabWidget->widget(1)})
                QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
            // Emitting the canvas signals by hand stands in for a marker selection, and the lock
            // must keep both buttons disabled in spite of it.
            emit rig.d->canvas()->canSetOriginToMarker(true);
            emit rig.d->canvas()->canSetAxisToMarkers(true);
            QVERIFY(!f.set_origin_button->isEnabled());
            QVERIFY(!f.set_axis_button->isEnabled());
            f.cancel_button->click();
        });
        // Here no answers were queued, so zero means the step handler itself ran.
        QCOMPARE(a.pending(), 0);
    }

    void multiUserSwitchedOffAndRestored()
    {
        BodyAdjustRig rig;
        QVERIFY(rig.start());
        setHovrikMultiUser(rig.c.sim, true, true, 0);
        ModalAnswerer a;
        runOpen(rig, a, [&] { rig.d->form.cancel_button->click(); });
        // The prefix also matches the multiuser_with_head commands. The dialog switches the head
        // variant off first and plain multiuser second, and on closing it restores them in the
        // reverse order.
        QCOMPARE(rig.commands("milvor2 set hovrik multiuser"),
                 QStringList({"milvor2 set hovrik multiuser_with_head no", "milvor2 set hovrik multiuser no",
                              "milvor2 set hovrik multiuser yes", "milvor2 set hovrik multiuser_with_head yes"}));
    }

    void multiUserStillOnListsStandardBodiesOnly()
    {
        BodyAdjustRig rig;
        QVERIFY(rig.start());
        setHovrikMultiUser(rig.c.sim, true, false, 2);
        // The refusal makes switching multi user off fail, so the dialog stays in its restricted
        // mode.
        rig.c.sim.overrideReply("milvor2 set hovrik multiuser no", "milvor2 err -7 \"refused\"", 1);
        ModalAnswerer a;
        a.answerAlways("OK"); // the connection's error box
        runOpen(rig, a, [&] {
            // The failure shows in the dialog as a warning label, besides the error box that the
            // connection raises.
            QVERIFY(rig.d->form.error_label->text().contains("Multi user should be disabled!"));
            // Three entries: with multi user still on, only the standard bodies are listed, not
            // the three Hovrik ones.
            QCOMPARE(rig.d->form.body_name->count(), 3);
            rig.d->form.cancel_button->click();
        });
        // The failure is also written to the event log the rig collects.
        QVERIFY(rig.c.events.texts().contains("Error: Unable to deactivate multi user Hovrik"));
    }

    void bodyList_data()
    {
        // Protocol minor number the simulated controller reports.
        QTest::addColumn<int>("minor");
        QTest::addColumn<QStringList>("texts");
        // Item data entries have four fields separated by '|'; the last one is the body's tracking
        // type.
        QTest::addColumn<QStringList>("data");
        const QStringList texts = {"Pointer (Standard Body 01)", "Standard Body 02", "Wand (Standard Body 03)",
                                   "Hovrik 01", "Hovrik 02", "Hovrik 03"};
        // At 1.12 the second Hovrik body reports its own type, tt_5dof_cyl.
        QTest::newRow("1.12") << 12 << texts
                              << QStringList({"standard|1|calibrated|tt_std", "standard|2|calibrated|tt_std",
                                              "standard|3|calibrated|tt_std", "hovrik|1|calibrated|tt_std",
                                              "hovrik|2|calibrated|tt_5dof_cyl", "hovrik|3|uncalibrated|tt_std"});
        // At 1.11 every body carries tt_std, so an older protocol shows no per-body type; the
        // visible texts are the same in both rows.
        QTest::newRow("1.11: tt_std") << 11 << texts
                                      << QStringList({"standard|1|calibrated|tt_std", "standard|2|calibrated|tt_std",
                                                      "standard|3|calibrated|tt_std", "hovrik|1|calibrated|tt_std",
                                                      "hovrik|2|calibrated|tt_std", "hovrik|3|uncalibrated|tt_std"});
    }

    void bodyList()
    {
        QFETCH(int, minor);
        BodyAdjustRig rig;
        // Only the minor part of the version varies between rows.
        QVERIFY(rig.start(VersionTriple(1, minor, -1)));
        ModalAnswerer a;
        QStringList texts, data;
        int current = 0;
        runOpen(rig, a, [&] {
            QComboBox *list = rig.d->form.body_name;
            current = list->currentIndex();
            for (int i = 0; i < list->count(); ++i) {
                texts << list->itemText(i);
                data << list->itemData(i).toString();
            }
            rig.d->form.cancel_button->click();
        });
        // Opened from the menu, no body is preselected.
        QCOMPARE(current, -1);
        QTEST(texts, "texts");
        QTEST(data, "data");
    }

    void cylinderAndUncalibratedBodies()
    {
        BodyAdjustRig rig;
        QVERIFY(rig.start());
        ModalAnswerer a;
        runOpen(rig, a, [&] {
            BodyAdjustmentDialogClass &f = rig.d->form;
            // A body with a cylinder marker is loaded and shown, but the controls that edit its
            // frame are disabled while the view controls stay usable.
            f.body_name->setCurrentIndex(rig.indexOf("hovrik|2|calibrated|tt_5dof_cyl"));
            QVERIFY(f.loadBody->text().contains("Bod&y has cylinder marker!"));
            QVERIFY(rig.d->canvas()->isBodyLoaded());
            QVERIFY(!f.body_pos_xyzWidget->isEnabled());
            QVERIFY(!f.body_ori_xyzWidget->isEnabled());
            QVERIFY(!f.set_origin_cog_button->isEnabled());
            QVERIFY(!f.tabWidget->widget(0)->isEnabled());
            QVERIFY(f.pos_xyzWidget->isEnabled());
            QVERIFY(f.reset_view_button->isEnabled());

            // An uncalibrated body is not loaded at all: grey icon, empty table, and even the view
            // controls are off.
            f.body_name->setCurrentIndex(rig.indexOf("hovrik|3|uncalibrated|tt_std"));
            QVERIFY(f.loadBody->text().contains("<font color=red>Bod&y not calibrated!"));
            QCOMPARE(iconImage(*f.body_icon->pixmap()), stateImage(":/grey.png"));
            QVERIFY(!rig.d->canvas()->isBodyLoaded());
            QVERIFY(!rig.d->dataView()->dataTable()->item(0, 0));
            QVERIFY(!f.body_ori_xyzWidget->isEnabled());
            QVERIFY(!f.pos_xyzWidget->isEnabled());
            QVERIFY(!f.reset_view_button->isEnabled());
            f.cancel_button->click();
        });
        QCOMPARE(a.pending(), 0);
    }

    void failedMarkerReadEmptiesTheViews()
    {
        BodyAdjustRig rig;
        QVERIFY(rig.start());
        ModalAnswerer a;
        a.answerAlways("OK");
        runOpen(rig, a, [&] {
            BodyAdjustmentDialogClass &f = rig.d->form;
            f.body_name->setCurrentIndex(rig.indexOf("standard|2|calibrated|tt_std"));
            // Body 2 fills six table rows, one per marker.
            QCOMPARE(rig.d->dataView()->dataTable()->rowCount(), 6);
            // Reading marker m02 of body 3 fails, so loading that body breaks off partway.
            rig.c.sim.overrideReply("milvor2 get body marker standard b03 m02", "milvor2 err -2 \"unknown\"", 1);
            f.body_name->setCurrentIndex(rig.indexOf("standard|3|calibrated|tt_std"));
            // A failed read leaves neither the canvas nor the table with a partial body, and all
            // editing controls are off.
            QVERIFY(!rig.d->canvas()->isBodyLoaded());
            QVERIFY(!rig.d->dataView()->dataTable()->item(0, 0));
            QVERIFY(!f.apply_button->isEnabled());
            QVERIFY(!f.body_pos_xyzWidget->isEnabled());
            QVERIFY(!f.set_origin_cog_button->isEnabled());
            f.ok_button->click();
        });
        // OK with no body loaded sends no transform.
        QVERIFY(rig.commands("milvor2 body transform").isEmpty());
    }

    // How the body administration opens the dialog, and the "reopen" it gets
    // back for each way of closing.
    void openByMessage_data()
    {
        QTest::addColumn<QString>("close");
        // Each row closes the dialog a different way: the OK button, the Cancel button, or closing
        // the window.
        QTest::newRow("OK") << "ok";
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("window") << "window";
    }

    void openByMessage()
    {
        QFETCH(QString, close);
        BodyAdjustRig rig;
        QVERIFY(rig.start());
        RecordingReceiver administration;
        // Records what the dialog sends back to the administration module.
        rig.c.io->registerReceiver("BodyAdministrationModule", &administration);
        QString current;
        bool listEnabled = true;
        ModalAnswerer a;
        // Runs when the dialog opened by the message shows; no runOpen here, because the message
        // path opens it.
        a.then([&](QWidget *) {
            current = rig.d->form.body_name->currentData().toString();
            listEnabled = rig.d->form.body_name->isEnabled();
            if (close == "ok")
                rig.d->form.ok_button->click();
            else if (close == "cancel")
                rig.d->form.cancel_button->click();
            else
                rig.d->close();
        });
        QCOMPARE(rig.c.io->sendMessage("BodyAdjustmentModule", "BodyAdministrationModule", 1,
                                       "OpenBodyAdjustmentDialog standard|3|calibrated"), 0);
        QVERIFY(!rig.d->isVisible()); // queued: runs once the sender returned
        // QTRY polls so that the queued opening can happen and the handler can run.
        QTRY_COMPARE(a.pending(), 0);
        QTRY_VERIFY(!rig.d->isVisible());
        QCOMPARE(current, QString("standard|3|calibrated|tt_std"));
        // A dialog opened for one body locks the list to it.
        QVERIFY(!listEnabled);
        // Exactly one "reopen" comes back for each of the three ways of closing.
        QTRY_COMPARE(administration.texts(), QStringList({"reopen"}));
        rig.c.io->unregisterReceiver("BodyAdministrationModule", &administration);
    }

    void openByMessageWithoutRequestOrOtherTexts()
    {
        BodyAdjustRig rig;
        QVERIFY(rig.start());
        RecordingReceiver administration;
        rig.c.io->registerReceiver("BodyAdministrationModule", &administration);
        // Texts that are no open request change nothing.
        rig.c.io->sendMessage("BodyAdjustmentModule", "BodyAdministrationModule", 1, "reopen");
        rig.c.io->sendMessage("BodyAdjustmentModule", "BodyAdministrationModule", 1, "close dialog");
        // Gives queued message handling time to run before checking that neither text made the
        // dialog talk to the controller.
        QTest::qWait(50);
        QVERIFY(rig.c.sim.commands().isEmpty());
        int current = 0;
        bool listEnabled = true;
        ModalAnswerer a;
        a.then([&](QWidget *) {
            current = rig.d->form.body_name->currentIndex();
            listEnabled = rig.d->form.body_name->isEnabled();
            rig.d->form.cancel_button->click();
        });
        // A bare request with no body still opens the dialog, with no selection and the list
        // locked.
        rig.c.io->sendMessage("BodyAdjustmentModule", "BodyAdministrationModule", 1, "OpenBodyAdjustmentDialog");
        QTRY_COMPARE(a.pending(), 0);
        QCOMPARE(current, -1);
        QVERIFY(!listEnabled);
        QTRY_COMPARE(administration.texts(), QStringList({"reopen"}));
        // From the menu nobody is told.
        administration.clear();
        // Reuses the same answerer, now with a new step; this time the dialog is opened directly,
        // not by message.
        runOpen(rig, a, [&] { rig.d->form.cancel_button->click(); });
        // Leaves time for a queued reply, if one were sent, to arrive before checking that none
        // was.
        QTest::qWait(20);
        QVERIFY(administration.texts().isEmpty());
        rig.c.io->unregisterReceiver("BodyAdministrationModule", &administration);
    }

    void applyStopsTrackingAroundTheTransform()
    {
        BodyAdjustRig rig;
        QVERIFY(rig.start());
        // Flattened marker coordinates, three values per marker, read before opening.
        const QVector<double> before = rig.markerValues("standard b02");
        ModalAnswerer a;
        runOpen(rig, a, [&] {
            BodyAdjustmentDialogClass &f = rig.d->form;
            f.body_name->setCurrentIndex(rig.indexOf("standard|2|calibrated|tt_std"));
            // No change: nothing is sent.
            rig.c.sim.clearReceived();
            // Forced on, so the click reaches the apply handler with nothing modified; the click
            // disables it again and sends nothing.
            f.apply_button->setEnabled(true);
            f.apply_button->click();
            QVERIFY(!f.apply_button->isEnabled());
            QVERIFY(rig.commands("milvor2 body").isEmpty());
            QVERIFY(rig.commands("milvor2 tracking").isEmpty());

            // Moving the origin to the center of gravity modifies the body and enables Apply.
            f.set_origin_cog_button->click();
            QVERIFY(f.apply_button->isEnabled());
            rig.c.sim.clearReceived();
            f.apply_button->click();
            const QStringList sent = rig.commands("milvor2 tracking") + rig.commands("milvor2 body");
            // Apply sends exactly three commands: tracking stop, the transform and tracking start.
            QCOMPARE(sent.size(), 3);
            const QStringList all = rig.c.sim.commands();
            const int stop = all.indexOf("milvor2 tracking stop");
            const int start = all.indexOf("milvor2 tracking start");
            const int transform = all.indexOf(QRegularExpression("^milvor2 body transform standard b02 .*"));
            // The transform lies between the stop and the start, so it is never sent while
            // tracking runs.
            QVERIFY(stop >= 0 && stop < transform && transform < start);
            QVERIFY2(kTransform.match(all.at(transform)).hasMatch(), qPrintable(all.at(transform)));
            // The reload shows the body in its new frame: its COG at the origin.
            QTRY_VERIFY(!rig.d->canvas()->isBodyModified());
            QVERIFY(!f.apply_button->isEnabled());

            // OK sends the transformation alone.
            f.set_origin_button->setEnabled(true);
            // Selects the first marker, which becomes the new origin.
            rig.d->canvas()->handleSelection(rig.d->canvas()->body().markers().at(0));
            f.set_origin_button->click();
            rig.c.sim.clearReceived();
            f.ok_button->click();
        });
        // Only the closing stops the measurement, after the transformation.
        QCOMPARE(rig.commands("milvor2 tracking"), QStringList({"milvor2 tracking stop"}));
        QCOMPARE(rig.commands("milvor2 body transform").size(), 1);
        QVERIFY(rig.c.sim.commands().indexOf(QRegularExpression("^milvor2 body transform.*"))
                < rig.c.sim.commands().indexOf("milvor2 tracking stop"));
        // The first marker is the origin now.
        const QVector<double> after = rig.markerValues("standard b02");
        QCOMPARE(after.size(), before.size());
        // The first three values are the first marker's coordinates, each within 0.002 of zero.
        QVERIFY(std::fabs(after.at(0)) < 0.002 && std::fabs(after.at(1)) < 0.002 && std::fabs(after.at(2)) < 0.002);
    }

    void cancelRevertsEachBodyOnce()
    {
        BodyAdjustRig rig;
        QVERIFY(rig.start());
        // Snapshots of both bodies taken before opening, to compare after the discard.
        const QVector<double> standard = rig.markerValues("standard b01");
        const QVector<double> hovrik = rig.markerValues("hovrik b01");
        ModalAnswerer a;
        runOpen(rig, a, [&] {
            BodyAdjustmentDialogClass &f = rig.d->form;
            f.body_name->setCurrentIndex(rig.indexOf("standard|1|calibrated|tt_std"));
            f.set_origin_cog_button->click();
            f.apply_button->click();
            rig.d->canvas()->handleSelection(rig.d->canvas()->body().markers().at(2));
            // Calls the slot directly instead of clicking its button.
            rig.d->set_origin_to_marker();
            f.apply_button->click();
            f.body_name->setCurrentIndex(rig.indexOf("hovrik|1|calibrated|tt_std"));
            f.set_origin_cog_button->click();
            f.apply_button->click();
            rig.c.sim.clearReceived();
            // Queues the Yes for the discard question that Cancel asks.
            a.answer("Yes");
            f.cancel_button->click();
        });
        QCOMPARE(a.pending(), 0);
        const QStringList reverts = rig.commands("milvor2 body transform");
        // Three applies were made on two bodies, yet only one revert goes out per body, standard
        // first and then Hovrik.
        QCOMPARE(reverts.size(), 2);
        QVERIFY(reverts.at(0).startsWith("milvor2 body transform standard b01 "));
        QVERIFY(reverts.at(1).startsWith("milvor2 body transform hovrik b01 "));
        // The parameter text of the first marker is printed when the comparison fails.
        QVERIFY2(BodyAdjustRig::near(rig.markerValues("standard b01"), standard, 0.01),
                 qPrintable(rig.c.sim.parameter("body marker standard b01 m01")));
        QVERIFY(BodyAdjustRig::near(rig.markerValues("hovrik b01"), hovrik, 0.01));
    }

    void refusedTransformIsNotReverted()
    {
        BodyAdjustRig rig;
        QVERIFY(rig.start());
        // The apply's transform is refused, so nothing on the controller has changed.
        rig.c.sim.overrideReply("milvor2 body transform", "milvor2 err -9 \"refused\"", 1);
        ModalAnswerer a;
        a.answerAlways("OK");
        bool asked = false;
        runOpen(rig, a, [&] {
            BodyAdjustmentDialogClass &f = rig.d->form;
            f.body_name->setCurrentIndex(rig.indexOf("standard|2|calibrated|tt_std"));
            f.set_origin_cog_button->click();
            f.apply_button->click();
            // This handler would catch a discard question; since no transform succeeded, Cancel
            // asks nothing.
            a.then([&](QWidget *) { asked = true; });
            f.cancel_button->click();
        });
        QVERIFY(!asked);
        // Only the refused apply is on record; no revert follows it.
        QCOMPARE(rig.commands("milvor2 body transform").size(), 1);
        QVERIFY(rig.c.events.texts().join('\n').contains("Error: Unable to set body transformation"));
    }

    void cancelAsksFirst()
    {
        BodyAdjustRig rig;
        QVERIFY(rig.start());
        ModalAnswerer a;
        runOpen(rig, a, [&] {
            BodyAdjustmentDialogClass &f = rig.d->form;
            f.body_name->setCurrentIndex(rig.indexOf("standard|2|calibrated|tt_std"));
            rig.d->canvas()->handleSelection(rig.d->canvas()->body().markers().at(2));
            // Confirms the marker deletion.
            a.answer("OK");
            f.pushButton_deleteMarker->click();
            f.set_origin_cog_button->click();
            rig.c.sim.clearReceived();
            // Declining the discard keeps the dialog open and writes nothing.
            a.answer("No");
            f.cancel_button->click();
            // Still open: nothing written yet.
            QVERIFY(rig.d->isVisible());
            QVERIFY(rig.c.sim.commands().filter("milvor2 set body").isEmpty());
            a.answer("Yes");
            f.cancel_button->click();
        });
        QCOMPARE(a.pending(), 0);
        // The discard writes body 2 back with its six markers, undoing the deletion made in the
        // dialog.
        QCOMPARE(rig.commands("milvor2 set body number_of_marker"),
                 QStringList({"milvor2 set body number_of_marker standard b02 6"}));
        QCOMPARE(rig.c.sim.parameter("body number_of_marker standard b02"), QString("6"));
    }

    void markerDeletionOffered_data()
    {
        QTest::addColumn<int>("minor");
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("selected");   // -1 none, -2 two
        QTest::addColumn<bool>("offered");
        // Deletion is offered with protocol 17 and one selected marker on the six and five marker
        // bodies, never on the four marker body, never at 16, and never with zero or two markers
        // selected.
        QTest::newRow("six markers, one selected") << 17 << "standard|2|calibrated|tt_std" << 2 << true;
        QTest::newRow("five markers") << 17 << "hovrik|1|calibrated|tt_std" << 4 << true;
        QTest::newRow("four markers") << 17 << "standard|1|calibrated|tt_std" << 1 << false;
        QTest::newRow("protocol 1.16") << 16 << "standard|2|calibrated|tt_std" << 2 << false;
        QTest::newRow("none selected") << 17 << "standard|2|calibrated|tt_std" << -1 << false;
        QTest::newRow("two selected") << 17 << "standard|2|calibrated|tt_std" << -2 << false;
    }

    void markerDeletionOffered()
    {
        QFETCH(int, minor);
        QFETCH(QString, body);
        QFETCH(int, selected);
        BodyAdjustRig rig;
        QVERIFY(rig.start(VersionTriple(1, minor, -1)));
        ModalAnswerer a;
        bool offered = false;
        runOpen(rig, a, [&] {
            rig.d->form.body_name->setCurrentIndex(rig.indexOf(body));
            GLCanvas *canvas = rig.d->canvas();
            // Both -1 and -2 skip this single selection.
            if (selected >= 0)
                canvas->handleSelection(canvas->body().markers().at(selected));
            // Two markers, 0 and 1, are selected for the "two selected" row.
            if (selected == -2) {
                canvas->handleSelection(canvas->body().markers().at(0));
                canvas->handleSelection(canvas->body().markers().at(1));
            }
            offered = rig.d->form.pushButton_deleteMarker->isEnabled();
            // The Delete key asks only where the button is offered;
            // Cancel sends nothing.
            if (offered)
                a.answer("Cancel");
            // The key goes to the dialog; where deletion is not offered it must raise no box, or
            // runOpen would report it as unexpected.
            QTest::keyClick(rig.d.get(), Qt::Key_Delete);
            rig.d->form.ok_button->click();
        });
        QTEST(offered, "offered");
        // Zero shows that the queued Cancel was used where deletion was offered, so the key asked
        // exactly then.
        QCOMPARE(a.pending(), 0);
        // Answering Cancel sends no delete command.
        QVERIFY(rig.commands("milvor2 body delete_marker").isEmpty());
    }

    void deleteAndUndoMarker_data()
    {
        QTest::addColumn<int>("minor");
        QTest::addColumn<bool>("emissions");
        QTest::newRow("1.17 with emissions") << 17 << true;
        QTest::newRow("1.17 without emissions") << 17 << false;
    }

    void deleteAndUndoMarker()
    {
        QFETCH(bool, emissions);
        BodyAdjustRig rig;
        QVERIFY(rig.start());
        if (!emissions) {
            // Gives all six markers of body 2 zero emissions; the names run m01 to m06 with the
            // number padded to two digits.
            for (int m = 1; m <= 6; ++m)
                rig.c.sim.setParameter(QString("body marker_emission standard b02 m%1").arg(m, 2, 10, QChar('0')),
                                       "0.000 0.000 0.000 0.000");
        }
        const QVector<double> before = rig.markerValues("standard b02");
        ModalAnswerer a;
        runOpen(rig, a, [&] {
            BodyAdjustmentDialogClass &f = rig.d->form;
            f.body_name->setCurrentIndex(rig.indexOf("standard|2|calibrated|tt_std"));
            rig.d->canvas()->handleSelection(rig.d->canvas()->body().markers().at(2));
            rig.c.sim.clearReceived();
            // Confirms the deletion box.
            a.answer("OK");
            f.pushButton_deleteMarker->click();
            // Deleting sends the command at once; marker index 2 is named m03.
            QCOMPARE(rig.commands("milvor2 body"), QStringList({"milvor2 body delete_marker standard b02 m03"}));
            QCOMPARE(rig.d->canvas()->markerCount(), 5);
            QVERIFY(f.undo_button->isEnabled());
            rig.c.sim.clearReceived();
            // Undo puts the marker back in the view and enables Redo.
            f.undo_button->click();
            QCOMPARE(rig.d->canvas()->markerCount(), 6);
            QVERIFY(f.redo_button->isEnabled());
            f.ok_button->click();
        });
        // On OK the body is written back with six markers, one line each.
        QCOMPARE(rig.commands("milvor2 set body number_of_marker"),
                 QStringList({"milvor2 set body number_of_marker standard b02 6"}));
        QCOMPARE(rig.commands("milvor2 set body marker ").size(), 6);
        // The third marker line is m03 again, so the restored marker is back in its slot.
        QVERIFY(rig.commands("milvor2 set body marker ").at(2).startsWith("milvor2 set body marker standard b02 m03 "));
        // Emission lines are written only when the body had emissions, six then and none
        // otherwise.
        QCOMPARE(rig.commands("milvor2 set body marker_emission").size(), emissions ? 6 : 0);
        // The written-back coordinates match the ones read before opening within 0.0005.
        QVERIFY(BodyAdjustRig::near(rig.markerValues("standard b02"), before, 0.0005));
    }

    void deletionNeverWritesIntoAnotherBody_data()
    {
        QTest::addColumn<bool>("undo");
        QTest::newRow("Undo") << true;
        QTest::newRow("Cancel") << false;
    }

    void deletionNeverWritesIntoAnotherBody()
    {
        QFETCH(bool, undo);
        BodyAdjustRig rig;
        QVERIFY(rig.start());
        const QVector<double> a2 = rig.markerValues("standard b02");
        const QVector<double> b3 = rig.markerValues("standard b03");
        ModalAnswerer a;
        runOpen(rig, a, [&] {
            BodyAdjustmentDialogClass &f = rig.d->form;
            f.body_name->setCurrentIndex(rig.indexOf("standard|2|calibrated|tt_std"));
            rig.d->canvas()->handleSelection(rig.d->canvas()->body().markers().at(0));
            a.answer("OK");
            f.pushButton_deleteMarker->click();
            // Switches to body 3 after deleting on body 2, so any restore must go back to body 2,
            // not to the one now shown.
            f.body_name->setCurrentIndex(rig.indexOf("standard|3|calibrated|tt_std"));
            if (undo) {
                // Forced on, so Undo is tried even though the body shown is no longer the one the
                // deletion was made on.
                f.undo_button->setEnabled(true);
                f.undo_button->click();
            }
            f.cancel_button->click();
        });
        // Nothing at all is written to body 3.
        QVERIFY(rig.commands("milvor2 set body").filter(" b03 ").isEmpty());
        QVERIFY(BodyAdjustRig::near(rig.markerValues("standard b03"), b3, 0.0005));
        // The deleted marker is back on its own body.
        QVERIFY(BodyAdjustRig::near(rig.markerValues("standard b02"), a2, 0.0005));
    }

    // Whatever was applied, deleted, undone or redone on whichever body,
    // discarding leaves every body's markers as they were at opening.
    // Steps: "body N" shows standard body N; "cog", "marker k" (origin to
    // marker k), "duebody" edit; "apply"; "del k" deletes marker k; "undo";
    // "redo". The dialog is then cancelled and the discard confirmed.
    void discardRestoresTheMarkers_data()
    {
        QTest::addColumn<QString>("steps");
        // Each row ends with the dialog cancelled and the discard confirmed.
        QTest::newRow("apply, delete") << "body 2; cog; apply; del 0";
        QTest::newRow("two transforms that do not commute") << "body 2; duebody; apply; cog; apply";
        QTest::newRow("delete, apply, undo") << "body 2; del 0; cog; apply; undo";
        QTest::newRow("delete, undo, redo, apply") << "body 2; del 2; undo; redo; marker 1; apply";
        QTest::newRow("three transforms") << "body 3; marker 1; apply; duebody; apply; cog; apply";
        QTest::newRow("switch bodies between applies")
            << "body 2; cog; apply; body 3; duebody; apply; body 2; marker 3; apply";
        QTest::newRow("delete, then another body") << "body 2; del 0; body 3; cog; apply";
        QTest::newRow("apply, delete, apply, undo") << "body 3; cog; apply; del 1; duebody; apply; undo";
        QTest::newRow("edit not applied") << "body 2; cog; apply; marker 2";
    }

    void discardRestoresTheMarkers()
    {
        QFETCH(QString, steps);
        BodyAdjustRig rig;
        QVERIFY(rig.start());
        // The three standard bodies whose markers must be back as they were.
        const QStringList ids = {"standard b01", "standard b02", "standard b03"};
        QVector<QVector<double>> before;
        for (const QString &id : ids)
            before << rig.markerValues(id);
        ModalAnswerer a;
        runOpen(rig, a, [&] {
            BodyAdjustmentDialogClass &f = rig.d->form;
            GLCanvas *canvas = rig.d->canvas();
            // Steps are separated by "; "; inside a step the words are separated by single spaces.
            for (const QString &step : steps.split("; ")) {
                const QStringList w = step.split(' ');
                if (w.at(0) == "body") {
                    // "body N" fills N into the standard body's list data to find its index.
                    f.body_name->setCurrentIndex(rig.indexOf(QString("standard|%1|calibrated|tt_std").arg(w.at(1))));
                } else if (w.at(0) == "cog") {
                    f.set_origin_cog_button->click();
                } else if (w.at(0) == "marker") {
                    // k is the marker's zero-based index in the canvas body.
                    canvas->handleSelection(canvas->body().markers().at(w.at(1).toInt()));
                    rig.d->set_origin_to_marker();
                } else if (w.at(0) == "duebody") {
                    f.pushButton_due_to_body->click();
                } else if (w.at(0) == "apply") {
                    f.apply_button->click();
                } else if (w.at(0) == "del") {
                    // Selects the marker, queues OK for the confirmation and deletes.
                    canvas->handleSelection(canvas->body().markers().at(w.at(1).toInt()));
                    a.answer("OK");
                    f.pushButton_deleteMarker->click();
                } else if (w.at(0) == "undo") {
                    // Undo of a deletion is the backup's, whatever the view has to undo.
                    f.undo_button->setEnabled(true);
                    f.undo_button->click();
                } else if (w.at(0) == "redo") {
                    // Redo is clicked as it stands, not forced on.
                    f.redo_button->click();
                } else {
                    // A misspelt step fails the row instead of being skipped.
                    QFAIL(qPrintable("unknown step " + step));
                }
            }
            a.answer("Yes");
            f.cancel_button->click();
        });
        QCOMPARE(a.pending(), 0);
        for (int b = 0; b < ids.size(); ++b) {
            const QVector<double> after = rig.markerValues(ids.at(b));
            QString shown;
            for (int i = 0; i < after.size(); ++i)
                shown += QString::number(after.at(i), 'f', 3) + (i % 3 == 2 ? "; " : " ");
            // Every body must match its snapshot within 1e-3, whatever the steps did.
            QVERIFY2(BodyAdjustRig::near(after, before.at(b), 1e-3), qPrintable(ids.at(b) + ": " + shown));
        }
    }

    // Ctrl + right drag turns the view; the right button's context menu
    // event stays with the view instead of opening the dialog's "What's
    // This?" menu.
    void ctrlRightDragRotatesTheView()
    {
        BodyAdjustRig rig;
        QVERIFY(rig.start());
        ModalAnswerer a;
        int dialogMenus = -1;
        bool accepted = false;
        bsMatrix before, after;
        runOpen(rig, a, [&] {
            rig.d->form.body_name->setCurrentIndex(rig.indexOf("standard|2|calibrated|tt_std"));
            GLCanvas *canvas = rig.d->canvas();
            // Counts context menu events that reach the dialog; it stays at zero only if the
            // canvas keeps the event.
            EventCounter menus(rig.d.get(), QEvent::ContextMenu);
            before = canvas->viewPose().toMatrix();
            const QPoint at(40, 40);
            // Control with the right button starts the view rotation.
            QTest::mousePress(canvas, Qt::RightButton, Qt::ControlModifier, at);
            // What the window system sends with a right press.
            QContextMenuEvent menu(QContextMenuEvent::Mouse, at, canvas->mapToGlobal(at), Qt::ControlModifier);
            QApplication::sendEvent(canvas, &menu);
            // Accepted by the canvas, so the event is not passed up to the dialog.
            accepted = menu.isAccepted();
            // Sent directly because QTest's mouseMove carries no button state, and the drag needs
            // the right button held.
            QMouseEvent move(QEvent::MouseMove, at + QPoint(20, 10), Qt::RightButton, Qt::RightButton,
                             Qt::ControlModifier);
            QApplication::sendEvent(canvas, &move);
            QTest::mouseRelease(canvas, Qt::RightButton, Qt::ControlModifier, at + QPoint(20, 10));
            after = canvas->viewPose().toMatrix();
            dialogMenus = menus.count;
            rig.d->form.ok_button->click();
        });
        QCOMPARE(dialogMenus, 0);
        QVERIFY(accepted);
        // The drag of 20 by 10 pixels changed the view pose.
        QVERIFY(after != before);
    }

    void liveDataMovesIconAndView()
    {
        BodyAdjustRig rig;
        QVERIFY(rig.start());
        ModalAnswerer a;
        runOpen(rig, a, [&] {
            BodyAdjustmentDialogClass &f = rig.d->form;
            BodyAdjustmentDialog *d = rig.d.get();
            f.body_name->setCurrentIndex(rig.indexOf("standard|2|calibrated|tt_std"));
            QVERIFY(f.online_checkbox->isEnabled()); // the dialog started the measurement
            // Switches the view to live data.
            f.online_checkbox->click();
            QVERIFY(d->isOnlineMode());
            SimLiveRecord r;
            r.id = 1;
            // A 90-degree rotation about the third axis, which puts a one at element (1,0) of the
            // room orientation once it is applied.
            const double quarter[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
            std::copy(quarter, quarter + 9, r.rotation);

            r.quality = 0.87;
            // At quality 0.87 the icon turns green and the room button is enabled, but the view
            // does not turn yet.
            QCOMPARE(d->receiveData("6d", simLine6d({r}).constData()), 0);
            QTRY_COMPARE(iconImage(*f.body_icon->pixmap()), stateImage(":/green.png"));
            QTRY_VERIFY(f.pushButton_due_to_room->isEnabled());
            QTest::qWait(100);
            QCOMPARE(d->canvas()->roomOrientation().element(1, 0), 0.0);   // not turned

            r.quality = 1.0;
            // At quality 1.0 the orientation is taken over.
            d->receiveData("6d", simLine6d({r}).constData());
            QTRY_COMPARE(d->canvas()->roomOrientation().element(1, 0), 1.0);

            // A quality of -1 leaves the icon as it was.
            r.quality = -1;
            d->receiveData("6d", simLine6d({r}).constData());
            QTest::qWait(50);
            QCOMPARE(iconImage(*f.body_icon->pixmap()), stateImage(":/green.png"));

            SimLiveRecord other;
            other.id = 0;
            // A line with only a record of id 0 turns the icon red and disables the room button.
            d->receiveData("6d", simLine6d({other}).constData());
            QTRY_COMPARE(iconImage(*f.body_icon->pixmap()), stateImage(":/red.png"));
            QTRY_VERIFY(!f.pushButton_due_to_room->isEnabled());

            r.missingRotation = true;
            // A record without rotation is rejected with -1.
            QCOMPARE(d->receiveData("6d", simLine6d({r}).constData()), -1);
            // Hovrik lines are not for a standard body.
            QCOMPARE(d->receiveData("6df2", "6df2 x"), 0);
            rig.c.sim.clearReceived();
            f.ok_button->click();
        });
        // Closing with OK stops tracking.
        QVERIFY(rig.commands().contains("milvor2 tracking stop"));
    }

    void hovrikLineKind_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("kind");
        // The setting "yes" selects 6df lines and "no" selects 6df2.
        QTest::newRow("old format") << "yes" << "6df";
        QTest::newRow("new format") << "no" << "6df2";
    }

    void hovrikLineKind()
    {
        QFETCH(QString, setting);
        QFETCH(QString, kind);
        BodyAdjustRig rig;
        QVERIFY(rig.start());
        rig.c.sim.setParameter("hovrik output_6df", setting);
        ModalAnswerer a;
        runOpen(rig, a, [&] {
            rig.d->form.body_name->setCurrentIndex(rig.indexOf("hovrik|1|calibrated|tt_std"));
            SimLiveRecord r;
            r.id = 0;
            // Builds a line in the kind under test so it matches what the dialog requested.
            const QByteArray line = kind == "6df" ? simLine6df({r}) : simLine6df2({r});
            rig.d->receiveData(kind.toLatin1().constData(), line.constData());
            QTRY_COMPARE(iconImage(*rig.d->form.body_icon->pixmap()), stateImage(":/green.png"));
            rig.d->form.cancel_button->click();
        });
        // The dialog switches on the channel output for the line kind the setting selects.
        QVERIFY(rig.commands().contains("milvor2 set output active chmon " + kind + " yes"));
        // The dialog still reports which format it chose after it has closed.
        QCOMPARE(rig.d->usesOldFormat(), kind == "6df");
    }

    // Every text of both tabs shows whole with a body loaded; the picture is
    // of the first tab.
    void screenshotWithBodyLoaded()
    {
        BodyAdjustRig rig;
        QVERIFY(rig.start());
        ModalAnswerer a;
        QImage picture;
        QStringList clipped;
        runOpen(rig, a, [&] {
            rig.d->form.body_name->setCurrentIndex(rig.indexOf("standard|3|calibrated|tt_std"));
            // Lets the loaded body finish laying out before the texts are checked.
            QTest::qWait(200);
            QTabWidget *tabs = rig.d->form.tabWidget;
            // Walks the tabs from last to first, so the first tab is current when the picture is
            // taken.
            for (int tab = tabs->count() - 1; tab >= 0; --tab) {
                tabs->setCurrentIndex(tab);
                // Every text that does not show whole is recorded with its tab's title.
                for (const QString &text : clippedTexts(rig.d.get()))
                    clipped << tabs->tabText(tab) + ": " + text;
            }
            picture = rig.d->grab().toImage();
            QPainter painter(&picture);
            const QPoint at = rig.d->canvas()->mapTo(rig.d.get(), QPoint(0, 0));
            // The canvas's framebuffer is painted over the grab, at the canvas's top-left corner
            // mapped into dialog coordinates.
            painter.drawImage(at, rig.d->canvas()->grabFrameBuffer());
            painter.end();
            rig.d->form.cancel_button->click();
        });
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
        QVERIFY(!picture.isNull());
        // The picture is saved only when this variable names a path.
        const QString path = qEnvironmentVariable("BODYADJUST_SCREENSHOT");
        if (!path.isEmpty()) {
            // Creates the parent folders so the save does not fail on a missing directory.
            QDir().mkpath(QFileInfo(path).absolutePath());
            QVERIFY(picture.save(path));
        }
    }
};

// Generates the test runner's main for this class.
MILVOR2_TEST_MAIN(TestBodyAdjustmentDialog)
#include "tst_bodyadjustmentdialog.moc"
