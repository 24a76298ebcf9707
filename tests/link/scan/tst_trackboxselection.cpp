/*
 * Drives the controller-selection dialog through Qt Test as an operator would, against simulated
 * controllers listening on test addresses. Each test slot builds a Fixture, which finds the
 * dialog's table, Connect button, subnet combo box and host field by object name and records every
 * selection signal as text. init and cleanup install and remove testNetworks as the scanner's
 * local-network source and empty g_networks, so each test fills g_networks before it builds the
 * dialog. A test presets the net range, triggers a refresh, then compares the visible rows, the
 * commands each simulator logged and the signals seen.
 */
#include "trackboxselection.h"
#include "controllersim.h"
#include "modalanswerer.h"
#include "scantestnetworks.h"
#include "testmain.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>

namespace {

// Column indices of the result table, in the order of the header titles that form() checks; every
// lookup by column goes through these values, so they must match the dialog's column layout.
enum { ColName, ColSerial, ColAccess, ColVersion, ColIpNumerical, ColIp, ColPort, ColCascaded, ColMac };

// The dialog with its widgets at hand and its signals recorded in order.
struct Fixture
{
    // Owns every widget the pointers below refer to; the pointers are looked up by object name and
    // type in the constructor, and findChild yields null if no such child exists.
    TrackboxSelection dialog;
    QTableWidget *table;
    QPushButton *connectButton;
    QComboBox *subnet;
    QLineEdit *host;
    // Each emitted selection signal is appended as "name …", "port …", "ip …" or "mac …", so one
    // list comparison checks both the values and the order of emission.
    QStringList signalsSeen;

    Fixture()
    {
        table = dialog.findChild<QTableWidget *>("tableWidget");
        connectButton = dialog.findChild<QPushButton *>("pushButton_connect");
        subnet = dialog.findChild<QComboBox *>("cb_fixSubnet");
        host = dialog.findChild<QLineEdit *>("txt_fixHostnameOrIp");
        // These connections have no context object, so they last as long as the dialog; the dialog
        // is a member, so they end together with the Fixture that the lambdas capture.
        QObject::connect(&dialog, &TrackboxSelection::trackbox_changed,
                         [this](const QString &name) { signalsSeen << "name " + name; });
        QObject::connect(&dialog, &TrackboxSelection::trackbox_changed_port,
                         [this](uint port) { signalsSeen << "port " + QString::number(port); });
        QObject::connect(&dialog, &TrackboxSelection::trackbox_changed_ip,
                         [this](uint ip) { signalsSeen << "ip " + QString::number(ip); });
        QObject::connect(&dialog, &TrackboxSelection::trackbox_changed_mac,
                         [this](const QString &mac) { signalsSeen << "mac " + mac; });
    }

    // The rows the operator sees, top to bottom: name, serial, access,
    // version, IP and the cascaded-system cell.
    QStringList visibleRows() const
    {
        QStringList rows;
        for (int row = 0; row < table->rowCount(); ++row) {
            if (table->isRowHidden(row))
                continue;
            QStringList cells;
            for (int column : {ColName, ColSerial, ColAccess, ColVersion, ColIp, ColCascaded})
                cells << (table->item(row, column) ? table->item(row, column)->text() : QString("<none>"));
            rows << cells.join('|');
        }
        return rows;
    }

    // Returns the first visible row whose Name cell equals name, or -1 if there is none. It reads
    // the Name item directly, so every visible row is expected to have one.
    int rowOf(const QString &name) const
    {
        for (int row = 0; row < table->rowCount(); ++row)
            if (!table->isRowHidden(row) && table->item(row, ColName)->text() == name)
                return row;
        return -1;
    }

