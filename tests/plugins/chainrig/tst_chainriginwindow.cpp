// The program with the built chainrig plugin in its plugins folder: the
// entry in "&Settings" opens the dialog; on the compact model the host
// drops the module.

#include "modalanswerer.h"
#include "simchainrig.h"
#include "testmain.h"
#include "windowfixture.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

// Drives the main window with the chainrig plugin loaded and checks what reaches the "&Settings"
// menu, using a simulated controller whose parameters are set before the window starts.
class TestChainrigInWindow : public QObject
{
    Q_OBJECT

private:
    // Walks the menu bar to the "&Settings" menu and returns the first "&Cascaded System" action
    // in it. It reports the integer data of the neighbouring actions through before and after,
    // using -1 when the entry is first or last. It returns nullptr when either the menu or the
    // entry is absent.
    static QAction *settingsEntry(const WindowFixture &f, int *before, int *after)
    {
        for (QAction *a : f.window->menuBar()->actions()) {
            if (!a->menu() || a->text() != "&Settings")
                continue;
            const QList<QAction *> actions = a->menu()->actions();
            for (int i = 0; i < actions.size(); ++i) {
                if (actions.at(i)->text() == "&Cascaded System") {
                    *before = i > 0 ? actions.at(i - 1)->data().toInt() : -1;
                    *after = i + 1 < actions.size() ? actions.at(i + 1)->data().toInt() : -1;
                    return actions.at(i);
                }
            }
        }
        return nullptr;
    }

private slots:
    void entryOpensTheDialog()
    {
        WindowFixture f;
        simarea::chainrig(f.sim);
        f.sim.setParameter(QStringLiteral("cascade available"), QStringLiteral("yes"));
        f.sim.setParameter(QStringLiteral("config is_changeable"), QStringLiteral("yes"));
        QVERIFY(f.start());
        int before = 0, after = 0;
        QAction *entry = settingsEntry(f, &before, &after);
        QVERIFY(entry);
        // The entry's number 750 and its neighbours' numbers 700 and 800 show that it sits between
        // those two entries.
        QCOMPARE(entry->data().toInt(), 750);
        QCOMPARE(before, 700);
        QCOMPARE(after, 800);

        ModalAnswerer answerer;
        QStringList opened;
        // Handlers run in the order queued, one for each modal that opens. The scan wait is seen
        // by its object name, and the settings dialog by its title before it is cancelled.
        answerer.then([&](QWidget *modal) { opened << modal->objectName(); });
        answerer.then([&](QWidget *modal) {
            opened << modal->windowTitle();
            ModalAnswerer::pressButton(modal, "pushButton_cancel");
        });
        entry->trigger();
        // QTRY_COMPARE keeps polling because the two modals open one after the other once the
        // trigger has run.
        QTRY_COMPARE(opened, (QStringList{"EndlessProgressDlgClass", "Cascaded System Settings"}));
    }

    void compactModelHasNoEntry()
    {
        WindowFixture f;
        simarea::chainrig(f.sim);
        // With this model value the window has no cascade entry at all.
        f.sim.setParameter(QStringLiteral("system model"), QStringLiteral("20"));
        QVERIFY(f.start());
        int before = 0, after = 0;
        QVERIFY(!settingsEntry(f, &before, &after));
        // The module drops out without even asking whether a cascade is available.
        QVERIFY(!f.commandsBesidesPolls().contains("milvor2 get cascade available"));
    }
};

MILVOR2_TEST_MAIN(TestChainrigInWindow)
#include "tst_chainriginwindow.moc"
