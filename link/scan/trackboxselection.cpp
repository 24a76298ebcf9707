/*
 * A dialog, built in code, in which the operator picks a controller: either one given by host name
 * or address, or one of those found by scanning all subnets or one of them. Its widgets carry
 * object names that connectSlotsByName() ties to the on_<name>_<signal> slots. Each refresh goes
 * through on_pushButton_update_clicked(), which fills the table from TrackboxScanner or
 * querySpecificController(), or, when m_messages holds errors, shows those messages as rows.
 * Choosing a row by Connect or by double-click emits its name, port, IP and MAC and accepts the
 * dialog; update_and_exec() returns 1 for that and 0 otherwise.
 */
#include "trackboxselection.h"

#include "controllerport.h"
#include "iomanagerudp.h"
#include "sockio.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

QFrame *horizontalLine(QWidget *parent, const char *name)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QString firstWordText(const char *text)
{
    // First whitespace-separated word, e.g. " v1.9.2 build" gives "v1.9.2"; an empty text gives an
    // empty string.
    return QString::fromLatin1(QByteArray(text).simplified().split(' ').value(0));
}

// A decimal part of a dotted text; anything that is not a number reads 0.
unsigned decimalPart(const QStringList &parts, int index)
{
    bool ok = false;
    const int value = parts.value(index).toInt(&ok, 10);
    // Missing parts, text that is no decimal number and negative numbers all read 0: for "10.x.5"
    // the indices 0 to 3 give 10, 0, 5 and 0.
    return ok && value > 0 ? unsigned(value) : 0;
}

} // namespace

TrackboxSelection::TrackboxSelection(QWidget *parent)
    : QDialog(parent)
{
    // Titles in column order; they must stay in the order in which on_pushButton_update_clicked()
    // fills each row's texts.
    m_columnTitles << "Name" << "Serial" << "Access" << "Version" << "IP numerical" << "IP" << "Port"
                   << "Cascaded System" << "MAC";
    buildForm();

    connect(tableWidget->horizontalHeader(), &QHeaderView::sectionClicked, this, &TrackboxSelection::onHeaderClicked);
    // Return in the subnet field refreshes the list as the Update button does.
    connect(cb_fixSubnet->lineEdit(), &QLineEdit::returnPressed, this,
            &TrackboxSelection::on_pushButton_update_clicked);
    // Relies on the object names set in buildForm(), so it must come after it; the
    // on_<name>_<signal> slots are connected here by those names.
    QMetaObject::connectSlotsByName(this);
}

TrackboxSelection::~TrackboxSelection() = default;

