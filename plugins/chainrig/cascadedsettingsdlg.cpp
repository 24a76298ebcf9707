/*
 * Dialog in which the operator chooses which controllers serve as slaves of the master's cascaded
 * system; all talk goes through IOManager commands. update_and_exec reads the lock, the LAN scan
 * switch, the connected slaves and Wake-on-LAN, then starts two timers: one polls the scan result
 * into the Available list until a count arrives, the other marks connected slaves that stopped
 * answering. Select and Deselect only move rows between the tables and set changed; OK sends the
 * difference. The LAN scan switch is written at once and restored on Cancel. connectedSlaves holds
 * what the master reported; the Selected table holds the operator's choice.
 */
#include "cascadedsettingsdlg.h"

#include "controllercount.h"
#include "backendversions.h"
#include "busnames.h"
#include "endlessprogressdlg.h"
#include "iomanager.h"
#include "slavecandidate.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopWidget>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QSpacerItem>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

// The lock picture lives in this static library; the plugin that links it
// registers it here.
static void initChainrigPictures()
{
    // Registers the picture resource so that :/lock.png can be loaded; the constructor calls it
    // before building the icon.
    Q_INIT_RESOURCE(chainrigpictures);
}

namespace {

// Column numbers shared by both tables. The Available column holds "yes", "no" or nothing; it is
// hidden and only read as data by Select.
const int NameColumn = 0;
const int IpColumn = 1;
const int AvailableColumn = 2;
const int RowHeight = 20;

QString cellText(const QTableWidget *table, int row, int column)
{
    // A missing item reads as empty text, so callers can compare against "yes" without a null
    // check.
    const QTableWidgetItem *item = table->item(row, column);
    return item ? item->text() : QString();
}

// Colours every existing cell of the row; unavailable scan entries are drawn gray and unreachable
// connected slaves red.
void paintRow(QTableWidget *table, int row, const QColor &color)
{
    for (int column = 0; column < table->columnCount(); ++column) {
        if (QTableWidgetItem *item = table->item(row, column))
            item->setForeground(QBrush(color, Qt::SolidPattern));
    }
}

// Appends a row; availability null leaves the Available cell without text.
void appendRow(QTableWidget *table, const QString &name, const QString &ip, const bool *availability)
{
    const int row = table->rowCount();
    table->insertRow(row);
    table->setItem(row, NameColumn, new QTableWidgetItem(name));
    table->setItem(row, IpColumn, new QTableWidgetItem(ip));
    // Example: a pointer to true gives "yes", to false gives "no", and null gives empty text,
    // which is how rows of connected slaves start.
    table->setItem(row, AvailableColumn,
                   new QTableWidgetItem(availability ? QString::fromLatin1(*availability ? "yes" : "no") : QString()));
    table->setRowHeight(row, RowHeight);
    // The name column as wide as its longest name (100 at least), and the
    // dialog wider, up to the screen, until the table shows name and
    // address whole; beyond that the list scrolls sideways.
    const QAbstractItemView *view = table;
    table->setColumnWidth(NameColumn, qMax(table->columnWidth(NameColumn), view->sizeHintForColumn(NameColumn)));
    const int needed = table->columnWidth(NameColumn) + view->sizeHintForColumn(IpColumn) + 2 * table->frameWidth()
                       + table->verticalScrollBar()->sizeHint().width();
    QWidget *dialog = table->window();
    // Activating the layout first brings the table's width up to date, so the shortfall below is
    // measured against the current geometry.
    if (dialog->layout())
        dialog->layout()->activate();
    const int missing = needed - table->width();
    if (missing > 0) {
        // The two lists share what the dialog gains.
        const int screen = QApplication::desktop()->availableGeometry(dialog).width();
        // Example: dialog 601 wide, 50 missing, screen 1920 gives 701. A dialog already wider than
        // the screen keeps its width.
        dialog->resize(qMin(dialog->width() + 2 * missing, qMax(dialog->width(), screen)), dialog->height());
    }
}

// Both tables get the same shape: three columns with the third hidden, whole-row single selection,
// no editing and a name column 100 wide.
void setUpTable(QTableWidget *table)
{
    table->setColumnCount(3);
    table->setHorizontalHeaderLabels({QObject::tr("Name"), QObject::tr("IP"), QObject::tr("Available")});
    // Hidden but still filled: updateSelectButton and Select read its text.
    table->setColumnHidden(AvailableColumn, true);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionsClickable(false);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setColumnWidth(NameColumn, 100);
}

QFrame *horizontalLine(QWidget *parent, const char *name)
{
    auto line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

}

CascadedSettingsDlg::CascadedSettingsDlg(IOManager *commandManager, QWidget *parent, BackendVersions *backendVersions)
    : QDialog(parent), commandManager(commandManager), backendVersions(backendVersions), moduleParent(parent)
{
    initChainrigPictures();
    lockIcon = QIcon(QStringLiteral(":/lock.png"));
    buildForm();
    // The constructor only wires the timers; they are started later by update_and_exec, runScan
    // and Add.
    connect(&availableListTimer, &QTimer::timeout, this, &CascadedSettingsDlg::update_listAvailableSlaves);
    connect(&availabilityTimer, &QTimer::timeout, this, &CascadedSettingsDlg::updateConnectedSlaveAvailability);
}

CascadedSettingsDlg::~CascadedSettingsDlg()
{
    availableListTimer.stop();
    availabilityTimer.stop();
    // The dialog owns every SlaveEntry in both lists.
    qDeleteAll(availableSlaves);
    qDeleteAll(connectedSlaves);
}

// Builds widgets and layout in code, then wires the slots by object name.
void CascadedSettingsDlg::buildForm()
{
    setObjectName(QStringLiteral("CascadedSettingsDlg"));
    setWindowTitle(tr("Cascaded System Settings"));
    resize(601, 380);
    setSizeGripEnabled(true);

    checkBox_scanLan = new QCheckBox(tr("s&can LAN"), this);
    checkBox_scanLan->setWhatsThis(tr("Check to enable to scan the LAN for Cascaded System slaves"));
    label_selected = new QLabel(tr("Selected:"), this);
    label_selected->setWhatsThis(tr("Selected Controller as slaves of the Cascaded System"));
    tableWidget_selected = new QTableWidget(this);
    tableWidget_selected->setWhatsThis(tr("Selected Controller as slaves of the Cascaded System"));
    pushButton_select = new QPushButton(tr("<< &Select    "), this);
    pushButton_select->setWhatsThis(tr("Select Controller as slave of the Cascaded System"));
    pushButton_deselect = new QPushButton(tr(">> &Deselect"), this);
    pushButton_deselect->setWhatsThis(tr("Deselect Controller as slave of the Cascaded System"));
    label_available = new QLabel(tr("Available:"), this);
    label_available->setWhatsThis(tr("Controllers available for selecting as slaves of the Cascaded System"));
    tableWidget_available = new QTableWidget(this);
    tableWidget_available->setWhatsThis(tr("Controllers available for selecting as slaves of the Cascaded System"));
    pushButton_update = new QPushButton(tr("&Update"), this);
    pushButton_update->setWhatsThis(tr("Update list of available Controller as slaves"));
    const QString addHelp =
        tr("Enter hostname or IP address from a Controller in order to become a slave of the Cascaded System");
    label_addSlave = new QLabel(tr("slave &hostname or IP address"), this);
    label_addSlave->setWhatsThis(addHelp);
    lineEdit_addSlave = new QLineEdit(this);
    lineEdit_addSlave->setWhatsThis(addHelp);
    // Admits only letters, digits, hyphens and dots; the text's structure is checked later by the
    // SlaveCandidate calls.
    lineEdit_addSlave->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("([A-Z]|[a-z]|-|[.]|[0-9])*")), lineEdit_addSlave));
    label_addSlave->setBuddy(lineEdit_addSlave);
    pushButton_addSlave = new QPushButton(tr("&Add"), this);
    pushButton_addSlave->setWhatsThis(addHelp);
    checkBox_wol = new QCheckBox(tr("&wake on LAN redirected to connected slaves"), this);
    checkBox_wol->setWhatsThis(tr("Check this to enable wake on LAN of the slaves of the Cascaded System."));
    pushButton_ok = new QPushButton(tr("OK"), this);
    pushButton_ok->setWhatsThis(tr("Accept changes"));
    pushButton_cancel = new QPushButton(tr("Cancel"), this);
    pushButton_cancel->setWhatsThis(tr("Discard changes and close the dialog"));
    label_error = new QLabel(this);

    // These names must match the on_<name>_<signal> slots, because connectSlotsByName wires them
    // by name; a renamed widget loses its slot without any error.
    const QList<QPair<QWidget *, const char *>> names = {
        {checkBox_scanLan, "checkBox_scanLan"},       {label_selected, "label_selected"},
        {tableWidget_selected, "tableWidget_selected"}, {pushButton_select, "pushButton_select"},
        {pushButton_deselect, "pushButton_deselect"}, {label_available, "label_available"},
        {tableWidget_available, "tableWidget_available"}, {pushButton_update, "pushButton_update"},
        {label_addSlave, "label_addSlave"},           {lineEdit_addSlave, "lineEdit_addSlave"},
        {pushButton_addSlave, "pushButton_addSlave"}, {checkBox_wol, "checkBox_wol"},
        {pushButton_ok, "pushButton_ok"},             {pushButton_cancel, "pushButton_cancel"},
        {label_error, "label_error"},
    };
    for (const auto &named : names)
        named.first->setObjectName(QLatin1String(named.second));
    setUpTable(tableWidget_selected);
    setUpTable(tableWidget_available);
    // Only OK and Cancel close the dialog; Return in the address field must not.
    pushButton_ok->setAutoDefault(false);
    pushButton_cancel->setAutoDefault(false);

    auto layout = new QVBoxLayout(this);
    layout->addWidget(checkBox_scanLan);
    layout->addWidget(horizontalLine(this, "line"));

    auto lists = new QHBoxLayout;
    auto selectedColumn = new QVBoxLayout;
    selectedColumn->addWidget(label_selected);
    selectedColumn->addWidget(tableWidget_selected);
    lists->addLayout(selectedColumn);
    auto buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(pushButton_select);
    buttons->addWidget(pushButton_deselect);
    buttons->addStretch();
    lists->addLayout(buttons);
    auto availableColumn = new QVBoxLayout;
    availableColumn->addWidget(label_available);
    availableColumn->addWidget(tableWidget_available);
    lists->addLayout(availableColumn);
    layout->addLayout(lists);

    auto grid = new QGridLayout;
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    grid->addWidget(pushButton_update, 0, 1);
    grid->addWidget(label_addSlave, 1, 0, 1, 2);
    grid->addWidget(lineEdit_addSlave, 2, 0);
    grid->addWidget(pushButton_addSlave, 2, 1);
    layout->addLayout(grid);
    layout->addWidget(horizontalLine(this, "line_2"));
    layout->addWidget(checkBox_wol);
    layout->addWidget(horizontalLine(this, "line_3"));
    auto closing = new QHBoxLayout;
    closing->addStretch();
    closing->addWidget(pushButton_ok);
    closing->addWidget(pushButton_cancel);
    layout->addLayout(closing);
    layout->addWidget(label_error);

    // Runs last because it connects only children that already exist.
    QMetaObject::connectSlotsByName(this);
}