    // visualRect is relative to the table's viewport, which is the widget the mouse events are
    // sent to, so this centre can be clicked as it is.
    QPoint cellCentre(int row) const
    {
        return table->visualRect(table->model()->index(row, ColName)).center();
    }
    void clickRow(int row) { QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cellCentre(row)); }
    // As the mouse does it: the first click selects, the second one doubles.
    void doubleClickRow(int row)
    {
        // mouseDClick alone sends only the double-click event; the click before it supplies the
        // press and release a real mouse sends first, so the row is already selected when the
        // double-click arrives.
        clickRow(row);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cellCentre(row));
    }
    void clickHeader(int column)
    {
        QHeaderView *header = table->horizontalHeader();
        // sectionViewportPosition gives the section's left edge in header viewport coordinates;
        // adding half the section width and taking half the header height puts the click in the
        // middle of the section.
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
};

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data supplies the rows for the slot
// of the same name, and init and cleanup run around every test function, once per data row.
class TestTrackboxSelection : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void form();
    void subnetList();
    void addressTexts_data();
    void addressTexts();
    void scanTable();
    void chooseController_data();
    void chooseController();
    void noAccessRowCannotBeChosen();
    void messageRows_data();
    void messageRows();
    void specificControllerQueriedOnPreset();
    void hostFieldFinished_data();
    void hostFieldFinished();
    void headerSorting();
    void subnetChoiceDrivesScan();
    void updateAndExec();
};

// Installs testNetworks as the scanner's local-network source and starts from an empty g_networks,
// which each test fills before it builds the dialog.
void TestTrackboxSelection::init()
{
    g_networks.clear();
    TrackboxScanner::setLocalNetworkSource(testNetworks);
}

void TestTrackboxSelection::cleanup()
{
    // The source is removed before the list is cleared, so no dialog built later uses testNetworks
    // together with this test's list.
    TrackboxScanner::setLocalNetworkSource(nullptr);
    g_networks.clear();
}