void TrackboxSelection::buildForm()
{
    setObjectName(QStringLiteral("trackboxselection"));
    setWindowTitle(tr("Controller Selection"));
    setWhatsThis(tr("Select Controller"));
    resize(700, 440);
    setMinimumSize(500, 300);
    setSizeGripEnabled(true);
    setStyleSheet(QStringLiteral("background: none ; "));

    rb_specificMox = new QRadioButton(tr("Sp&ecific Controller"), this);
    rb_specificMox->setObjectName(QStringLiteral("rb_specificMox"));
    rb_specificMox->setWhatsThis(tr("Select specific Controller (disables broadcast)"));

    label_hostname_ip = new QLabel(tr("&hostname or IP address"), this);
    label_hostname_ip->setObjectName(QStringLiteral("label_hostname_ip"));
    label_hostname_ip->setWhatsThis(tr("Enter fix hostname"));
    label_hostname_ip->setMinimumWidth(220);

    txt_fixHostnameOrIp = new QLineEdit(this);
    txt_fixHostnameOrIp->setObjectName(QStringLiteral("txt_fixHostnameOrIp"));
    txt_fixHostnameOrIp->setWhatsThis(tr("Enter hostname or IP address of the Controller"));
    txt_fixHostnameOrIp->setFixedWidth(200);
    label_hostname_ip->setBuddy(txt_fixHostnameOrIp);

    rb_scan = new QRadioButton(tr("Sca&n"), this);
    rb_scan->setObjectName(QStringLiteral("rb_scan"));
    rb_scan->setMinimumWidth(150);

    label_fixSubnet = new QLabel(tr("&subnet address"), this);
    label_fixSubnet->setObjectName(QStringLiteral("label_fixSubnet"));
    label_fixSubnet->setMinimumWidth(220);

    cb_fixSubnet = new QComboBox(this);
    cb_fixSubnet->setObjectName(QStringLiteral("cb_fixSubnet"));
    cb_fixSubnet->setEditable(true);
    // Typed text is not added as an item; selectSubnet() appends a typed dotted address after a
    // refresh.
    cb_fixSubnet->setInsertPolicy(QComboBox::NoInsert);
    cb_fixSubnet->setFixedWidth(200);
    label_fixSubnet->setBuddy(cb_fixSubnet);

    tableWidget = new QTableWidget(0, ColumnCount, this);
    tableWidget->setObjectName(QStringLiteral("tableWidget"));
    tableWidget->setWhatsThis(tr("List of available Controller"));
    tableWidget->setContextMenuPolicy(Qt::NoContextMenu);
    tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableWidget->setTabKeyNavigation(false);
    tableWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    tableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableWidget->setHorizontalHeaderLabels(m_columnTitles);
    tableWidget->verticalHeader()->setMinimumSectionSize(20);
    tableWidget->verticalHeader()->setDefaultSectionSize(20);
    tableWidget->verticalHeader()->hide();
    QHeaderView *header = tableWidget->horizontalHeader();
    header->setStretchLastSection(true);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setHighlightSections(false);
    // The sort starts on m_sortColumn, ascending; onHeaderClicked() keeps the choice for later
    // refreshes.
    header->setSortIndicator(m_sortColumn, Qt::AscendingOrder);
    // The hidden columns still hold the numerical IP, port and MAC that chooseRow() reads; the
    // cascaded column is shown only when a refresh lists a slave.
    tableWidget->setColumnHidden(ColIpNumerical, true);
    tableWidget->setColumnHidden(ColPort, true);
    tableWidget->setColumnHidden(ColMac, true);
    tableWidget->setColumnHidden(ColCascaded, true);

    pushButton_update = new QPushButton(tr("&Update list"), this);
    pushButton_update->setObjectName(QStringLiteral("pushButton_update"));
    pushButton_update->setWhatsThis(tr("Update Controller list"));
    pushButton_connect = new QPushButton(tr("&Connect"), this);
    pushButton_connect->setObjectName(QStringLiteral("pushButton_connect"));
    pushButton_connect->setWhatsThis(tr("Connect to selected Controller"));
    pushButton_connect->setDefault(true);
    pushButton_exit = new QPushButton(tr("E&xit"), this);
    pushButton_exit->setObjectName(QStringLiteral("pushButton_exit"));
    pushButton_exit->setWhatsThis(tr("Cancel"));
    for (QPushButton *button : {pushButton_update, pushButton_connect, pushButton_exit})
        button->setFixedHeight(22);

    auto *specificRow = new QHBoxLayout;
    specificRow->addWidget(rb_specificMox);
    specificRow->addWidget(label_hostname_ip);
    specificRow->addWidget(txt_fixHostnameOrIp);
    specificRow->addStretch();

    auto *scanRow = new QHBoxLayout;
    scanRow->addWidget(rb_scan);
    scanRow->addWidget(label_fixSubnet);
    scanRow->addWidget(cb_fixSubnet);
    scanRow->addStretch();

    auto *buttonRow = new QHBoxLayout;
    buttonRow->addWidget(pushButton_update);
    buttonRow->addStretch();
    buttonRow->addWidget(pushButton_connect);
    buttonRow->addWidget(pushButton_exit);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(specificRow);
    layout->addWidget(horizontalLine(this, "line"));
    layout->addLayout(scanRow);
    layout->addWidget(horizontalLine(this, "line_2"));
    layout->addWidget(tableWidget);
    layout->addWidget(horizontalLine(this, "line_3"));
    layout->addLayout(buttonRow);
}

// --- presets and read-back ------------------------------------------------------