// This check and the three below forward to SlaveCandidate unchanged.
bool CascadedSettingsDlg::looksLikeIpAddress(const QString &text)
{
    return SlaveCandidate::looksLikeIpAddress(text);
}

bool CascadedSettingsDlg::hasValidHostPart(const QString &text)
{
    return SlaveCandidate::hasValidHostPart(text);
}

bool CascadedSettingsDlg::checkControllerReachable(const QString &text)
{
    return SlaveCandidate::checkControllerReachable(text);
}

bool CascadedSettingsDlg::checkSlaveCandidate(const QString &text)
{
    return SlaveCandidate::checkSlaveCandidate(text);
}

void CascadedSettingsDlg::reportEvent(const QString &text)
{
    // Errors go out as ordinary bus messages in Latin-1; the dialog itself shows none of them.
    commandManager->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary,
                                text.toLatin1().constData());
}

// --- opening -------------------------------------------------------------------

int CascadedSettingsDlg::update_and_exec()
{
    // Read first, because setControlsEnabled and the read steps below all consult locked.
    locked = isConfigLocked();
    // Without a cascade every listed control is disabled, including OK. No timer starts, so Cancel
    // or closing is the way out.
    if (!isCascadeAvailable()) {
        setControlsEnabled(false);
        label_error->setText(tr("<b><font color=red>Cascaded System is not available!</font></b>"));
        label_error->show();
        return exec();
    }
    setControlsEnabled(true);
    label_error->hide();
    // Kept off while the box is set from the controller, so the state-change slot does not write
    // back the value just read or start another scan.
    scanLanReady = false;
    readScanLanStatus();
    // Shows a modal wait dialog, then starts the 100 ms list poll.
    runScan();
    // The first list refresh sets the arrow again.
    setCursor(Qt::WaitCursor);
    // runScan has just started the timer; the check avoids restarting it.
    if (!availableListTimer.isActive())
        availableListTimer.start(100);
    readConnectedSlaves();
    readWolStatus();
    // Cleared after the reads, because setChecked in readWolStatus can fire the Wake-on-LAN slot,
    // which sets changed.
    changed = false;
    scanLanReady = true;
    // One-second poll of the connected slaves' availability; OK and reject stop it.
    availabilityTimer.start(1000);
    return exec();
}

