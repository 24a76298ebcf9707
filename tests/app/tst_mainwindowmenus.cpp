/*
 * Checks the main window's menu bar, tool bars and context menu after a start against the
 * simulated controller of WindowFixture. entries() reduces each menu entry to its text and the
 * position stored in its action data, so one comparison checks both the wording and the order. The
 * data-driven test varies the controller model and protocol version to show which of the window's
 * own actions appear. The other tests add plugin docks to check the ordering of the context menu,
 * and switch setOnlyDisplay to check which menus it disables.
 */
#include "testmain.h"
#include "windowfixture.h"

#include <QAction>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <memory>

// The main window's own menus, tool bars and context menu.
class TestMainWindowMenus : public QObject
{
    Q_OBJECT

    // "text@position" for every action of a menu that is not a separator.
    static QStringList entries(QMenu *menu)
    {
        // An entry without action data comes out as "text@", because an empty QVariant converts to
        // an empty string.
        QStringList out;
        for (QAction *action : menu->actions()) {
            if (!action->isSeparator())
                out << action->text() + "@" + action->data().toString();
        }
        return out;
    }

    // Finds a menu-bar menu by its exact title, ampersand included, and returns nullptr when no
    // title matches.
    static QMenu *menu(MainWindow &window, const QString &title)
    {
        for (QAction *action : window.menuBar()->actions()) {
            if (action->menu() && action->text() == title)
                return action->menu();
        }
        return nullptr;
    }

private slots:
    void ownActionsFollowTheController_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QStringList>("milvor2");

        // Model 10 with protocol v1.12 shows all five entries. Lowering the protocol to v1.10
        // drops only Search hardware at 750, and model 20 also drops Controller reboot at 860.
        QTest::newRow("full controller") << "10" << "v1.12"
                                         << QStringList{"&Start@650", "Search &hardware@750", "C&ontroller standby@820",
                                                        "Controller &reboot@860", "&Quit@1060"};
        QTest::newRow("protocol below 1.11") << "10" << "v1.10"
                                             << QStringList{"&Start@650", "C&ontroller standby@820",
                                                            "Controller &reboot@860", "&Quit@1060"};
        QTest::newRow("compact model") << "20" << "v1.12"
                                       << QStringList{"&Start@650", "C&ontroller standby@820", "&Quit@1060"};
    }
    void ownActionsFollowTheController()
    {
        QFETCH(QString, model);
        QFETCH(QString, protocol);
        QFETCH(QStringList, milvor2);

        WindowFixture f;
        f.sim.setParameter("system model", model);
        f.sim.setParameter("system protocol_version", protocol);
        QVERIFY(f.start());
        MainWindow *window = f.window.get();

        // Menus without entries stay out of the menu bar.
        QStringList bar;
        for (QAction *action : window->menuBar()->actions()) {
            if (action->isVisible())
                bar << action->text();
        }
        // Exactly these three titles must be visible, in this order, so a menu that gains or loses
        // visibility changes the list.
        QCOMPARE(bar, (QStringList{"&Milvor2", "&Display", "&About"}));

        QCOMPARE(entries(menu(*window, "&Milvor2")), milvor2);
        QCOMPARE(entries(menu(*window, "&Display")), (QStringList{"&Events@8100", "&Set to default@9100"}));
        const QStringList about = entries(menu(*window, "&About"));
        // Only the first two About entries are fixed; the third is checked by its position alone,
        // so its text is free.
        QCOMPARE(about.mid(0, 2), (QStringList{"&Milvor2@710", "About &Qt@730"}));
        QVERIFY(about.value(2).endsWith("@910"));

        QCOMPARE(window->startAction()->shortcut(), QKeySequence("M"));
        // Separators carry positions in their data as entries do, and only the outermost two, 1000
        // and 9000, are compared.
        const QStringList separators = [&] {
            QStringList data;
            for (QAction *action : menu(*window, "&Display")->actions()) {
                if (action->isSeparator())
                    data << action->data().toString();
            }
            return data;
        }();
        QCOMPARE(separators.first(), QString("1000"));
        QCOMPARE(separators.last(), QString("9000"));

        // The comparison is order-sensitive, so it relies on the order in which findChildren
        // returns the tool bars.
        const QStringList toolBars = [&] {
            QStringList names;
            for (QToolBar *tb : window->findChildren<QToolBar *>())
                names << tb->objectName();
            return names;
        }();
        QCOMPARE(toolBars, (QStringList{"MainToolBar", "QuickStatusToolBar", "FrequencyStatusToolBar",
                                        "TrackingStatusToolBar", "RadioStatusToolBar"}));
    }

    // Builds the context menu after two docks are added out of order. Early at 500 lands before
    // the first separator, and Late at 2000 after it, ahead of the event display's Events. A
    // second separator then leads to the tool bar toggles, which are listed by their titles rather
    // than their object names.
    void contextMenuListsDocksThenToolBars()
    {
        WindowFixture f;
        QVERIFY(f.start());
        MainWindow *window = f.window.get();

        // Two plugin docks, one positioned after the event display's 1000 mark.
        QDockWidget *late = new QDockWidget("Late", window);
        late->toggleViewAction()->setData(2000);
        QDockWidget *early = new QDockWidget("Early", window);
        early->toggleViewAction()->setData(500);

        // The unique_ptr deletes the popup menu when the test ends.
        std::unique_ptr<QMenu> popup(window->createPopupMenu());
        QStringList items;
        for (QAction *action : popup->actions())
            items << (action->isSeparator() ? QString("--") : action->text());
        QCOMPARE(items, (QStringList{"Early", "--", "Late", "&Events", "--", "Start / Stop", "Camera Status",
                                     "Sync Status", "Tracking Status", "OXA Radio Status"}));
    }

    void displayOnlyLockKeepsTheDisplayMenu()
    {
        WindowFixture f;
        QVERIFY(f.start());
        MainWindow *window = f.window.get();

        // Passing false locks: the Milvor2 and About menus and the Start action are disabled while
        // Display stays usable. Passing true enables them again.
        window->setOnlyDisplay(false);
        QVERIFY(!menu(*window, "&Milvor2")->isEnabled());
        QVERIFY(!menu(*window, "&About")->isEnabled());
        QVERIFY(menu(*window, "&Display")->isEnabled());
        QVERIFY(!window->startAction()->isEnabled());
        window->setOnlyDisplay(true);
        QVERIFY(menu(*window, "&Milvor2")->isEnabled());
        QVERIFY(window->startAction()->isEnabled());
    }
};

MILVOR2_TEST_MAIN(TestMainWindowMenus)
#include "tst_mainwindowmenus.moc"