QString TrackboxSelection::fixHostnameOrIp() const
{
    return txt_fixHostnameOrIp->text();
}

void TrackboxSelection::setFixHostnameOrIp(const QString &text)
{
    txt_fixHostnameOrIp->setText(text);
}

QString TrackboxSelection::fixSubnet() const
{
    // Data of the selected item, not the edited text: typed text that no item holds is not
    // returned until selectSubnet() adds it.
    return cb_fixSubnet->itemData(cb_fixSubnet->currentIndex()).toString();
}

void TrackboxSelection::setFixSubnet(const QString &subnet)
{
    // The list is filled on first need, here or in update_and_exec().
    if (cb_fixSubnet->count() == 0)
        fillSubnetList();
    selectSubnet(subnet);
}

bool TrackboxSelection::netRangeSpecific() const
{
    return rb_specificMox->isChecked();
}

void TrackboxSelection::setNetRange(int range)
{
    // 1 selects the specific controller, any other value the scan. Checking either button can
    // toggle rb_specificMox, whose slot refreshes the list.
    if (range == 1)
        rb_specificMox->setChecked(true);
    else
        rb_scan->setChecked(true);
}

// --- address texts ------------------------------------------------------------

uint32_t TrackboxSelection::ipFromText(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    return sockioJoinIp(decimalPart(parts, 0), decimalPart(parts, 1), decimalPart(parts, 2),
                        decimalPart(parts, 3));
}

bool TrackboxSelection::isDottedQuad(const QString &text)
{
    const QStringList parts = text.simplified().split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    static const QRegularExpression digits(QStringLiteral("^[0-9]+\\z"));
    for (const QString &part : parts) {
        if (!digits.match(part).hasMatch())
            return false;
        bool ok = false;
        const int value = part.toInt(&ok, 10);
        if (!ok || value > 255)
            return false;
    }
    return true;
}

bool TrackboxSelection::lastOctetValid(const QString &text)
{
    bool ok = false;
    const int value = text.split(QLatin1Char('.')).value(3).toInt(&ok, 10);
    return ok && value >= 1 && value <= 254;
}

// --- subnet list --------------------------------------------------------------

void TrackboxSelection::fillSubnetList()
{
    // Rebuilding the list is no choice of the operator's: no refresh.
    const QSignalBlocker blocker(cb_fixSubnet);
    const QString remembered = cb_fixSubnet->currentText();
    cb_fixSubnet->clear();
    const QString all = tr("(all subnets)");
    // Item 0 is the all-subnets entry, with its own text as data; selectSubnet() and the fallbacks
    // below rely on index 0.
    cb_fixSubnet->addItem(all, all);
    const QList<LocalNetwork> networks = TrackboxScanner::localNetworks();
    for (const LocalNetwork &network : networks) {
        // Entries without a broadcast address are left out, and a broadcast text that is already
        // listed is added only once.
        if (!network.broadcast.isEmpty() && cb_fixSubnet->findText(network.broadcast) < 0)
            cb_fixSubnet->addItem(network.broadcast, network.broadcast);
    }
    // The old selection is found again by its text among the item data; a subnet no longer listed
    // falls back to item 0.
    const int index = cb_fixSubnet->findData(remembered);
    cb_fixSubnet->setCurrentIndex(index >= 0 ? index : 0);
}

void TrackboxSelection::selectSubnet(const QString &text)
{
    int index = cb_fixSubnet->findData(text);
    // A text found at index 1 or later is selected; otherwise a dotted address is appended and
    // selected, and anything else falls back to item 0. Selecting can emit currentIndexChanged,
    // whose refresh m_refreshing holds back while a refresh runs.
    if (index <= 0 && isDottedQuad(text)) {
        cb_fixSubnet->addItem(text, text);
        index = cb_fixSubnet->findData(text);
    }
    if (index < 1)
        index = 0;
    cb_fixSubnet->setCurrentIndex(index);
}

// --- running ------------------------------------------------------------------