bool CascadedSettingsDlg::isConfigLocked()
{
    // Without version data, or below protocol version 1.9, the configuration counts as changeable
    // and no query is sent.
    if (!backendVersions || !(backendVersions->protocolVersion >= VersionTriple(1, 9, -1)))
        return false;
    char value[200] = {0};
    // A failed read leaves the configuration changeable.
    return commandManager->getString(value, "config is_changeable") == 0 && std::strcmp(value, "no") == 0;
}

bool CascadedSettingsDlg::isCascadeAvailable()
{
    const VersionTriple protocol = backendVersions ? backendVersions->protocolVersion : VersionTriple();
    // Without version data a default VersionTriple is compared and reported.
    if (!(protocol >= VersionTriple(1, 7, -1))) {
        reportEvent(QStringLiteral("Error: Version of the Controller (pv v%1.%2) is too old ")
                        .arg(protocol.major)
                        .arg(protocol.minor));
        return false;
    }
    char value[200] = {0};
    if (commandManager->getString(value, "cascade available") != 0) {
        reportEvent(QStringLiteral("Error: Unable to get availability of the Cascaded System"));
        return false;
    }
    // Any reply other than exactly "yes" means not available.
    return std::strcmp(value, "yes") == 0;
}

void CascadedSettingsDlg::setControlsEnabled(bool on)
{
    for (QWidget *widget : std::initializer_list<QWidget *>{checkBox_scanLan, label_selected, label_available,
                                                            tableWidget_selected, tableWidget_available,
                                                            pushButton_update, label_addSlave, lineEdit_addSlave,
                                                            pushButton_addSlave})
        widget->setEnabled(on);
    // The controls that change or commit the selection also need an unlocked configuration; the
    // lists, scan and Add stay usable while locked.
    for (QWidget *widget : std::initializer_list<QWidget *>{pushButton_select, pushButton_deselect, checkBox_wol,
                                                            pushButton_ok})
        widget->setEnabled(on && !locked);
    // A locked configuration shows the lock as the window icon; otherwise the dialog takes the
    // parent's icon, or none without a parent.
    setWindowIcon(locked ? lockIcon : (moduleParent ? moduleParent->windowIcon() : QIcon()));
}