// Checks the static form: geometry, mnemonic texts, that neither radio button starts checked, the
// nine column titles, the four hidden columns, and a table that selects single whole rows and
// cannot be edited.
void TestTrackboxSelection::form()
{
    Fixture f;
    QCOMPARE(f.dialog.objectName(), QString("trackboxselection"));
    QCOMPARE(f.dialog.windowTitle(), QString("Controller Selection"));
    QCOMPARE(f.dialog.size(), QSize(700, 440));
    QCOMPARE(f.dialog.minimumSize(), QSize(500, 300));
    QVERIFY(f.dialog.isSizeGripEnabled());
    QCOMPARE(f.dialog.findChild<QRadioButton *>("rb_specificMox")->text(), QString("Sp&ecific Controller"));
    QCOMPARE(f.dialog.findChild<QRadioButton *>("rb_scan")->text(), QString("Sca&n"));
    QVERIFY(!f.dialog.findChild<QRadioButton *>("rb_specificMox")->isChecked());
    QVERIFY(!f.dialog.findChild<QRadioButton *>("rb_scan")->isChecked());
    QCOMPARE(f.dialog.findChild<QPushButton *>("pushButton_update")->text(), QString("&Update list"));
    QCOMPARE(f.connectButton->text(), QString("&Connect"));
    QVERIFY(f.connectButton->isDefault());
    QCOMPARE(f.dialog.findChild<QPushButton *>("pushButton_exit")->text(), QString("E&xit"));
    QVERIFY(f.subnet->isEditable());
    QCOMPARE(f.subnet->insertPolicy(), QComboBox::NoInsert);

    QStringList titles;
    for (int column = 0; column < f.table->columnCount(); ++column)
        titles << f.table->horizontalHeaderItem(column)->text();
    QCOMPARE(titles, QStringList({"Name", "Serial", "Access", "Version", "IP numerical", "IP", "Port",
                                  "Cascaded System", "MAC"}));
    for (int column : {ColIpNumerical, ColPort, ColCascaded, ColMac})
        QVERIFY(f.table->isColumnHidden(column));
    QCOMPARE(f.table->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(f.table->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(f.table->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(f.table->verticalHeader()->isHidden());
    QVERIFY(f.table->horizontalHeader()->stretchLastSection());
}

// Four networks give three entries. "(all subnets)" comes first, the two 10.0.0.x hosts share one
// broadcast address and appear once, and fe80::1, with an empty broadcast, is left out. Each
// entry's data equals its text.
void TestTrackboxSelection::subnetList()
{
    g_networks = {{"10.0.0.7", "10.0.0.255"}, {"fe80::1", ""}, {"192.168.1.10", "192.168.1.255"},
                  {"10.0.0.8", "10.0.0.255"}};
    Fixture f;
    f.dialog.setFixSubnet("192.168.1.255");

    QStringList entries;
    for (int i = 0; i < f.subnet->count(); ++i) {
        entries << f.subnet->itemText(i);
        QCOMPARE(f.subnet->itemData(i).toString(), f.subnet->itemText(i));
    }
    QCOMPARE(entries, QStringList({"(all subnets)", "10.0.0.255", "192.168.1.255"}));
    QCOMPARE(f.dialog.fixSubnet(), QString("192.168.1.255"));

    // A subnet that is no local network is appended; the list itself is
    // built only once.
    g_networks.clear();
    f.dialog.setFixSubnet("192.168.5.255");
    QCOMPARE(f.subnet->count(), 4);
    QCOMPARE(f.subnet->currentIndex(), 3);
    QCOMPARE(f.dialog.fixSubnet(), QString("192.168.5.255"));

    for (const char *other : {"(all subnets)", "controller-host", "192.168.1.256", ""}) {
        f.dialog.setFixSubnet("10.0.0.255");
        f.dialog.setFixSubnet(other);
        QCOMPARE(f.subnet->currentIndex(), 0);
        QCOMPARE(f.subnet->count(), 4);
    }
    QCOMPARE(f.dialog.fixSubnet(), QString("(all subnets)"));
}

void TestTrackboxSelection::addressTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("ip");
    QTest::addColumn<bool>("dottedQuad");
    QTest::addColumn<bool>("lastOctetValid");

    QTest::newRow("host address") << "192.168.1.10" << 0xC0A8010Au << true << true;
    QTest::newRow("network address") << "192.168.1.0" << 0xC0A80100u << true << false;
    QTest::newRow("broadcast address") << "192.168.1.255" << 0xC0A801FFu << true << false;
    // A part over 255 makes the whole value 0. A word part counts as 0 while the other parts still
    // pack (10.x.0.5 gives 0x0A000005). Missing parts are zero (10.1.2 gives 0x0A010200), and a
    // fifth part is dropped.
    QTest::newRow("part of 256") << "192.168.256.1" << 0u << false << true;
    QTest::newRow("word as a part") << "10.x.0.5" << 0x0A000005u << false << true;
    QTest::newRow("three parts") << "10.1.2" << 0x0A010200u << false << false;
    QTest::newRow("five parts") << "10.1.2.3.4" << 0x0A010203u << false << true;
    QTest::newRow("all subnets") << "(all subnets)" << 0u << false << false;
    QTest::newRow("host name") << "tracker-sim" << 0u << false << false;
}

void TestTrackboxSelection::addressTexts()
{
    QFETCH(QString, text);
    QFETCH(uint, ip);
    QFETCH(bool, dottedQuad);
    QFETCH(bool, lastOctetValid);

    // The return value is cast to uint so that QCOMPARE compares the same type as the fetched
    // column.
    QCOMPARE(uint(TrackboxSelection::ipFromText(text)), ip);
    QCOMPARE(TrackboxSelection::isDottedQuad(text), dottedQuad);
    QCOMPARE(TrackboxSelection::lastOctetValid(text), lastOctetValid);
}

// beta is given a version, a slave flag and an access reply of none, so its row shows those values
// and is greyed out; alpha gets only a name and a serial and keeps the simulator's other replies.
void TestTrackboxSelection::scanTable()
{
    ControllerSim alpha;
    ControllerSim beta;
    QVERIFY(alpha.startOnFreeAddress());
    QVERIFY(beta.startOnFreeAddress());
    alpha.setParameter("system hostname", "alpha");
    alpha.setParameter("system controller_serial", "111");
    beta.setParameter("system hostname", "beta");
    beta.setParameter("system controller_serial", "222");
    beta.setParameter("system version", "v2.15.0");
    beta.setParameter("system slave", "yes");
    beta.overrideReply(Access, "milvor2 set system access none");
    g_networks = {networkOf(alpha), networkOf(beta)};

    Fixture f;
    // Net range 0 chooses the scan before the dialog is shown. The update slot is then called
    // directly, and its result is expected to be 0.
    f.dialog.setNetRange(0);
    f.dialog.show();
    QCOMPARE(f.dialog.on_pushButton_update_clicked(), 0);

    // The cascaded cell reads "slave" only for beta. alpha's version, v2.14.1, is never set here,
    // so it comes unchanged from the simulator.
    QCOMPARE(f.visibleRows(), QStringList({"alpha|111|full|v2.14.1|" + alpha.addressText() + "|",
                                           "beta|222|none|v2.15.0|" + beta.addressText() + "|slave"}));
    // The order of queries each found controller receives in a scan: version, host name, serial,
    // protocol, access, slave state, then MAC. The specific-controller query in
    // specificControllerQueriedOnPreset stops before MAC.
    QCOMPARE(beta.commands("udp"), QStringList({Version, HostName, Serial, Protocol, Access, Slave, Mac}));
    // The cascaded column is shown because a listed controller is a slave. The helper columns stay
    // hidden but still hold data, as the checks below show.
    QVERIFY(!f.table->isColumnHidden(ColCascaded));
    for (int column : {ColIpNumerical, ColPort, ColMac})
        QVERIFY(f.table->isColumnHidden(column));

    const int alphaRow = f.rowOf("alpha");
    const int betaRow = f.rowOf("beta");
    QCOMPARE(f.table->item(alphaRow, ColIpNumerical)->text(), QString::number(alpha.address().toIPv4Address()));
    QCOMPARE(f.table->item(alphaRow, ColPort)->text(), QString("50105"));
    QCOMPARE(f.table->item(alphaRow, ColMac)->text(), QString("00:1B:2C:3D:4E:5F"));
    // A row whose access is none is drawn in the palette's disabled text colour in every column;
    // rows with access keep the default brush, whose style is NoBrush.
    const QColor greyed = f.dialog.palette().color(QPalette::Disabled, QPalette::Text);
    for (int column = 0; column < f.table->columnCount(); ++column) {
        QCOMPARE(f.table->item(betaRow, column)->foreground().color(), greyed);
        QCOMPARE(f.table->item(alphaRow, column)->foreground().style(), Qt::NoBrush);
    }
    // A scan selects no row, so Connect starts disabled.
    QVERIFY(f.table->selectedItems().isEmpty());
    QVERIFY(!f.connectButton->isEnabled());

    // Without a slave the column goes again.
    beta.clearFaults();
    QCOMPARE(f.dialog.on_pushButton_update_clicked(), 0);
    QCOMPARE(f.visibleRows().size(), 2);
    QVERIFY(f.table->isColumnHidden(ColCascaded));
}

void TestTrackboxSelection::chooseController_data()
{
    QTest::addColumn<bool>("doubleClick");
    QTest::newRow("Connect") << false;
    QTest::newRow("double-click") << true;
}

// Both ways of choosing must emit four signals in order: name, port, IP as the 32-bit IPv4 number,
// and MAC. The dialog must then be accepted and hidden.
void TestTrackboxSelection::chooseController()
{
    QFETCH(bool, doubleClick);

    ControllerSim alpha;
    ControllerSim beta;
    QVERIFY(alpha.startOnFreeAddress());
    QVERIFY(beta.startOnFreeAddress());
    alpha.setParameter("system hostname", "alpha");
    beta.setParameter("system hostname", "beta");
    beta.setParameter("system ethernet_mac", "00:AA:BB:CC:DD:EE");
    g_networks = {networkOf(alpha), networkOf(beta)};

    Fixture f;
    f.dialog.setNetRange(0);
    f.dialog.show();
    f.dialog.on_pushButton_update_clicked();
    const int row = f.rowOf("beta");
    QVERIFY(row >= 0);

    if (doubleClick) {
        f.doubleClickRow(row);
    } else {
        f.clickRow(row);
        // A single click on a row that has access enables Connect.
        QVERIFY(f.connectButton->isEnabled());
        QTest::mouseClick(f.connectButton, Qt::LeftButton);
    }

    QCOMPARE(f.signalsSeen, QStringList({"name beta", "port 50105",
                                         "ip " + QString::number(beta.address().toIPv4Address()),
                                         "mac 00:AA:BB:CC:DD:EE"}));
    QCOMPARE(f.dialog.result(), int(QDialog::Accepted));
    QVERIFY(!f.dialog.isVisible());
}

// Clicking the busy row still makes it the current row but disables Connect again. Double-clicking
// it emits nothing; qWait gives 50 ms for any queued handling to show before the test checks that
// the dialog is still open.
void TestTrackboxSelection::noAccessRowCannotBeChosen()
{
    ControllerSim alpha;
    ControllerSim busy;
    QVERIFY(alpha.startOnFreeAddress());
    QVERIFY(busy.startOnFreeAddress());
    alpha.setParameter("system hostname", "alpha");
    busy.setParameter("system hostname", "busy");
    busy.overrideReply(Access, "milvor2 set system access none");
    g_networks = {networkOf(alpha), networkOf(busy)};

    Fixture f;
    f.dialog.setNetRange(0);
    f.dialog.show();
    f.dialog.on_pushButton_update_clicked();
    const int busyRow = f.rowOf("busy");
    const int alphaRow = f.rowOf("alpha");

    f.clickRow(alphaRow);
    QVERIFY(f.connectButton->isEnabled());
    f.clickRow(busyRow);
    QCOMPARE(f.table->currentRow(), busyRow);
    QVERIFY(!f.connectButton->isEnabled());
    f.doubleClickRow(busyRow);
    QTest::qWait(50);
    QVERIFY(f.signalsSeen.isEmpty());
    QVERIFY(f.dialog.isVisible());
}

// Columns: whether to use the specific-controller option; the host text, where "sim" is replaced
// by the simulator's address; reply prefixes the simulator drops; the message lines expected in
// the Name column; message-box texts; and the commands the simulator logs.
void TestTrackboxSelection::messageRows_data()
{
    QTest::addColumn<bool>("specific");
    QTest::addColumn<QString>("hostText"); // "sim": the controller's address
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QStringList>("asked");

    const QStringList none;
    // A scan with no version reply shows three message lines. Specific mode shows one line, and a
    // dropped host-name reply still shows that the version was asked first.
    QTest::newRow("scan, no answer")
        << false << "" << QStringList{Version}
        << QStringList({"no Controller found", "possibly blocked by the firewall", "or no Controller in subnet"})
        << none << QStringList{Version};
    QTest::newRow("specific, no answer")
        << true << "sim" << QStringList{Version} << QStringList{"no connection to Controller"} << none
        << QStringList{Version};
    QTest::newRow("specific, host name not answered")
        << true << "sim" << QStringList{HostName} << QStringList{"no connection to Controller"} << none
        << QStringList({Version, HostName});
    // An address whose last part is 0 or 255 is refused before any query: a box explains the range
    // and nothing reaches the simulator.
    QTest::newRow("specific, last part 0")
        << true << "127.0.0.0" << none << QStringList{"no connection to Controller"}
        << QStringList{"Last part of IP address is not in the range [1..254]"} << none;
    QTest::newRow("specific, last part 255")
        << true << "127.0.0.255" << none << QStringList{"no connection to Controller"}
        << QStringList{"Last part of IP address is not in the range [1..254]"} << none;
    QTest::newRow("specific, nothing to resolve")
        << true << "" << none << QStringList{"cannot resolve hostname / IP adress"} << none << none;
}

void TestTrackboxSelection::messageRows()
{
    QFETCH(bool, specific);
    QFETCH(QString, hostText);
    QFETCH(QStringList, dropped);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, asked);

    ControllerSim sim;
    QVERIFY(sim.startOnFreeAddress());
    for (const QString &prefix : dropped)
        sim.dropReply(prefix);
    g_networks = {networkOf(sim)};
    ModalAnswerer answerer;
    // Every message box is answered with OK as it opens, so modal boxes never block the test.
    answerer.answerAlways("OK");

    Fixture f;
    // The host text is set before the net range, because choosing the specific option refreshes at
    // once with whatever the field holds.
    f.dialog.setFixHostnameOrIp(hostText == "sim" ? sim.addressText() : hostText);
    f.dialog.show();
    // Presetting the option refreshes at once; the scan is preset first.
    f.dialog.setNetRange(0);
    if (specific)
        f.dialog.setNetRange(1);
    else
        f.dialog.on_pushButton_update_clicked();

    QStringList shown;
    // Message rows are visible and have text only in the Name column; every other cell is empty.
    for (int row = 0; row < f.table->rowCount(); ++row) {
        QVERIFY(!f.table->isRowHidden(row));
        shown << f.table->item(row, ColName)->text();
        for (int column = 1; column < f.table->columnCount(); ++column)
            QCOMPARE(f.table->item(row, column)->text(), QString());
    }
    QCOMPARE(shown, messages);
    QCOMPARE(answerer.seenTexts(), boxes);
    for (const QString &title : answerer.seenTitles())
        QCOMPARE(title, QString("Milvor2"));
    QCOMPARE(sim.commands("udp"), asked);
    // No message row is a slave, so the cascaded column stays hidden.
    QVERIFY(f.table->isColumnHidden(ColCascaded));

    // A message row can be selected but not chosen.
    f.clickRow(0);
    QVERIFY(!f.connectButton->isEnabled());
    f.doubleClickRow(0);
    QTest::qWait(50);
    QVERIFY(f.signalsSeen.isEmpty());
    QVERIFY(f.dialog.isVisible());
}

// Net range 1 queries the typed controller at once, even while the dialog is hidden, and never
// contacts other, the only local network. The query has six commands and no MAC, so the MAC cell
// reads "unknown".
void TestTrackboxSelection::specificControllerQueriedOnPreset()
{
    ControllerSim sim;
    QVERIFY(sim.startOnFreeAddress());
    sim.setParameter("system hostname", "alpha");
    sim.setParameter("system protocol_version", "v1.7");
    sim.setParameter("system slave", "yes");
    sim.overrideReply(Access, "milvor2 set system access none");
    ControllerSim other;
    QVERIFY(other.startOnFreeAddress());
    g_networks = {networkOf(other)};

    Fixture f;
    f.dialog.setFixHostnameOrIp(sim.addressText());
    f.dialog.setNetRange(1);
    QVERIFY(f.dialog.netRangeSpecific());
    QVERIFY(!f.dialog.isVisible());

    QCOMPARE(f.visibleRows(), QStringList({"alpha|10427|none|v2.14.1|" + sim.addressText() + "|slave"}));
    QCOMPARE(sim.commands("udp"), QStringList({Version, HostName, Serial, Protocol, Access, Slave}));
    QCOMPARE(f.table->item(f.rowOf("alpha"), ColMac)->text(), QString("unknown"));
    QVERIFY(other.commands().isEmpty());

    // Switching back to the scan refreshes too.
    f.dialog.setNetRange(0);
    QVERIFY(!f.dialog.netRangeSpecific());
    QCOMPARE(f.visibleRows().size(), 1);
    QCOMPARE(f.table->item(f.rowOf("tracker-sim"), ColIp)->text(), other.addressText());
    QCOMPARE(f.dialog.fixHostnameOrIp(), sim.addressText());
}

// Tab finishes the editing by moving the focus away; Return finishes it in place.
void TestTrackboxSelection::hostFieldFinished_data()
{
    QTest::addColumn<bool>("resolvable");
    QTest::addColumn<int>("key");
    QTest::newRow("address of a controller, Tab") << true << int(Qt::Key_Tab);
    QTest::newRow("nothing to resolve, Tab") << false << int(Qt::Key_Tab);
    // The box takes the focus from the field, which finishes its editing
    // once more: still one box.
    QTest::newRow("nothing to resolve, Return") << false << int(Qt::Key_Return);
}

void TestTrackboxSelection::hostFieldFinished()
{
    QFETCH(bool, resolvable);
    QFETCH(int, key);

    ControllerSim sim;
    QVERIFY(sim.startOnFreeAddress());
    ModalAnswerer answerer;

    Fixture f;
    // Choosing specific mode with an empty host field refreshes at once, leaving the single
    // "cannot resolve" message row checked below.
    f.dialog.setNetRange(1);
    f.dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.dialog));

    // The offscreen platform moves no focus when a box opens; a desktop
    // does, and the field then reports its editing finished again.
    QTimer windowSystem;
    // Polls every millisecond until a message box is the active modal widget. It then stops, arms
    // the answerer and sends a focus-out to the host field, which makes a QLineEdit emit
    // editingFinished once more.
    connect(&windowSystem, &QTimer::timeout, [&] {
        if (!qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            return;
        windowSystem.stop();
        answerer.answerAlways("OK");
        QFocusEvent focusOut(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(f.host, &focusOut);
    });
    // Only the Return case simulates the second editingFinished; for Tab the answerer is armed at
    // once.
    if (key == Qt::Key_Return)
        windowSystem.start(1);
    else
        answerer.answerAlways("OK");
    QCOMPARE(f.visibleRows(), QStringList{"cannot resolve hostname / IP adress|||||"});

    // Leaving the field finishes its editing.
    f.host->setFocus();
    f.host->setText(resolvable ? sim.addressText() : QString());
    // Tab moves the focus off the field and Return emits editingFinished; either way the dialog
    // handles the text that was typed.
    QTest::keyClick(f.host, Qt::Key(key));

    // A resolvable address is queried without any box and replaces the message row. An empty field
    // raises exactly one box; QTRY_COMPARE waits for it because in the Return case the timer
    // answers it.
    if (resolvable) {
        QVERIFY(answerer.seenTexts().isEmpty());
        QCOMPARE(f.visibleRows(), QStringList({"tracker-sim|10427|full|v2.14.1|" + sim.addressText() + "|"}));
    } else {
        QTRY_COMPARE(answerer.seenTexts(),
                     QStringList{"Please enter a valid hostname or IP address of the Controller"});
        QCOMPARE(answerer.seenTitles(), QStringList{"Milvor2"});
        QCOMPARE(f.visibleRows(), QStringList{"cannot resolve hostname / IP adress|||||"});
    }
    // Query counts are compared only for Tab: six matches the specific-mode sequence, and an empty
    // field sends nothing.
    if (key == Qt::Key_Tab)
        QCOMPARE(sim.commands("udp").size(), resolvable ? 6 : 0);
}

// Versions v2.1, v3.0 and v1.5 sort as text, so ascending gives c3, c1, c2. Each click on the same
// header flips the order.
void TestTrackboxSelection::headerSorting()
{
    ControllerSim sims[3];
    const char *names[3] = {"c1", "c2", "c3"};
    const char *versions[3] = {"v2.1", "v3.0", "v1.5"};
    for (int i = 0; i < 3; ++i) {
        QVERIFY(sims[i].startOnFreeAddress());
        sims[i].setParameter("system hostname", names[i]);
        sims[i].setParameter("system version", versions[i]);
        g_networks << networkOf(sims[i]);
    }

    Fixture f;
    f.dialog.setNetRange(0);
    f.dialog.show();
    f.dialog.on_pushButton_update_clicked();
    // Names of the visible rows from top to bottom, taken from the first '|'-separated field of
    // each row.
    const auto order = [&f] {
        QStringList seen;
        for (const QString &row : f.visibleRows())
            seen << row.section('|', 0, 0);
        return seen;
    };
    QCOMPARE(order(), QStringList({"c1", "c2", "c3"}));

    QHeaderView *header = f.table->horizontalHeader();
    f.clickHeader(ColVersion);
    QCOMPARE(order(), QStringList({"c3", "c1", "c2"}));
    QCOMPARE(header->sortIndicatorSection(), int(ColVersion));
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    f.clickHeader(ColVersion);
    QCOMPARE(order(), QStringList({"c2", "c1", "c3"}));
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    f.clickHeader(ColVersion);
    QCOMPARE(order(), QStringList({"c3", "c1", "c2"}));
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);

    // The last order holds for the next refresh.
    f.clickHeader(ColVersion);
    f.dialog.on_pushButton_update_clicked();
    QCOMPARE(order(), QStringList({"c2", "c1", "c3"}));
    QCOMPARE(header->sortIndicatorSection(), int(ColVersion));
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);

    // Another column starts ascending.
    f.clickHeader(ColName);
    QCOMPARE(order(), QStringList({"c1", "c2", "c3"}));
}