int TrackboxSelection::update_and_exec()
{
    tableWidget->clearContents();
    pushButton_update->setFocus();
    if (cb_fixSubnet->count() == 0)
        fillSubnetList();
    // The first refresh is queued for 100 ms later, so it runs inside exec()'s event loop with the
    // dialog shown.
    QTimer::singleShot(100, this, &TrackboxSelection::on_pushButton_update_clicked);
    // With no row selected this disables Connect.
    on_tableWidget_itemSelectionChanged();
    // 1 when a row was chosen through accept(), 0 for Exit or for closing the dialog.
    return exec() == QDialog::Accepted ? 1 : 0;
}

int TrackboxSelection::on_pushButton_update_clicked()
{
    // A refresh selects the subnet it scanned and waits while events run:
    // neither may start a second refresh inside this one.
    if (m_refreshing)
        return 0;
    m_refreshing = true;

    // Every path below reaches restoreOverrideCursor() and clears m_refreshing, with no return in
    // between.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A new scanner for each refresh; scan() returns only after its thread has ended, so the reset
    // at the end finds no running thread.
    auto scanner = std::make_unique<TrackboxScanner>(ControllerPort);
    m_messages.clear();

    QList<ScannedController> controllers;
    if (rb_scan->isChecked()) {
        // The edited text, not the item data: an empty text scans every network, and "(all
        // subnets)" goes through ipFromText().
        const QString subnet = cb_fixSubnet->currentText();
        controllers = scanner->scan(subnet.isEmpty() ? 0 : ipFromText(subnet));
    } else {
        controllers = querySpecificController();
    }

    // The default hints appear only when nothing was found and no error was recorded.
    if (controllers.isEmpty() && m_messages.isEmpty()) {
        m_messages << tr("no Controller found") << tr("possibly blocked by the firewall");
        if (rb_scan->isChecked())
            m_messages << tr("or no Controller in subnet");
    }

    // Drops the old rows and their items before either table is built.
    tableWidget->setRowCount(0);

    if (m_messages.isEmpty()) {
        // One extra row 0: it starts with the column titles and, column by column, takes a clone
        // of any wider text below it by font metrics; it is hidden before sorting.
        tableWidget->setRowCount(controllers.size() + 1);
        for (int column = 0; column < ColumnCount; ++column)
            tableWidget->setItem(0, column, new QTableWidgetItem(m_columnTitles.at(column)));

        const QFontMetrics metrics(font());
        const QColor disabledText = palette().color(QPalette::Disabled, QPalette::Text);
        bool slaveListed = false;
        for (int i = 0; i < controllers.size(); ++i) {
            const ScannedController &c = controllers.at(i);
            const int row = i + 1;
            // A controller with access "none" is greyed, and only such a controller can be listed
            // as a slave.
            const bool noAccess = QString::fromLatin1(c.access).trimmed() == QLatin1String("none");
            const bool slave = noAccess && c.slave;
            slaveListed = slaveListed || slave;
            const QString texts[ColumnCount] = {
                QString::fromLatin1(c.hostName), QString::fromLatin1(c.serial), QString::fromLatin1(c.access),
                QString::fromLatin1(c.version), QString::number(c.ip), QString::fromLatin1(c.ipText),
                QString::number(ControllerPort), slave ? QStringLiteral("slave") : QString(),
                QString::fromLatin1(c.mac)};
            for (int column = 0; column < ColumnCount; ++column) {
                auto *item = new QTableWidgetItem(texts[column]);
                if (noAccess)
                    item->setForeground(disabledText);
                tableWidget->setItem(row, column, item);
                // Example: a host name wider than "Name" replaces the title in row 0, and a still
                // wider one further down replaces it again.
                if (metrics.horizontalAdvance(texts[column])
                    > metrics.horizontalAdvance(tableWidget->item(0, column)->text()))
                    tableWidget->setItem(0, column, item->clone());
            }
        }
        tableWidget->setColumnHidden(ColCascaded, !slaveListed);
        tableWidget->horizontalHeader()->setStretchLastSection(true);
        tableWidget->setRowHidden(0, true);
        tableWidget->resizeColumnsToContents();
        tableWidget->setColumnWidth(0, tableWidget->columnWidth(0) + 10);
        const Qt::SortOrder order = m_sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder;
        // Re-sorts by the operator's last header choice and shows that choice in the header.
        tableWidget->sortItems(m_sortColumn, order);
        tableWidget->horizontalHeader()->setSortIndicator(m_sortColumn, order);
        // A new list has no selection, so Connect stays off until a row with access is selected.
        tableWidget->clearSelection();
        const QColor base = palette().color(QPalette::Normal, QPalette::Base);
        for (int row = 0; row < tableWidget->rowCount(); ++row)
            for (int column = 0; column < ColumnCount; ++column)
                if (QTableWidgetItem *item = tableWidget->item(row, column))
                    item->setBackground(base);
        pushButton_connect->setEnabled(false);
        pushButton_update->setFocus();
        // Selects the subnet just scanned, appending a typed dotted address to the list; the
        // currentIndexChanged this can emit finds m_refreshing set.
        selectSubnet(cb_fixSubnet->currentText());
    } else {
        // Error mode: one row per message, with text only in the name column; the empty access
        // cells keep Connect disabled, and the empty serial in row 0 stops double-clicks.
        tableWidget->setRowCount(m_messages.size());
        for (int row = 0; row < m_messages.size(); ++row)
            for (int column = 0; column < ColumnCount; ++column)
                tableWidget->setItem(row, column,
                                     new QTableWidgetItem(column == ColName ? m_messages.at(row) : QString()));
        tableWidget->setColumnHidden(ColCascaded, true);
        tableWidget->resizeColumnsToContents();
        tableWidget->horizontalHeader()->setStretchLastSection(true);
        pushButton_update->setFocus();
    }

    QApplication::restoreOverrideCursor();
    // The scan thread has already ended, so this deletion does not block.
    scanner.reset();
    m_refreshing = false;
    return 0;
}