void CascadedSettingsDlg::readScanLanStatus()
{
    char value[200] = {0};
    if (commandManager->getString(value, "cascade scan_slaves_lan") != 0) {
        reportEvent(QStringLiteral("Error: Unable to get the status for scanning for Cascaded System slaves in the LAN"));
        // A failed read counts as off.
        std::strcpy(value, "no");
    }
    const bool on = std::strcmp(value, "yes") == 0;
    checkBox_scanLan->setChecked(on);
    // reject restores scanLanAtOpen; scanLanCurrent follows each successful write.
    scanLanCurrent = on;
    scanLanAtOpen = on;
    if (locked)
        checkBox_scanLan->setEnabled(false);
}

void CascadedSettingsDlg::runScan()
{
    // Blocks in its own modal loop until the progress dialog closes; the list timer then picks up
    // the scan result.
    EndlessProgressDlg wait(moduleParent, commandManager);
    wait.update_and_exec();
    availableListTimer.start(100);
}

void CascadedSettingsDlg::readConnectedSlaves()
{
    int count = 0;
    // A failed count is reported and treated as zero connected slaves.
    if (getCount(commandManager, &count, CountLimit::Numbered, "cascade number_of_connected_slaves") != 0) {
        reportEvent(QStringLiteral("Error: Unable to get the number of the connected slaves"));
        count = 0;
    }
    // Entries from an earlier opening are freed before the list is rebuilt.
    qDeleteAll(connectedSlaves);
    connectedSlaves.clear();
    for (int k = 1; k <= count; ++k) {
        char address[200] = {0};
        // %2.2d pads to two digits, so slave 3 is asked for as d03. An unreadable address skips
        // only that slave.
        if (commandManager->getString(address, "cascade connected_slave d%2.2d", k) != 0) {
            reportEvent(QStringLiteral("Error: Unable to get the IP address of the connected Cascaded System slave"));
            continue;
        }
        char hostname[200] = {0};
        if (commandManager->getString(hostname, "system hostname_slave %s", address) != 0)
            std::strcpy(hostname, "unknown");
        // Connected slaves enter the list marked available, while their table row starts with an
        // empty Available cell.
        connectedSlaves.append(new SlaveEntry{QString::fromLatin1(hostname), QString::fromLatin1(address), true});
    }
    tableWidget_selected->clearContents();
    tableWidget_selected->setRowCount(0);
    for (const SlaveEntry *slave : qAsConst(connectedSlaves))
        appendRow(tableWidget_selected, slave->name, slave->ip, nullptr);
    // Runs at once, so unreachable slaves turn red before the first timer tick.
    updateConnectedSlaveAvailability();
}

