// The window with every plugin: "Set to default" brings back the arrangement
// of a first start, whatever docks the operator has opened since.

#include "frontendpaths.h"
#include "mainwindow.h"
#include "modalanswerer.h"
#include "pluginhost.h"
#include "simareas.h"
#include "testmain.h"
#include "trackboxscanner.h"
#include "windowfixture.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QToolBar>

namespace defaultlayout {

QList<LocalNetwork> noNetworks()
{
    return {};
}

// The docks and tool bars the window shows, by object name.
QStringList shown(QMainWindow *window)
{
    QStringList names;
    for (QDockWidget *dock : window->findChildren<QDockWidget *>())
        if (window->dockWidgetArea(dock) != Qt::NoDockWidgetArea && !dock->isHidden())
            names << "dock " + dock->objectName();
    for (QToolBar *bar : window->findChildren<QToolBar *>())
        if (window->toolBarArea(bar) != Qt::NoToolBarArea && !bar->isHidden())
            names << "tool bar " + bar->objectName();
    names.sort();
    return names;
}

QList<QDockWidget *> docksOf(QMainWindow *window)
{
    QList<QDockWidget *> docks;
    for (QDockWidget *dock : window->findChildren<QDockWidget *>())
        if (window->dockWidgetArea(dock) != Qt::NoDockWidgetArea)
            docks << dock;
    return docks;
}

}

class TestDefaultLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Should the connect dialog open, it must not broadcast on this
        // machine's networks.
        TrackboxScanner::setLocalNetworkSource(defaultlayout::noNetworks);
    }

    void setToDefaultGivesTheFirstStart()
    {
        ModalAnswerer boxes;
        boxes.closeUnansweredAfter(2000);
        WindowFixture f;
        installAllAreas(f.sim);
        QVERIFY(f.startSimulator());
        // A direct start without a host reads the preferences: the last
        // controller, and the service menu on, so that every plugin loads.
        const FrontendPaths paths = FrontendPaths::forUser(QDir::homePath(), QCoreApplication::applicationDirPath());
        QVERIFY(QDir().mkpath(paths.configFolder));
        QFile preferences(paths.preferencesFile());
        QVERIFY(preferences.open(QIODevice::WriteOnly));
        preferences.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MILVOR>\n    <LAST_TRACKBOX IP=\""
                          + f.sim.addressText().toLatin1() + "\" HOSTNAME=\""
                          + f.sim.parameter("system hostname").toLatin1() + "\" MAC=\"\"/>\n    <MENUE>\n        <SHOW_SERVICE>true</SHOW_SERVICE>\n"
                            "    </MENUE>\n</MILVOR>\n");
        preferences.close();
        QVERIFY(!QFile::exists(paths.layoutFile()));

        QVERIFY2(f.open("-directstart"), qPrintable(boxes.unexpected().join("; ")));
        QCOMPARE(f.window->pluginHost()->modules().size(), 21);
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        const QStringList firstStart = defaultlayout::shown(f.window.get());
        const QSize firstSize = f.window->size();
        QVERIFY2(firstStart.contains("dock &Displaytab 01"), qPrintable(firstStart.join(", ")));
        QVERIFY(firstStart.contains("tool bar MainToolBar"));

        // Every display on: the window grows to hold them.
        const QList<QDockWidget *> docks = defaultlayout::docksOf(f.window.get());
        QVERIFY2(docks.size() >= 7, qPrintable(QString::number(docks.size())));
        for (QDockWidget *dock : docks)
            dock->show();
        for (QDockWidget *dock : docks)
            QTRY_VERIFY2(dock->isVisible(), qPrintable(dock->objectName()));

        QAction *defaults = f.action("&Set to default");
        QVERIFY(defaults);
        defaults->trigger();
        QCOMPARE(defaultlayout::shown(f.window.get()), firstStart);
        QTRY_COMPARE(f.window->size(), firstSize);
        QVERIFY2(boxes.unexpected().isEmpty(), qPrintable(boxes.unexpected().join("; ")));
    }
};

MILVOR2_TEST_MAIN(TestDefaultLayout)
#include "tst_defaultlayout.moc"