QList<ScannedController> TrackboxSelection::querySpecificController()
{
    const QString text = txt_fixHostnameOrIp->text();
    // Only a dotted address is range-checked; a host name goes straight to resolving. The box
    // explains the refusal, and the message row shows it in the table.
    if (rb_specificMox->isChecked() && isDottedQuad(text) && !lastOctetValid(text)) {
        m_messages << tr("no connection to Controller");
        QMessageBox::information(this, QStringLiteral("Milvor2"),
                                 tr("Last part of IP address is not in the range [1..254]"));
        return {};
    }

    // 0 means no address, and the table then shows the resolve error.
    const uint32_t resolved = sockioResolveHost(text.toLatin1().constData());
    if (resolved == 0) {
        m_messages << tr("cannot resolve hostname / IP adress");
        return {};
    }

    ScannedController record;
    unsigned b1, b2, b3, b4;
    sockioSplitIp(&b1, &b2, &b3, &b4, resolved);
    std::snprintf(record.ipText, sizeof record.ipText, "%d.%d.%d.%d", int(b1), int(b2), int(b3), int(b4));
    // Both IP fields come from the resolved address: first the dotted text, then the number parsed
    // back from that text.
    record.ip = ipFromText(QString::fromLatin1(record.ipText));

    // A connection of its own, made as the scan's default is (no box provider); local port 0
    // leaves nothing to ask with.
    IOManagerUdp udp(nullptr);
    if (udp.localPort() == 0) {
        m_messages << tr("cannot start udp socket");
        return {};
    }
    udp.setDestination(record.ip, ControllerPort);

    char value[IOManager::TextSize];
    // Version and host name must both be answered by this address, within 500 ms each; if either
    // fails, the table reports no connection.
    if (TrackboxScanner::askController(&udp, record.ip, value, "system version") != 0) {
        m_messages << tr("no connection to Controller");
        return {};
    }
    TrackboxScanner::copyField(record.version, sizeof record.version, firstWordText(value).toLatin1().constData());
    if (TrackboxScanner::askController(&udp, record.ip, value, "system hostname") != 0) {
        m_messages << tr("no connection to Controller");
        return {};
    }
    TrackboxScanner::copyField(record.hostName, sizeof record.hostName, value);
    // The host name is already set, so askDetails() skips it and asks for serial, access, slave
    // state and MAC.
    TrackboxScanner::askDetails(&udp, &record, false);
    return {record};
}