void CascadedSettingsDlg::readWolStatus()
{
    char value[200] = {0};
    if (commandManager->getString(value, "cascade wol_slaves") != 0) {
        reportEvent(QStringLiteral("Error: Unable to get the WOL status of the Cascaded System slaves"));
        std::strcpy(value, "no");
        // When the state cannot be read, the box is left unchecked and disabled.
        checkBox_wol->setEnabled(false);
    } else {
        checkBox_wol->setEnabled(!locked);
    }
    checkBox_wol->setChecked(std::strcmp(value, "yes") == 0);
}

// --- the lists -------------------------------------------------------------------

void CascadedSettingsDlg::update_listAvailableSlaves()
{
    int count = 0;
    if (getCount(commandManager, &count, CountLimit::Numbered, "cascade number_of_scanned_slaves") != 0) {
        reportEvent(QStringLiteral("Error: Unable to get the number of the scanned slaves"));
        count = 0;
    }
    // The arrow comes back on every tick, including the first one after opening, which ends the
    // wait cursor set in update_and_exec.
    setCursor(Qt::ArrowCursor);
    // The scan still runs; the timer asks again.
    if (count < 0)
        return;
    // Once a count arrives, polling stops and the list is rebuilt from scratch.
    availableListTimer.stop();
    qDeleteAll(availableSlaves);
    availableSlaves.clear();
    for (int k = 1; k <= count; ++k) {
        // An entry without an address cannot be selected: it is left out. An
        // unreadable availability counts as not available.
        char address[200] = {0};
        if (commandManager->getString(address, "cascade scanned_slave d%2.2d", k) != 0)
            continue;
        char description[200] = {0};
        commandManager->getString(description, "cascade scanned_slave_controller %s", address);
        char availability[200] = {0};
        const bool read = commandManager->getString(availability, "cascade scanned_slave_available %s", address) == 0;
        auto entry = new SlaveEntry;
        entry->ip = QString::fromLatin1(address);
        // The name is the description's first word; an empty description gives an empty name.
        entry->name = QString::fromLatin1(description).split(QLatin1Char(' '), Qt::SkipEmptyParts).value(0);
        // Example: a reply of "no", or a controller already in the Selected table, gives false and
        // a gray row; any other readable reply gives true.
        entry->available = read && std::strcmp(availability, "no") != 0 && !isSelected(entry->ip);
        availableSlaves.append(entry);
    }
    // Sorts by name, ignoring case. The stable sort keeps the controller's order among equal
    // names. Afterwards row k of the table shows availableSlaves[k], which Select relies on when
    // it indexes the list by row.
    std::stable_sort(availableSlaves.begin(), availableSlaves.end(), [](const SlaveEntry *a, const SlaveEntry *b) {
        return a->name.compare(b->name, Qt::CaseInsensitive) < 0;
    });
    fillAvailableTable();
    updateSelectButton();
    updateDeselectButton();
}

