#include "modalanswerer.h"
#include "simcontrollersettings.h"
#include "testmain.h"
#include "windowfixture.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

// The program with the built controller plugin in its plugins folder: the
// entry's place in "&Settings", and a host name change that the window
// takes up from the announcement.
class TestControllerInWindow : public QObject
{
    Q_OBJECT

private slots:
    void entryInTheSettingsMenu()
    {
        WindowFixture f;
        simarea::controllersettings(f.sim);
        QVERIFY(f.start());
        // The module owns its action: it is found through the menu bar.
        QMenu *menu = nullptr;
        for (QAction *a : f.window->menuBar()->actions())
            if (a->menu() && a->text() == "&Settings")
                menu = a->menu();
        QVERIFY(menu);
        const QList<QAction *> actions = menu->actions();
        int at = -1;
        for (int i = 0; i < actions.size(); ++i)
            if (actions.at(i)->text() == "Co&ntroller")
                at = i;
        QVERIFY(at > 0 && at + 1 < actions.size());
        QCOMPARE(actions.at(at)->data().toInt(), 730);
        QCOMPARE(actions.at(at - 1)->data().toInt(), 700);
        QCOMPARE(actions.at(at + 1)->data().toInt(), 800);

        ModalAnswerer answerer;
        QString title;
        answerer.then([&](QWidget *modal) {
            title = modal->windowTitle();
            QLineEdit *hostname = nullptr;
            for (QLineEdit *e : modal->findChildren<QLineEdit *>("lineEdit_hostname"))
                if (e->parentWidget()->parentWidget()->objectName() == "NetworkClass")
                    hostname = e;
            QVERIFY2(hostname, qPrintable(modal->windowTitle() + " " + modal->metaObject()->className()));
            hostname->selectAll();
            hostname->insert("tracker-renamed");
            ModalAnswerer::pressButton(modal, "pushButton_ok");
        });
        answerer.then(answerer.box("OK"));
        f.sim.clearReceived();
        actions.at(at)->trigger();
        QCOMPARE(title, QStringLiteral("Advanced Controller Settings"));
        const QStringList commands = f.commandsBesidesPolls();
        const int set = commands.indexOf("milvor2 set system hostname tracker-renamed");
        QVERIFY2(set >= 0, qPrintable(commands.join('\n')));
        // The window takes up the announcement and reads the host name again.
        QVERIFY(commands.lastIndexOf("milvor2 get system hostname") > set);
    }
};

MILVOR2_TEST_MAIN(TestControllerInWindow)
#include "tst_controllerinwindow.moc"
