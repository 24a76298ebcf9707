// The program with the tracking plugin against the simulated controller:
// where its entries sit, and F8.

#include "mainwindow.h"
#include "modalanswerer.h"
#include "pluginhost.h"
#include "simareas.h"
#include "testmain.h"
#include "windowfixture.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>

namespace {

// start installs every simulated area into the controller before the base start and then asks for
// exactly one loaded module.
struct TrackingWindow : WindowFixture
{
    bool start()
    {
        installAllAreas(sim);
        return WindowFixture::start() && window->pluginHost()->modules().size() == 1;
    }
    // The module's actions are no children of the window: look in the menu.
    QAction *settingsAction(const QString &text) const
    {
        // Returns nullptr when no action has that text.
        for (QAction *action : window->pluginHost()->menu("&Settings")->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }
    // "-" for a separator with its position, the text for an action.
    QStringList settingsMenu() const
    {
        QStringList out;
        QMenu *menu = window->pluginHost()->menu("&Settings");
        for (QAction *action : menu->actions())
            out << (action->isSeparator() ? "-" + action->data().toString() : action->text());
        return out;
    }
};

}

class TestTrackingWindow : public QObject
{
    Q_OBJECT

private slots:
    // tracking must be above 0 so that mid can take the entry before it; the expected slice is the
    // separator with data 500, the two entries, then the separator with data 600.
    void entriesSitInTheSettingsMenu()
    {
        TrackingWindow f;
        QVERIFY(f.start());
        const QStringList menu = f.settingsMenu();
        const int tracking = menu.indexOf("&Tracking");
        QVERIFY2(tracking > 0, qPrintable(menu.join('|')));
        QCOMPARE(menu.mid(tracking - 1, 4), (QStringList{"-500", "&Tracking", "&Body administration", "-600"}));
        QCOMPARE(f.settingsAction("&Body administration")->shortcut(), QKeySequence(Qt::Key_F8));
    }

    // The callback runs once the modal dialog appears. It sends F8 to the focused widget, or to
    // the dialog when nothing has focus, one time more than there are tabs, so with four tabs the
    // pages go 1, 2, 3, wrap to 0, then 1. The exit button then closes the dialog.
    void f8OpensTheBodyAdministrationAndCyclesItsTabs()
    {
        TrackingWindow f;
        QVERIFY(f.start());
        f.window->show();
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        ModalAnswerer answers;
        QString title;
        QList<int> pages;
        int count = 0;
        answers.then([&](QWidget *modal) {
            title = modal->windowTitle();
            auto *tabs = modal->findChild<QTabWidget *>("tabWidget");
            count = tabs->count();
            for (int i = 0; i < count + 1; ++i) {
                QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : modal;
                QTest::keyClick(target, Qt::Key_F8);
                pages << tabs->currentIndex();
            }
            ModalAnswerer::pressButton(modal, "pushButton_exit");
        });
        QTest::keyClick(f.window.get(), Qt::Key_F8);
        // QTRY keeps processing events until the answerer has no callbacks left, that is until the
        // dialog was answered.
        QTRY_COMPARE(answers.pending(), 0);
        QCOMPARE(title, QString("Body Administration"));
        QCOMPARE(count, 4);
        QCOMPARE(pages, (QList<int>{1, 2, 3, 0, 1}));
    }

    // The start action toggles measuring: the first trigger starts it and the second stops it.
    // QTRY waits because the entries need not change within the trigger call.
    void entriesAreOffWhileMeasuring()
    {
        TrackingWindow f;
        QVERIFY(f.start());
        QAction *tracking = f.settingsAction("&Tracking");
        QAction *bodies = f.settingsAction("&Body administration");
        QVERIFY(tracking->isEnabled() && bodies->isEnabled());
        f.window->startAction()->trigger();
        QTRY_VERIFY(!tracking->isEnabled() && !bodies->isEnabled());
        f.window->startAction()->trigger();
        QTRY_VERIFY(tracking->isEnabled() && bodies->isEnabled());
    }
};

MILVOR2_TEST_MAIN(TestTrackingWindow)
#include "tst_trackingwindow.moc"