// Rebuilds the Available table from availableSlaves in list order, graying entries that are not
// available.
void CascadedSettingsDlg::fillAvailableTable()
{
    tableWidget_available->clearContents();
    tableWidget_available->setRowCount(0);
    for (const SlaveEntry *entry : qAsConst(availableSlaves)) {
        appendRow(tableWidget_available, entry->name, entry->ip, &entry->available);
        if (!entry->available)
            paintRow(tableWidget_available, tableWidget_available->rowCount() - 1, Qt::gray);
    }
}

// Looks at the Selected table as shown, rows added in this dialog included.
bool CascadedSettingsDlg::isSelected(const QString &ip) const
{
    for (int row = 0; row < tableWidget_selected->rowCount(); ++row) {
        if (cellText(tableWidget_selected, row, IpColumn) == ip)
            return true;
    }
    return false;
}

// Checks the slaves the master reported, not the Selected table.
bool CascadedSettingsDlg::isConnected(const QString &ip) const
{
    return std::any_of(connectedSlaves.cbegin(), connectedSlaves.cend(),
                       [&](const SlaveEntry *slave) { return slave->ip == ip; });
}

void CascadedSettingsDlg::updateSelectButton()
{
    const int row = tableWidget_available->currentRow();
    // Selectable only when the row's hidden cell reads "yes" and its address is not yet in
    // Selected.
    const bool selectable = row >= 0 && cellText(tableWidget_available, row, AvailableColumn) == QLatin1String("yes")
                            && !isSelected(cellText(tableWidget_available, row, IpColumn));
    pushButton_select->setEnabled(selectable && !locked);
}

void CascadedSettingsDlg::updateDeselectButton()
{
    // Deselect needs only a current row, so a connected slave can be removed as well.
    pushButton_deselect->setEnabled(tableWidget_selected->currentRow() >= 0 && !locked);
}

void CascadedSettingsDlg::updateConnectedSlaveAvailability()
{
    for (int row = 0; row < tableWidget_selected->rowCount(); ++row) {
        const QString ip = cellText(tableWidget_selected, row, IpColumn);
        // Rows below the master's own slaves were selected in this dialog.
        if (!isConnected(ip))
            return;
        char value[200] = {0};
        const QByteArray address = ip.toLatin1();
        // A failed read counts as unavailable, like any reply other than "yes". This loop only
        // ever sets a row to "no" and red.
        if (commandManager->getString(value, "cascade connected_slave_available %s", address.constData()) != 0
            || std::strcmp(value, "yes") != 0) {
            tableWidget_selected->item(row, AvailableColumn)->setText(QStringLiteral("no"));
            paintRow(tableWidget_selected, row, Qt::red);
        }
    }
}

// A click in either table recomputes both buttons.
void CascadedSettingsDlg::on_tableWidget_available_cellClicked(int, int)
{
    updateSelectButton();
    updateDeselectButton();
}

void CascadedSettingsDlg::on_tableWidget_selected_cellClicked(int, int)
{
    updateSelectButton();
    updateDeselectButton();
}

void CascadedSettingsDlg::on_pushButton_select_clicked()
{
    const int row = tableWidget_available->currentRow();
    // The row doubles as the list index, since fillAvailableTable builds the rows from
    // availableSlaves in order.
    if (row < 0 || row >= availableSlaves.size()
        || cellText(tableWidget_available, row, AvailableColumn) != QLatin1String("yes"))
        return;
    const SlaveEntry *entry = availableSlaves.at(row);
    appendRow(tableWidget_selected, entry->name, entry->ip, &entry->available);
    // The entry stays in the list marked available and its hidden cell still reads "yes"; only
    // isSelected keeps Select off for it afterwards.
    paintRow(tableWidget_available, row, Qt::gray);
    // Clearing the current cell turns Select off until another row is picked.
    tableWidget_available->setCurrentCell(-1, -1);
    updateSelectButton();
    updateDeselectButton();
    changed = true;
}