void TestTrackboxSelection::subnetChoiceDrivesScan()
{
    ControllerSim alpha;
    ControllerSim beta;
    // gamma is not in g_networks, so only a typed address reaches it.
    ControllerSim gamma; // on no local network
    QVERIFY(alpha.startOnFreeAddress());
    QVERIFY(beta.startOnFreeAddress());
    QVERIFY(gamma.startOnFreeAddress());
    alpha.setParameter("system hostname", "alpha");
    beta.setParameter("system hostname", "beta");
    gamma.setParameter("system hostname", "gamma");
    g_networks = {networkOf(alpha), networkOf(beta)};

    Fixture f;
    f.dialog.setNetRange(0);
    f.dialog.show();
    // Showing the dialog with the scan preset sends nothing yet.
    QVERIFY(alpha.commands().isEmpty());

    // Choosing a subnet while scanning refreshes for that subnet alone.
    f.dialog.setFixSubnet(beta.addressText());
    QCOMPARE(f.visibleRows().size(), 1);
    QVERIFY(f.visibleRows().at(0).startsWith("beta|"));
    QVERIFY(alpha.commands().isEmpty());
    QCOMPARE(beta.commands("udp").count(Version), 1);

    // A typed address is scanned on Return and becomes an entry. (Return
    // then also presses the focused Update button, as in any dialog.)
    QVERIFY(QTest::qWaitForWindowActive(&f.dialog));
    f.subnet->setFocus();
    f.subnet->lineEdit()->setText(gamma.addressText());
    // keyClick goes to whatever holds the focus, here the combo box's line edit. Return may also
    // trigger Update, so gamma is checked for at least one version query rather than exactly one.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(f.visibleRows().size(), 1);
    QVERIFY(f.visibleRows().at(0).startsWith("gamma|"));
    QVERIFY(gamma.commands("udp").count(Version) >= 1);
    // The typed address is appended at index 3, after the all-subnets label and the two network
    // entries, and becomes the current choice.
    QCOMPARE(f.subnet->count(), 4);
    QCOMPARE(f.subnet->currentIndex(), 3);
    QCOMPARE(f.dialog.fixSubnet(), gamma.addressText());
    QVERIFY(alpha.commands().isEmpty());

    // All subnets: every local network, once.
    alpha.clearReceived();
    beta.clearReceived();
    gamma.clearReceived();
    f.subnet->setCurrentIndex(0);
    QCOMPARE(f.visibleRows().size(), 2);
    QCOMPARE(alpha.commands("udp").count(Version), 1);
    QCOMPARE(beta.commands("udp").count(Version), 1);
    QVERIFY(gamma.commands().isEmpty());
}