// --- the operator's actions -----------------------------------------------------

QString TrackboxSelection::cellText(int row, int column) const
{
    const QTableWidgetItem *item = tableWidget->item(row, column);
    // Empty for a cell without an item, e.g. in a row that does not exist.
    return item ? item->text() : QString();
}

void TrackboxSelection::onHeaderClicked(int column)
{
    // A new column sorts ascending and a second click on the same column flips the order; the
    // state carries over to later refreshes.
    if (column != m_sortColumn) {
        m_sortColumn = column;
        m_sortDescending = false;
    } else {
        m_sortDescending = !m_sortDescending;
    }
    const Qt::SortOrder order = m_sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder;
    tableWidget->sortItems(m_sortColumn, order);
    tableWidget->horizontalHeader()->setSortIndicator(m_sortColumn, order);
}

void TrackboxSelection::on_rb_specificMox_toggled(bool)
{
    // Runs on both checking and unchecking, so choosing either radio button refreshes the list.
    on_pushButton_update_clicked();
}

void TrackboxSelection::on_cb_fixSubnet_currentIndexChanged(int)
{
    // A subnet change refreshes only in scan mode; in specific mode the subnet is just kept.
    if (rb_scan->isChecked())
        on_pushButton_update_clicked();
}

void TrackboxSelection::on_txt_fixHostnameOrIp_editingFinished()
{
    // The box takes the focus from the field, which finishes its editing once
    // more: that second call must not open a second box.
    if (!rb_specificMox->isChecked() || m_checkingHost)
        return;
    m_checkingHost = true;
    // An unresolvable entry gets a hint box, yet the refresh still runs and lists the resolve
    // error.
    if (sockioResolveHost(txt_fixHostnameOrIp->text().toLatin1().constData()) == 0)
        QMessageBox::information(this, QStringLiteral("Milvor2"),
                                 tr("Please enter a valid hostname or IP address of the Controller"));
    on_pushButton_update_clicked();
    m_checkingHost = false;
}

void TrackboxSelection::on_tableWidget_itemSelectionChanged()
{
    const int row = tableWidget->currentRow();
    if (row < 0) {
        pushButton_connect->setEnabled(false);
        return;
    }
    const QString access = cellText(row, ColAccess);
    // Connect needs an access text other than "none": greyed rows and message rows, whose access
    // is empty, cannot be chosen.
    pushButton_connect->setEnabled(!access.isEmpty() && access != QLatin1String("none"));
}

void TrackboxSelection::chooseRow(int row)
{
    const QString name = cellText(row, ColName);
    // The hidden columns hold the numbers; an empty cell reads 0 through toUInt().
    const uint ip = cellText(row, ColIpNumerical).toUInt();
    const uint port = cellText(row, ColPort).toUInt();
    const QString mac = cellText(row, ColMac);
    // The four signals go out in this order before accept(), so receivers have every value when
    // exec() returns.
    emit trackbox_changed(name);
    emit trackbox_changed_port(port);
    emit trackbox_changed_ip(ip);
    emit trackbox_changed_mac(mac);
    accept();
}

void TrackboxSelection::on_pushButton_connect_clicked()
{
    const int row = tableWidget->currentRow();
    if (row >= 0)
        chooseRow(row);
}

void TrackboxSelection::on_tableWidget_doubleClicked(const QModelIndex &index)
{
    const int row = index.row();
    // As with Connect, a row without access is refused; an empty serial in row 0 marks the message
    // table, whose rows are never chosen.
    if (cellText(row, ColAccess) == QLatin1String("none"))
        return;
    const QTableWidgetItem *topSerial = tableWidget->item(0, ColSerial);
    if (topSerial && topSerial->text().isEmpty())
        return;
    chooseRow(row);
}

void TrackboxSelection::on_pushButton_exit_clicked()
{
    // Makes update_and_exec() return 0.
    reject();
}

#include "moc_trackboxselection.cpp"