void CascadedSettingsDlg::on_pushButton_deselect_clicked()
{
    const int row = tableWidget_selected->currentRow();
    if (row < 0)
        return;
    const QString name = cellText(tableWidget_selected, row, NameColumn);
    const QString ip = cellText(tableWidget_selected, row, IpColumn);
    const QString availability = cellText(tableWidget_selected, row, AvailableColumn);
    // The values were copied out first, because the row is gone after this line.
    tableWidget_selected->removeRow(row);
    const auto known = std::find_if(availableSlaves.begin(), availableSlaves.end(),
                                    [&](const SlaveEntry *entry) { return entry->ip == ip; });
    // A known controller becomes available again. One missing from the scan result, such as a
    // connected slave the scan did not list, is added with its Selected-table availability, where
    // only "no" means unavailable; an empty cell counts as available.
    if (known != availableSlaves.end())
        (*known)->available = true;
    else
        availableSlaves.append(new SlaveEntry{name, ip, availability != QLatin1String("no")});
    fillAvailableTable();
    tableWidget_selected->setCurrentCell(-1, -1);
    updateSelectButton();
    updateDeselectButton();
    changed = true;
}

// --- scan, Wake-on-LAN, Add -----------------------------------------------------------

void CascadedSettingsDlg::on_pushButton_update_clicked()
{
    runScan();
}

bool CascadedSettingsDlg::writeScanLan(bool on)
{
    // Reports and returns false when the controller refuses; callers then leave their own state as
    // it was.
    if (commandManager->setParameter(on ? "cascade scan_slaves_lan yes" : "cascade scan_slaves_lan no") != 0) {
        reportEvent(on ? QStringLiteral("Error: Unable to enable scan LAN for the Cascaded System")
                       : QStringLiteral("Error: Unable to disable scan LAN for the Cascaded System"));
        return false;
    }
    return true;
}

void CascadedSettingsDlg::on_checkBox_scanLan_stateChanged(int state)
{
    // Ignores changes made while update_and_exec loads the state from the controller.
    if (!scanLanReady)
        return;
    const bool on = state == Qt::Checked;
    // The box keeps its new state after a failure.
    if (!writeScanLan(on))
        return;
    scanLanCurrent = on;
    // A successful switch starts a fresh scan with its wait dialog.
    on_pushButton_update_clicked();
}

void CascadedSettingsDlg::on_checkBox_wol_stateChanged(int)
{
    // Written at OK.
    changed = true;
}

void CascadedSettingsDlg::on_lineEdit_addSlave_editingFinished() {}

bool CascadedSettingsDlg::isInAvailableList(QString text) const
{
    // Host names are resolved to a dotted address before comparing, since the list holds
    // addresses; a result of 0 counts as not in the list.
    if (!looksLikeIpAddress(text)) {
        const uint32_t ip = SlaveCandidate::resolve(text);
        if (ip == 0)
            return false;
        text = SlaveCandidate::dottedAddress(ip);
    }
    return std::any_of(availableSlaves.cbegin(), availableSlaves.cend(),
                       [&](const SlaveEntry *entry) { return entry->ip == text; });
}

void CascadedSettingsDlg::on_pushButton_addSlave_clicked()
{
    // Used as typed, whether dotted address or host name.
    const QString text = lineEdit_addSlave->text();
    setCursor(Qt::WaitCursor);
    // The reachability check blocks the GUI thread; the wait cursor covers the wait.
    const bool reachable = checkControllerReachable(text);
    setCursor(Qt::ArrowCursor);
    if (!reachable) {
        QMessageBox::warning(this, tr("Milvor2"), tr("IP address or hostname is not valid"), QMessageBox::Ok);
        return;
    }
    // Three checks in order, each ending with a warning: reachable, not already listed, accepted
    // as a slave candidate.
    if (isInAvailableList(text)) {
        QMessageBox::warning(this, tr("Milvor2"), tr("IP address is already as a Cascaded System slave available"),
                             QMessageBox::Ok);
        return;
    }
    if (!checkSlaveCandidate(text)) {
        QMessageBox::warning(this, tr("Milvor2"), tr("IP address is not available as a Cascaded System slave"),
                             QMessageBox::Ok);
        return;
    }
    char reply[200] = {0};
    const QByteArray address = text.toLatin1();
    // Asks the master to add the controller to its scan result; a failure is only reported.
    // Restarting the timer then reads the list again so the new entry appears.
    if (commandManager->sendCommand(reply, "milvor2 cascade add_scanned_slave %s", address.constData()) != 0)
        reportEvent(QStringLiteral("Error: Unable to add Cascaded System slave %1").arg(text));
    changed = true;
    availableListTimer.start(100);
}

