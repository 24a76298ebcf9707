/*
 * Tests the about dialog against a simulated controller. Each test builds a Fixture, whose
 * SimHardware script decides the controller's answers, connects it, and creates AboutDlg2g with
 * the connection's io and versions. runDialog() then drives one modal opening: a zero-delay timer
 * runs inside the dialog's event loop, optionally acts there, and clicks OK. Tests compare the
 * labels, the controller commands in the order sent, the module and cascade tables and the details
 * toggle. initTestCase() replaces AboutDlg2g::openUrl so links are only recorded, with
 * m_openSucceeds choosing the answer.
 */
#include "aboutdlg2g.h"
#include "modalanswerer.h"
#include "moduleinterface.h"
#include "simconnection.h"
#include "simhardware.h"
#include "testmain.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

#include <functional>

namespace {

// A module that reports only the name and version it was built with; the rest of ModuleInterface
// does nothing and menuEntries() is empty.
class FakeModule : public QObject, public ModuleInterface
{
public:
    FakeModule(const QString &name, const QString &version) : m_name(name), m_version(version) {}
    void aboutToShutdown() override {}
    void releaseModuleGui() override {}
    QString moduleName() override { return m_name; }
    QString moduleVersion() override { return m_version; }
    QList<ModuleMenuEntry *> menuEntries() override { return {}; }
    void setModuleProperty(QString, QVariant) override {}

private:
    QString m_name;
    QString m_version;
};

struct Fixture : SimConnection
{
    // The test's script is installed on sim here, so every answer is in place before connect() is
    // called.
    explicit Fixture(const SimHardwareScript &script = SimHardwareScript())
    {
        installHardware(sim, script);
        versions.model = "0";
    }
};

// Runs the dialog, calls whileOpen from its event loop, then presses OK.
int runDialog(AboutDlg2g &dialog, const std::function<void()> &whileOpen = {})
{
    // The zero-delay timer fires only once update_and_exec() runs its event loop, so whileOpen
    // sees the dialog open; with the dialog as context, the call is dropped if the dialog is
    // destroyed first.
    QTimer::singleShot(0, &dialog, [&dialog, whileOpen] {
        if (whileOpen)
            whileOpen();
        // whileOpen may already have closed the dialog; only an open dialog gets the OK click.
        if (dialog.isVisible())
            dialog.findChild<QPushButton *>("pushButton_ok")->click();
    });
    return dialog.update_and_exec();
}

QString labelText(AboutDlg2g &dialog, const char *name)
{
    return dialog.findChild<QLabel *>(name)->text();
}

QStringList column(QTableWidget *table, int c)
{
    QStringList out;
    for (int row = 0; row < table->rowCount(); ++row)
        out << (table->item(row, c) ? table->item(row, c)->text() : QString("<none>"));
    return out;
}

QStringList tabTitles(AboutDlg2g &dialog)
{
    QTabWidget *tabs = dialog.findChild<QTabWidget *>("tabWidget_details");
    QStringList out;
    for (int i = 0; i < tabs->count(); ++i)
        out << tabs->tabText(i);
    return out;
}

// The link as the label hands it on: the anchor's href with its HTML entities
// resolved.
QString hrefOf(const QString &labelHtml, QString *anchorText = nullptr)
{
    // QTextDocument parses the HTML, so entities such as &amp; in the href arrive resolved; the
    // first anchor in document order wins, and an empty string means the text holds no link.
    QTextDocument document;
    document.setHtml(labelHtml);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isAnchor()) {
                if (anchorText)
                    *anchorText = it.fragment().text();
                return it.fragment().charFormat().anchorHref();
            }
        }
    }
    return QString();
}

// Checks the read-only look both tables share: the given headers, no row numbers, an unclickable
// header stretching its last column, no selection or editing, the given first column width and
// each row 20 pixels high.
void checkTableLook(QTableWidget *table, const QStringList &headers, int firstWidth)
{
    QCOMPARE(table->columnCount(), headers.size());
    for (int i = 0; i < headers.size(); ++i)
        QCOMPARE(table->horizontalHeaderItem(i)->text(), headers.at(i));
    QVERIFY(table->verticalHeader()->isHidden());
    QVERIFY(!table->horizontalHeader()->sectionsClickable());
    QVERIFY(table->horizontalHeader()->stretchLastSection());
    QCOMPARE(table->selectionMode(), QAbstractItemView::NoSelection);
    QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(table->columnWidth(0), firstWidth);
    for (int row = 0; row < table->rowCount(); ++row)
        QCOMPARE(table->rowHeight(row), 20);
}

}

class TestAboutDlg2g : public QObject
{
    Q_OBJECT

