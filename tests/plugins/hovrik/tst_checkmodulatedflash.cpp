/*
 * Tests CheckModulatedFlashDlg::checkAndExec against the hovrik fixture's simulated cameras. In
 * these tests checkAndExec returns 0 when it asks nothing and 1 when the question was shown and
 * answered yes. ModalAnswerer handles any dialog it opens: it closes unexpected ones after 5
 * seconds, or a callback reads the dialog and presses a button. The checks then look at the camera
 * commands received, the sets among them and the logged events.
 */
#include "checkmodulatedflashdlg.h"
#include "hovrikfixture.h"
#include "modalanswerer.h"
#include "testmain.h"

#include <QComboBox>

// The question after devices with active markers were set up.
namespace {

// Builds three cameras with serials 30411 to 30413, each taking its capability and state from the
// lists at the same index. Both lists need at least three entries, as at() requires.
SimCameraSystem threeCameras(const QStringList &capable, const QStringList &on)
{
    SimCameraSystem system;
    for (int i = 0; i < 3; ++i) {
        SimCamera c;
        c.serial = QString::number(30411 + i);
        c.hasModulatedFlash = capable.at(i);
        c.modulatedFlash = on.at(i);
        system.cameras << c;
    }
    return system;
}

}

class TestCheckModulatedFlash : public QObject
{
    Q_OBJECT

private slots:
    void cameraAlreadyFlashingModulatedAsksNothing()
    {
        HovrikFixture f;   // camera 2 of 4 flashes modulated
        QVERIFY(f.start());
        CheckModulatedFlashDlg check(nullptr, f.io.get());
        ModalAnswerer answerer;
        answerer.closeUnansweredAfter(5000);
        // A camera already flashing modulated ends the check at once. Only c02's state is read,
        // and no later camera or capability is queried.
        QCOMPARE(check.checkAndExec(), 0);
        QCOMPARE(answerer.unexpected(), QStringList());
        const QStringList commands = f.sim.commands();
        QVERIFY(commands.contains("milvor2 get camera modulated_flash c02"));
        for (const QString &c : commands)
            QVERIFY2(!c.contains("c03") && !c.contains("c04") && !c.contains("has_modulated_flash"), qPrintable(c));
    }

    // With no capable camera, the capability of every camera up to c03 is read and no set is sent.
    void noCapableCameraAsksNothing()
    {
        HovrikFixture f;
        setCameras(f.sim, threeCameras({"no", "no", "no"}, {"no", "no", "no"}));
        QVERIFY(f.start());
        CheckModulatedFlashDlg check(nullptr, f.io.get());
        ModalAnswerer answerer;
        answerer.closeUnansweredAfter(5000);
        QCOMPARE(check.checkAndExec(), 0);
        QCOMPARE(answerer.unexpected(), QStringList());
        QVERIFY(f.sim.commands().contains("milvor2 get camera has_modulated_flash c03"));
        QCOMPARE(f.sets(), QStringList());
    }

    void listsCapableCamerasAndSwitchesTheChosenOneOn()
    {
        HovrikFixture f;
        setCameras(f.sim, threeCameras({"yes", "no", "yes"}, {"no", "no", "no"}));
        // The model description is quoted and holds inner quotes; the listed texts show it with
        // every quote removed, followed by the serial.
        f.sim.setParameter("camera model_desc 0401", "\"LumaCam \"S\" one\"");
        QVERIFY(f.start());
        CheckModulatedFlashDlg check(nullptr, f.io.get());
        QStringList texts;
        QList<int> data;
        QString title;
        ModalAnswerer answerer;
        answerer.then([&](QWidget *d) {
            title = d->windowTitle();
            QComboBox *combo = d->findChild<QComboBox *>("comboBox");
            for (int i = 0; i < combo->count(); ++i) {
                texts << combo->itemText(i);
                data << combo->itemData(i).toInt();
            }
            // Index 1 is the second capable camera. The item data 1 and 3 skip the incapable
            // camera 2, so the set names c03.
            combo->setCurrentIndex(1);
            ModalAnswerer::pressButton(d, "pushButton_yes");
        });
        QCOMPARE(check.checkAndExec(), 1);
        QCOMPARE(title, QString("Warning"));
        QCOMPARE(texts, (QStringList{"LumaCam S one 30411", "LumaCam S one 30413"}));
        QCOMPARE(data, (QList<int>{1, 3}));
        QCOMPARE(f.sets(), QStringList{"milvor2 set camera modulated_flash c03 yes"});
        QCOMPARE(f.sim.parameter("camera modulated_flash c03"), QString("yes"));
    }

    void failedSwitchIsReportedAndStillAccepted()
    {
        HovrikFixture f;
        setCameras(f.sim, threeCameras({"yes", "no", "no"}, {"no", "no", "no"}));
        // Every modulated-flash set is refused. The check must log the error and still return 1
        // after yes.
        f.sim.overrideReply("milvor2 set camera modulated_flash", "milvor2 err -3 \"refused\"");
        QVERIFY(f.start());
        CheckModulatedFlashDlg check(nullptr, f.io.get());
        ModalAnswerer answerer;
        answerer.then(ModalAnswerer::press("pushButton_yes"));
        QCOMPARE(check.checkAndExec(), 1);
        QCOMPARE(f.events.texts(), QStringList{"Error: Unable to activate modulated flash"});
    }
};

MILVOR2_TEST_MAIN(TestCheckModulatedFlash)
#include "tst_checkmodulatedflash.moc"