// --- closing ---------------------------------------------------------------------

void CascadedSettingsDlg::removeDeselectedSlaves()
{
    // Each connected slave no longer in the Selected table is disconnected; failures are reported
    // per slave and the loop goes on.
    for (const SlaveEntry *slave : qAsConst(connectedSlaves)) {
        if (isSelected(slave->ip))
            continue;
        char reply[200] = {0};
        const QByteArray address = slave->ip.toLatin1();
        commandManager->prepareNextCommand(false, 20000, false);
        if (commandManager->sendCommand(reply, "milvor2 cascade sub_slave %s", address.constData()) != 0)
            reportEvent(QStringLiteral("Error: Unable to disconnect Cascaded System slave"));
        else if (std::strcmp(reply, "milvor2 ok") != 0)
            reportEvent(QStringLiteral("Error: Unable to disconnect the Cascaded System slave"));
    }
}

// Connects each Selected row that the master does not yet list as a connected slave.
void CascadedSettingsDlg::addSelectedSlaves()
{
    for (int row = 0; row < tableWidget_selected->rowCount(); ++row) {
        const QString ip = cellText(tableWidget_selected, row, IpColumn);
        // Connected slaves are left alone; only rows chosen in this dialog are sent.
        if (isConnected(ip))
            continue;
        char reply[200] = {0};
        const QByteArray address = ip.toLatin1();
        // The master knows only what its scan found: a controller added by
        // hand is announced first.
        if (!checkBox_scanLan->isChecked() && !isInAvailableList(ip))
            commandManager->sendCommand(reply, "milvor2 cascade add_scanned_slave %s", address.constData());
        commandManager->prepareNextCommand(false, 20000, false);
        if (commandManager->sendCommand(reply, "milvor2 cascade add_slave %s", address.constData()) != 0)
            reportEvent(QStringLiteral("Error: Unable to connect Cascaded System slave"));
        else if (std::strcmp(reply, "milvor2 ok") != 0)
            reportEvent(QStringLiteral("Error: Unable to connect the Cascaded System slave"));
    }
}

void CascadedSettingsDlg::on_pushButton_ok_clicked()
{
    availableListTimer.stop();
    availabilityTimer.stop();
    // Without changes, OK only stops the timers and closes; the scan switch, written when toggled,
    // is kept.
    if (changed) {
        setCursor(Qt::WaitCursor);
        // Removals go first, then additions, then Wake-on-LAN, then a global hardware-changed
        // event.
        removeDeselectedSlaves();
        addSelectedSlaves();
        if (checkBox_wol->isChecked()) {
            // Written whenever OK commits, whether or not this box changed.
            if (commandManager->setParameter("cascade wol_slaves yes") != 0)
                reportEvent(QStringLiteral("Error: Unable set WOL to Cascaded System slaves"));
        } else if (commandManager->setParameter("cascade wol_slaves no") != 0) {
            reportEvent(QStringLiteral("Error: Unable reset WOL to Cascaded System slaves"));
        }
        commandManager->sendMessage(BusTarget::GlobalEvent, BusSender::Milvor2, BusType::HardwareChanged,
                                    BusText::NewHardware);
        setCursor(Qt::ArrowCursor);
    }
    accept();
}

void CascadedSettingsDlg::on_pushButton_cancel_clicked()
{
    reject();
}

void CascadedSettingsDlg::reject()
{
    availableListTimer.stop();
    availabilityTimer.stop();
    // Cancel and Escape both end here. A scan switch changed in this dialog is set back; a failure
    // is only reported.
    if (scanLanAtOpen != scanLanCurrent)
        writeScanLan(scanLanAtOpen);
    done(QDialog::Rejected);
}

#include "moc_cascadedsettingsdlg.cpp"