    QList<QUrl> m_opened;
    bool m_openSucceeds = true;

private slots:
    // openUrl is replaced for the whole run; the lambda holds this, which outlives every test,
    // records each URL and answers with m_openSucceeds.
    void initTestCase()
    {
        // Never launch a viewer from a test.
        AboutDlg2g::openUrl = [this](const QUrl &url) {
            m_opened << url;
            return m_openSucceeds;
        };
    }

    void showsFrontendAndController()
    {
        Fixture f;
        // The notice is stored wrapped in quotes with quotes inside it; the label must show it
        // with every quote removed.
        f.sim.setParameter("system version_copyright", "\"(C) Maker \"quoted\" notice\"");
        QVERIFY(f.connect());
        AboutDlg2g dialog(f.io.get(), nullptr, &f.versions);
        QCOMPARE(dialog.windowTitle(), QString("About Milvor2"));
        runDialog(dialog);

        QCOMPARE(labelText(dialog, "label_milvor2"), QString("Milvor2 frontend (on this PC):\nv2.14.1 2018-07-24"));
        QCOMPARE(labelText(dialog, "label_controller"),
                 QString("Firmware release (Controller):\ntracker-sim serial 10427\nv2.14.1"));
        QVERIFY(labelText(dialog, "label_oxa").startsWith("(C) Maker quoted notice\n"));
        // The five queries in the order sent; the cascade slave count is asked even though no
        // slaves are scripted.
        QCOMPARE(f.sim.commands(), (QStringList{"milvor2 get system version", "milvor2 get system hostname",
                                                "milvor2 get system controller_serial",
                                                "milvor2 get system version_copyright",
                                                "milvor2 get cascade number_of_connected_slaves"}));
        // A normal opening shows no message box.
        QVERIFY(f.boxes.boxes().isEmpty());
    }

    void unreadableControllerValuesAreReplaced_data()
    {
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<QString>("controllerText");
        // The controller text expected when that one answer is an error: version and host name
        // read 'unknown', the serial -1, and a failing notice leaves the controller text as usual.
        QTest::newRow("version") << "system version" << "tracker-sim serial 10427\nunknown";
        QTest::newRow("host name") << "system hostname" << "unknown serial 10427\nv2.14.1";
        QTest::newRow("serial") << "system controller_serial" << "tracker-sim serial -1\nv2.14.1";
        QTest::newRow("notice") << "system version_copyright" << "tracker-sim serial 10427\nv2.14.1";
    }
    void unreadableControllerValuesAreReplaced()
    {
        QFETCH(QString, parameter);
        QFETCH(QString, controllerText);
        Fixture f;
        // Once: "system version" is also the beginning of "system version_copyright".
        f.sim.overrideReply("milvor2 get " + parameter, "milvor2 err -2 \"unknown parameter\"", 1);
        QVERIFY(f.connect());
        AboutDlg2g dialog(f.io.get(), nullptr, &f.versions);
        runDialog(dialog);

        QCOMPARE(labelText(dialog, "label_controller"), "Firmware release (Controller):\n" + controllerText);
        const QString notice = labelText(dialog, "label_oxa").section('\n', 0, 0);
        // Only the first line is compared: a failed notice still gives some text without quotes,
        // while any other failure leaves the simulated notice with its quotes stripped.
        if (parameter == "system version_copyright")
            QVERIFY(!notice.isEmpty() && !notice.contains('"'));
        else
            QCOMPARE(notice, f.sim.parameter("system version_copyright").remove('"'));
    }

    // Controller texts are shown as they are, never as markup.
    void controllerTextsAreNotMarkup()
    {
        Fixture f;
        f.sim.setParameter("system hostname", "<b>box</b>");
        QVERIFY(f.connect());
        AboutDlg2g dialog(f.io.get(), nullptr, &f.versions);
        runDialog(dialog);
        QLabel *controller = dialog.findChild<QLabel *>("label_controller");
        // Plain text format makes the tags appear literally instead of as bold.
        QCOMPARE(controller->textFormat(), Qt::PlainText);
        QVERIFY(controller->text().contains("<b>box</b> serial 10427"));
    }