// update_and_exec refreshes and then runs the dialog modally. The 20 ms timer acts inside its
// event loop: it waits until the dialog is visible and alpha is listed, then clicks the row and
// Connect, which ends the run with 1.
void TestTrackboxSelection::updateAndExec()
{
    ControllerSim alpha;
    QVERIFY(alpha.startOnFreeAddress());
    alpha.setParameter("system hostname", "alpha");
    g_networks = {networkOf(alpha)};

    Fixture f;
    f.dialog.setNetRange(0);

    // Choose alpha as soon as it is listed.
    QTimer operatorHand;
    connect(&operatorHand, &QTimer::timeout, [&f] {
        const int row = f.rowOf("alpha");
        if (!f.dialog.isVisible() || row < 0)
            return;
        f.clickRow(row);
        QTest::mouseClick(f.connectButton, Qt::LeftButton);
    });
    operatorHand.start(20);
    QCOMPARE(f.dialog.update_and_exec(), 1);
    operatorHand.stop();

    // The run also built the subnet list: the all-subnets label, then one entry whose text equals
    // alpha's address text.
    QStringList entries;
    for (int i = 0; i < f.subnet->count(); ++i)
        entries << f.subnet->itemText(i);
    QCOMPARE(entries, QStringList({"(all subnets)", alpha.addressText()}));
    QCOMPARE(f.signalsSeen.first(), QString("name alpha"));
    // Exactly one version query, so the run refreshed once.
    QCOMPARE(alpha.commands("udp").count(Version), 1);

    // A second run over the same dialog; Exit gives 0 and no signal.
    f.signalsSeen.clear();
    // The answerer presses Exit when the modal dialog opens; the run returns 0 and no selection
    // signal is emitted.
    ModalAnswerer answerer;
    answerer.answer("pushButton_exit");
    QCOMPARE(f.dialog.update_and_exec(), 0);
    QVERIFY(f.signalsSeen.isEmpty());
}

MILVOR2_TEST_MAIN(TestTrackboxSelection)
#include "tst_trackboxselection.moc"