    void frontendVersionText_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("text");
        QTest::newRow("release") << "" << "v2.14.1 2018-07-24";
        QTest::newRow("pre-release") << "rc2" << "v2.14.1-rc2 2018-07-24";
        // A '%5' in the suffix must come out unchanged rather than be treated as a placeholder.
        QTest::newRow("suffix with a placeholder") << "%5" << "v2.14.1-%5 2018-07-24";
    }
    void frontendVersionText()
    {
        QFETCH(QString, suffix);
        QFETCH(QString, text);
        QCOMPARE(AboutDlg2g::frontendVersionText(2, 14, 1, suffix, "2018-07-24"), text);
    }

    void modulesAreListedByName()
    {
        Fixture f;
        QVERIFY(f.connect());
        FakeModule rooms("GUI Room Calibration", "v1.3.0"), bodies("GUI Body Calibration", "v2.0.1"),
            tools("GUI Tools", "v0.9.7");
        AboutDlg2g dialog(f.io.get(), nullptr, &f.versions);
        // Passed unsorted as Tools, Room, Body; the table must list them by name.
        dialog.setModules({&tools, &rooms, &bodies});

        QTableWidget *table = dialog.findChild<QTableWidget *>("tableWidget_plugins");
        // Two openings with the same list must still give three rows, not six.
        for (int opening = 0; opening < 2; ++opening)
            runDialog(dialog);
        QCOMPARE(column(table, 0),
                 (QStringList{"GUI Body Calibration", "GUI Room Calibration", "GUI Tools"}));
        QCOMPARE(column(table, 1), (QStringList{"v2.0.1", "v1.3.0", "v0.9.7"}));
        // Version cells are centred.
        QCOMPARE(table->item(0, 1)->textAlignment(), int(Qt::AlignHCenter | Qt::AlignVCenter));
        checkTableLook(table, {"Module", "Version"}, 220);
        // No slaves are scripted, so Modules is the only tab.
        QCOMPARE(tabTitles(dialog), QStringList{"&Modules"});

        // A new module list replaces the old one.
        dialog.setModules({&rooms});
        runDialog(dialog);
        QCOMPARE(column(table, 0), QStringList{"GUI Room Calibration"});
    }

    void cascadeTabOnlyWithSlaves_data()
    {
        QTest::addColumn<int>("protocolMinor");
        QTest::addColumn<int>("slaves");
        QTest::addColumn<bool>("tab");
        // At minor 6 the slave count is never asked, so slaves give no tab; at 7 it is asked, and
        // the tab appears only from one slave up.
        QTest::newRow("protocol 1.6 with slaves") << 6 << 2 << false;
        QTest::newRow("protocol 1.7 without slaves") << 7 << 0 << false;
        QTest::newRow("protocol 1.7 with a slave") << 7 << 1 << true;
    }
    void cascadeTabOnlyWithSlaves()
    {
        QFETCH(int, protocolMinor);
        QFETCH(int, slaves);
        QFETCH(bool, tab);
        SimHardwareScript script;
        for (int i = 0; i < slaves; ++i)
            script.slaves.append({QString("ctl%1").arg(i), QString("slave%1").arg(i), "4711", "v2.14.0"});
        Fixture f(script);
        f.versions.protocolVersion = VersionTriple(1, protocolMinor, 0);
        QVERIFY(f.connect());
        AboutDlg2g dialog(f.io.get(), nullptr, &f.versions);
        runDialog(dialog);
        QCOMPARE(tabTitles(dialog).size(), tab ? 2 : 1);
        // The slave count is queried only from protocol minor 7 on.
        QCOMPARE(f.sim.commands().contains("milvor2 get cascade number_of_connected_slaves"), protocolMinor >= 7);
    }

    // Reopening rebuilds the tab from the controller's current answers.
    void cascadeSlavesSortedByHostName()
    {
        SimHardwareScript script;
        script.slaves = {{"ctl-a", "zeta", "10431", "v2.14.1"}, {"ctl-b", "alpha", "10432", "v2.13.0"}};
        Fixture f(script);
        QVERIFY(f.connect());
        AboutDlg2g dialog(f.io.get(), nullptr, &f.versions);

        for (int opening = 0; opening < 2; ++opening) {
            // Clearing before each opening leaves only the second opening's commands.
            f.sim.clearReceived();
            runDialog(dialog);
            QCOMPARE(tabTitles(dialog), (QStringList{"&Modules", "&Cascade"}));
        }
        // mid(4) skips the four system queries sent first; then, per slave in the controller's
        // order, its entry by index d01, d02, followed by controller, host name and version
        // queried with the identifier that entry returned.
        QCOMPARE(f.sim.commands().mid(4),
                 (QStringList{"milvor2 get cascade number_of_connected_slaves",
                              "milvor2 get cascade connected_slave d01",
                              "milvor2 get cascade connected_slave_controller ctl-a",
                              "milvor2 get system hostname_slave ctl-a", "milvor2 get system version_slave ctl-a",
                              "milvor2 get cascade connected_slave d02",
                              "milvor2 get cascade connected_slave_controller ctl-b",
                              "milvor2 get system hostname_slave ctl-b", "milvor2 get system version_slave ctl-b"}));

        QTabWidget *tabs = dialog.findChild<QTabWidget *>("tabWidget_details");
        // The cascade table is found as a child of the second tab.
        QTableWidget *table = tabs->widget(1)->findChild<QTableWidget *>();
        QVERIFY(table);
        // Sorted by host name: alpha (ctl-b) comes before zeta although the controller lists it
        // second, and its serial and version move with it.
        QCOMPARE(column(table, 0), (QStringList{"alpha", "zeta"}));
        QCOMPARE(column(table, 1), (QStringList{"10432", "10431"}));
        QCOMPARE(column(table, 2), (QStringList{"v2.13.0", "v2.14.1"}));
        QCOMPARE(table->item(0, 1)->textAlignment(), int(Qt::AlignHCenter | Qt::AlignVCenter));
        checkTableLook(table, {"Cascaded System slave", "Serial", "Version"}, 170);

        // The controller no longer reports slaves: the tab goes.
        f.sim.setParameter("cascade number_of_connected_slaves", "0");
        runDialog(dialog);
        QCOMPARE(tabTitles(dialog), QStringList{"&Modules"});
    }

    void unreadableSlaveValues()
    {
        SimHardwareScript script;
        script.slaves = {{"", "lost", "1", "v1"},              // identifier unreadable: no row
                         {"ctl-b", "bravo", "10432", "v2.13.0"},
                         {"ctl-c", "", "", ""}};               // only the identifier answers
        Fixture f(script);
        QVERIFY(f.connect());
        AboutDlg2g dialog(f.io.get(), nullptr, &f.versions);
        runDialog(dialog);

        QTableWidget *table = dialog.findChild<QTabWidget *>("tabWidget_details")->widget(1)->findChild<QTableWidget *>();
        QVERIFY(table);
        QCOMPARE(column(table, 0), (QStringList{"", "bravo"}));
        QCOMPARE(column(table, 1), (QStringList{"", "10432"}));
        QCOMPARE(column(table, 2), (QStringList{"", "v2.13.0"}));
    }

    void serialIsTheSecondWord_data()
    {
        QTest::addColumn<QString>("controllerValue");
        QTest::addColumn<QString>("serial");
        // The serial is the second blank-separated word of the connected_slave_controller answer:
        // extra blanks and later words are ignored, and a single word gives an empty serial.
        QTest::newRow("model and serial") << "20 10433" << "10433";
        QTest::newRow("more words") << "20  10433 extra" << "10433";
        QTest::newRow("one word") << "10433" << "";
    }
    void serialIsTheSecondWord()
    {
        QFETCH(QString, controllerValue);
        QFETCH(QString, serial);
        SimHardwareScript script;
        script.slaves = {{"ctl-a", "alpha", "1", "v1"}};
        Fixture f(script);
        f.sim.setParameter("cascade connected_slave_controller ctl-a", controllerValue);
        QVERIFY(f.connect());
        AboutDlg2g dialog(f.io.get(), nullptr, &f.versions);
        runDialog(dialog);
        QTableWidget *table = dialog.findChild<QTabWidget *>("tabWidget_details")->widget(1)->findChild<QTableWidget *>();
        QCOMPARE(column(table, 1), QStringList{serial});
    }

    void detailsToggleByButtonAndF1()
    {
        Fixture f;
        QVERIFY(f.connect());
        AboutDlg2g dialog(f.io.get(), nullptr, &f.versions);
        QPushButton *details = dialog.findChild<QPushButton *>("pushButton_details");
        QTabWidget *tabs = dialog.findChild<QTabWidget *>("tabWidget_details");
        QCOMPARE(details->text(), QString("Show &details"));
        QCOMPARE(details->whatsThis(), QString("Show details of all available modules of Milvor2"));
        QVERIFY(tabs->isHidden());

        // One snapshot per step, taken inside the dialog's event loop.
        struct Step
        {
            QString text;
            bool shown;
            int height;
        };
        QList<Step> steps;
        int closedHeight = 0;
        const auto record = [&] {
            QCoreApplication::processEvents();   // let the fixed-size layout follow
            steps.append({details->text(), tabs->isVisible(), dialog.height()});
        };
        // The button shows the tabs, F1 hides them and F1 shows them again; afterwards runDialog()
        // clicks OK with the details shown.
        runDialog(dialog, [&] {
            closedHeight = dialog.height();
            details->click();
            record();
            QTest::keyClick(&dialog, Qt::Key_F1);
            record();
            QTest::keyClick(&dialog, Qt::Key_F1);
            record();
        });
        QCOMPARE(steps.size(), 3);
        QCOMPARE(steps.at(0).text, QString("Hide &details"));
        QVERIFY(steps.at(0).shown);
        // Showing the tabs makes the dialog taller, and hiding them returns it exactly to the
        // closed height.
        QVERIFY(steps.at(0).height > closedHeight);
        QCOMPARE(steps.at(1).text, QString("Show &details"));
        QVERIFY(!steps.at(1).shown);
        QCOMPARE(steps.at(1).height, closedHeight);
        QCOMPARE(steps.at(2).text, QString("Hide &details"));
        QVERIFY(steps.at(2).shown);

        // The state lasts into the next opening; other keys keep their
        // ordinary meaning (Escape closes).
        bool shownAgain = false;
        // Escape rejects, so exec returns 0 and no OK is pressed.
        QTimer::singleShot(0, &dialog, [&] {
            shownAgain = tabs->isVisible();
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        QCOMPARE(dialog.update_and_exec(), 0);
        QVERIFY(shownAgain);
        QCOMPARE(details->text(), QString("Hide &details"));
    }

    void openSourceLinkOpensTheNotice()
    {
        Fixture f;
        QVERIFY(f.connect());
        AboutDlg2g dialog(f.io.get(), nullptr, &f.versions);
        QLabel *osd = dialog.findChild<QLabel *>("label_osd");
        // The label does not open links itself; the dialog handles linkActivated instead.
        QVERIFY(!osd->openExternalLinks());
        QVERIFY(osd->text().startsWith("This product uses third-party <a href="));
        QString anchor;
        const QString href = hrefOf(osd->text(), &anchor);
        QCOMPARE(anchor, QString("Open-Source software"));

        // The answerer lives only while the link is handled and answers one
        // box: the about dialog has an "OK" button of its own, and is the
        // active modal widget again as soon as the box is gone.
        QStringList titles, texts;
        const auto activate = [&] {
            ModalAnswerer answerer;
            answerer.answer("OK");
            // Emitting the signal runs the dialog's handler as a click on the link would.
            emit osd->linkActivated(href);
            titles = answerer.seenTitles();
            texts = answerer.seenTexts();
        };
        m_opened.clear();
        m_openSucceeds = true;
        runDialog(dialog, activate);
        // Exactly one local URL, the notice PDF in the license folder next to the executable, and
        // no box on success.
        QCOMPARE(m_opened.size(), 1);
        QVERIFY(m_opened.at(0).isLocalFile());
        QCOMPARE(m_opened.at(0).toLocalFile(), QCoreApplication::applicationDirPath() + "/license/OXA_OSD.pdf");
        QVERIFY(titles.isEmpty());

        // Nothing opens it: a warning, and the dialog stays open.
        m_openSucceeds = false;
        bool stillOpen = false;
        // Visibility is read right after the warning box is answered, before runDialog() clicks
        // OK.
        runDialog(dialog, [&] {
            activate();
            stillOpen = dialog.isVisible();
        });
        QVERIFY(stillOpen);
        QCOMPARE(titles, QStringList{"Error"});
        // The warning quotes the href as the label gave it.
        QCOMPARE(texts, QStringList{"Failed to open " + href + " Do you have a PDF reader installed?"});
    }

    void openSourceLinkNamesTheFile_data()
    {
        QTest::addColumn<QString>("folder");
        // Folders with characters special in URLs (blank, '#', '%') or in HTML ('&', quotes, angle
        // brackets), each of which must survive both encodings.
        QTest::newRow("plain") << "/opt/milvor2";
        QTest::newRow("blank and hash") << "/home/op/my programs/milvor2 #2";
        QTest::newRow("percent and ampersand") << "/srv/100%/a&b";
        QTest::newRow("quote and angle brackets") << "/srv/x\"y/<z>";
    }
    void openSourceLinkNamesTheFile()
    {
        QFETCH(QString, folder);
        // hrefOf() resolves the HTML entities; QUrl must then read back a valid local file whose
        // path is exactly the folder plus the PDF path, so '#' must not begin a fragment and '%'
        // must not be read as an escape.
        const QString href = hrefOf(AboutDlg2g::openSourceLinkText(folder));
        const QUrl url(href);
        QVERIFY(url.isValid());
        QVERIFY(url.isLocalFile());
        QCOMPARE(url.toLocalFile(), folder + "/license/OXA_OSD.pdf");
    }
};

// The .moc include is needed because the Q_OBJECT test class is declared in this .cpp.
MILVOR2_TEST_MAIN(TestAboutDlg2g)
#include "tst_aboutdlg2g.moc"
