/*
 * Builds the configurations dialog in code and fills its table from the controller with text
 * queries through IOManager. update_table rebuilds both the table and m_entries, and every handler
 * that can change the controller's list calls it afterwards. The table is sorted by description,
 * so handlers find a row's configuration through the hidden ID column and not through m_entries'
 * order. The current selection decides which buttons are enabled. The protocol version decides
 * whether the lock column and the backup and restore buttons exist. The backup and restore dialogs
 * get the latest m_entries before each run.
 */
#include "changeconfigurationdlg.h"

#include "controllercount.h"
#include "backendversions.h"
#include "configeditdlgs.h"
#include "configloaddlg.h"
#include "configsavedlg.h"
#include "configurationinput.h"
#include "configurationlistentry.h"
#include "exportconfiguration.h"
#include "exportsysteminformation.h"
#include "iomanager.h"
#include "newconfigurationdlg.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cstring>

namespace {

// The fixed 77x22 size lines the buttons up in every row. Auto-default is off, so a focused button
// does not take Enter away from the dialog's default button.
QPushButton *newTableButton(QWidget *parent, const char *name, const QString &text, const QString &help)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setWhatsThis(help);
    button->setFixedSize(77, 22);
    button->setAutoDefault(false);
    return button;
}

// A sunken horizontal line that separates the dialog's sections.
QFrame *newLine(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

}

// The icons live in a static library: its resources are not registered on
// their own. Outside any namespace, as the macro needs.
static void resourcesInit()
{
    Q_INIT_RESOURCE(configurations);
}

ChangeConfigurationDlg::ChangeConfigurationDlg(IOManager *io, BackendVersions *versions, QWidget *parent)
    : QDialog(parent), m_io(io), m_versions(versions)
{
    // buildForm must run first, because every step below uses the widgets it creates.
    buildForm();
    // Must run before the icons are loaded, or the ":/" paths would not resolve.
    resourcesInit();
    m_lockIcon = QIcon(QStringLiteral(":/lock.png"));
    m_unlockIcon = QIcon(QStringLiteral(":/unlock.png"));
    m_report = new ExportConfiguration(io, this, versions);
    m_backupDialog = new ConfigSaveDlg(io, versions, this);
    m_restoreDialog = new ConfigLoadDlg(io, versions, this);

    // Without versions, a default VersionTriple is compared. Backup needs protocol 1.11 and
    // locking needs 1.9, both ordered as VersionTriple compares them.
    const VersionTriple protocol = versions ? versions->protocolVersion : VersionTriple();
    m_backupSupported = protocol >= VersionTriple(1, 11, -1);
    m_lockSupported = protocol >= VersionTriple(1, 9, -1);
    widget_load_save->setEnabled(m_backupSupported);

    QStringList labels = {QStringLiteral("Description"), QStringLiteral("Owner"), QStringLiteral("ID")};
    // The Locked column exists only here, so LockedColumn (index 3) is valid only with
    // m_lockSupported. lockTextOfRow checks that flag before reading the column.
    if (m_lockSupported) {
        labels << QStringLiteral("Locked");
        pushButton_lock->show();
        setMinimumSize(500, 300);
    } else {
        pushButton_lock->hide();
    }
    tableWidget->setColumnCount(labels.size());
    tableWidget->setRowCount(0);
    tableWidget->setHorizontalHeaderLabels(labels);
    tableWidget->verticalHeader()->setDefaultSectionSize(20);
    tableWidget->verticalHeader()->hide();
    // The ID column is hidden but kept filled, because idOfRow reads each row's id from it after
    // sorting has reordered the rows.
    tableWidget->hideColumn(IdColumn);
    tableWidget->horizontalHeader()->setSectionsClickable(false);
    setStyleSheet(QStringLiteral("QHeaderView::section {color: black;border: none; }"));
    // A set minimum width overrides the layout's: never narrower than the
    // rows of texts and buttons need.
    setMinimumWidth(qMax(minimumWidth(), layout()->minimumSize().width()));
    resize(qMax(width(), minimumWidth()), height());
    // Contacts the controller while the dialog is being built; without contact the error box
    // appears at this point.
    update_table();
}

ChangeConfigurationDlg::~ChangeConfigurationDlg() = default;

void ChangeConfigurationDlg::buildForm()
{
    setObjectName(QStringLiteral("ConfigurationDialog"));
    setWindowTitle(tr("Configurations"));
    setWhatsThis(tr("Configuration dialog"));
    resize(500, 347);
    setMinimumWidth(500);
    setSizeGripEnabled(true);

    tableWidget = new QTableWidget(this);
    tableWidget->setObjectName(QStringLiteral("tableWidget"));
    tableWidget->setWhatsThis(tr("Available configurations"));
    tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    tableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableWidget->setShowGrid(true);
    tableWidget->setAlternatingRowColors(false);
    tableWidget->horizontalHeader()->setStretchLastSection(true);

    pushButton_delete = newTableButton(this, "pushButton_delete", tr("&Delete"), tr("Delete selected configuration"));
    pushButton_new = newTableButton(this, "pushButton_new", tr("&New"), tr("Create new configuration"));
    pushButton_edit = newTableButton(this, "pushButton_edit", tr("&Edit"), tr("Edit selected configuration"));
    pushButton_lock = newTableButton(this, "pushButton_lock", tr("Lo&ck"), tr("Lock/unlock the active configuration"));
    pushButton_apply = newTableButton(this, "pushButton_apply", tr("&Apply"), tr("Set selected configuration active"));
    pushButton_apply->setDefault(true);
    pushButton_exportSystem =
        newTableButton(this, "pushButton_exportSystem", tr("Ex&port"), tr("Export system information"));
    widget_load_save = new QWidget(this);
    widget_load_save->setObjectName(QStringLiteral("widget_load_save"));
    pushButton_save = newTableButton(widget_load_save, "pushButton_save", tr("&Backup"),
                                tr("Save configurations into .dat file"));
    pushButton_load = newTableButton(widget_load_save, "pushButton_load", tr("&Restore"),
                                tr("Load configurations from .dat file"));
    pushButton_exit = newTableButton(this, "pushButton_exit", tr("E&xit"), tr("Close dialog"));
    pushButton_exit->setAutoDefault(true);

    auto *actions = new QHBoxLayout;
    for (QPushButton *button : {pushButton_delete, pushButton_new, pushButton_edit, pushButton_lock})
        actions->addWidget(button);
    actions->addStretch();
    actions->addWidget(pushButton_apply);
    auto *exportRow = new QHBoxLayout;
    exportRow->addWidget(new QLabel(tr("export system information to a file"), this));
    exportRow->addStretch();
    exportRow->addWidget(pushButton_exportSystem);
    auto *backupRow = new QHBoxLayout(widget_load_save);
    backupRow->setContentsMargins(0, 0, 0, 0);
    backupRow->addWidget(new QLabel(tr("backup and restore of configurations"), widget_load_save));
    backupRow->addStretch();
    backupRow->addWidget(pushButton_save);
    backupRow->addWidget(pushButton_load);
    auto *exitRow = new QHBoxLayout;
    exitRow->addStretch();
    exitRow->addWidget(pushButton_exit);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tableWidget);
    layout->addWidget(newLine(this));
    layout->addLayout(actions);
    layout->addWidget(newLine(this));
    layout->addLayout(exportRow);
    layout->addWidget(newLine(this));
    layout->addWidget(widget_load_save);
    layout->addWidget(newLine(this));
    layout->addLayout(exitRow);

    setTabOrder(tableWidget, pushButton_delete);
    setTabOrder(pushButton_delete, pushButton_new);
    setTabOrder(pushButton_new, pushButton_edit);
    setTabOrder(pushButton_edit, pushButton_lock);
    setTabOrder(pushButton_lock, pushButton_apply);
    setTabOrder(pushButton_apply, pushButton_exportSystem);
    setTabOrder(pushButton_exportSystem, pushButton_save);
    setTabOrder(pushButton_save, pushButton_load);
    setTabOrder(pushButton_load, pushButton_exit);

    connect(pushButton_exit, &QPushButton::clicked, this, &QDialog::reject);
    QMetaObject::connectSlotsByName(this);
}

int ChangeConfigurationDlg::update_table()
{
    // Emptied before the count is read, so after a -1 return m_entries is empty even though the
    // table keeps its old rows.
    m_entries.clear();
    int count = 0;
    // A negative result means the controller gave no count; the table is not touched.
    if (getCount(m_io, &count, CountLimit::Configurations, "config number_of_configs") < 0) {
        QMessageBox::critical(this, tr("Command Error"), tr("no contact to Controller"), QMessageBox::Ok);
        return -1;
    }
    // A negative count becomes zero rows.
    count = qMax(count, 0);
    tableWidget->setRowCount(count);
    // Drops the old items but keeps the header labels.
    tableWidget->clearContents();

    // Each buffer is zero-filled, so it starts as an empty C string.
    char active[IOManager::TextSize] = {0};
    m_io->getString(active, "config active_config");
    m_activeId = QString::fromLatin1(active);

    // Configurations are numbered from 1 in the query as two digits. For example, i = 3 sends
    // "config config t03" and fills row 2. The id that comes back is then used in the owner,
    // description and password queries.
    for (int i = 1; i <= count; ++i) {
        const int row = i - 1;
        char id[IOManager::TextSize] = {0};
        char owner[IOManager::TextSize] = {0};
        char description[IOManager::TextSize] = {0};
        char hasPassword[IOManager::TextSize] = {0};
        m_io->getString(id, "config config t%02d", i);
        m_io->getString(owner, "config owner_of_config %s", id);
        m_io->getString(description, "config desc_of_config %s", id);
        m_io->getString(hasPassword, "config config_has_password %s", id);

        ConfigurationListEntry entry;
        entry.id = QString::fromLatin1(id);
        entry.description = ConfigurationInput::withoutQuotes(description);
        entry.owner = ConfigurationInput::withoutQuotes(owner);
        // A row counts as locked only with lock support and an answer of exactly "yes".
        entry.locked = m_lockSupported && std::strcmp(hasPassword, "yes") == 0;
        // Rows are filled in the controller's order; the sort after the loop reorders them, and
        // m_entries keeps the controller's order.
        tableWidget->setItem(row, DescriptionColumn, new QTableWidgetItem(entry.description));
        tableWidget->setItem(row, OwnerColumn, new QTableWidgetItem(entry.owner));
        tableWidget->setItem(row, IdColumn, new QTableWidgetItem(entry.id));
        if (m_lockSupported) {
            tableWidget->setItem(row, LockedColumn,
                                 entry.locked ? new QTableWidgetItem(m_lockIcon, tr("yes"))
                                              : new QTableWidgetItem(m_unlockIcon, tr("no")));
        }
        m_entries.append(entry);
        if (entry.id == m_activeId) {
            // Column 0 is the description, which every row has set. 75 is Qt 5's bold weight.
            QFont bold = tableWidget->item(row, 0)->font();
            bold.setWeight(75);
            for (int column = 0; column < tableWidget->columnCount(); ++column) {
                if (QTableWidgetItem *item = tableWidget->item(row, column))
                    item->setFont(bold);
            }
        }
    }
    tableWidget->horizontalHeader()->setStretchLastSection(true);
    tableWidget->clearSelection();
    tableWidget->setCurrentItem(nullptr);
    // From here on, a row number no longer matches the index into m_entries.
    tableWidget->sortItems(DescriptionColumn, Qt::AscendingOrder);
    // Wider, up to the screen, where a description needs it.
    fitColumnsToTexts(tableWidget);
    fitColumns();
    // The selection was just cleared, so these buttons stay off until
    // on_tableWidget_itemSelectionChanged sees a row.
    for (QPushButton *button : {pushButton_delete, pushButton_edit, pushButton_apply, pushButton_lock})
        button->setEnabled(false);
    pushButton_exit->setFocus();
    return 0;
}

// Selects the first row when there is only one row or no active id is known. Otherwise it selects
// the row whose hidden id equals the active id; if no row matches, nothing is selected.
void ChangeConfigurationDlg::select_active_row()
{
    const int rows = tableWidget->rowCount();
    if (rows == 0)
        return;
    if (rows == 1 || m_activeId.isEmpty()) {
        tableWidget->setCurrentCell(0, 0);
        return;
    }
    for (int row = 0; row < rows; ++row) {
        if (idOfRow(row) == m_activeId) {
            tableWidget->setCurrentCell(row, 0);
            return;
        }
    }
}

// Returns -1 without showing the dialog when the controller gives no count; otherwise it returns
// exec's result.
int ChangeConfigurationDlg::update_and_exec()
{
    if (update_table() == -1)
        return -1;
    select_active_row();
    tableWidget->setFocus();
    return exec();
}

void ChangeConfigurationDlg::unregisterReceiver()
{
    m_report->unregisterReceiver();
}

// Empty for a row that has no ID item.
QString ChangeConfigurationDlg::idOfRow(int row) const
{
    const QTableWidgetItem *item = tableWidget->item(row, IdColumn);
    return item ? item->text() : QString();
}

// The Locked cell's text, or empty when locking is unsupported, so callers comparing it with "yes"
// treat such rows as unlocked.
QString ChangeConfigurationDlg::lockTextOfRow(int row) const
{
    if (!m_lockSupported)
        return QString();
    const QTableWidgetItem *item = tableWidget->item(row, LockedColumn);
    return item ? item->text() : QString();
}

// Each selection sets the buttons for that row. Lock is enabled only on the active configuration.
// Delete is refused for "standard" and for locked rows. Apply is refused for the active row, and
// Edit for locked rows.
void ChangeConfigurationDlg::on_tableWidget_itemSelectionChanged()
{
    const int row = tableWidget->currentRow();
    if (row < 0)
        return;
    const QString id = idOfRow(row);
    const QString lockText = lockTextOfRow(row);
    const bool locked = lockText == QLatin1String("yes");
    if (m_lockSupported) {
        // on_pushButton_lock_clicked picks the lock or unlock dialog by comparing this text.
        if (locked)
            pushButton_lock->setText(tr("Unl&ock"));
        else if (lockText == QLatin1String("no"))
            pushButton_lock->setText(tr("L&ock"));
        pushButton_lock->setEnabled(id == m_activeId);
    }
    // The delete handler checks again, because the Delete key reaches it whatever this button's
    // state.
    pushButton_delete->setEnabled(id != QLatin1String("standard") && !locked);
    pushButton_apply->setEnabled(id != m_activeId);
    pushButton_edit->setEnabled(!locked);
}

// Keeps the row number and not the id. After a reload that row may hold another configuration, and
// a number past the new count selects nothing.
void ChangeConfigurationDlg::reloadAndSelect(int row)
{
    update_table();
    if (row < tableWidget->rowCount())
        tableWidget->setCurrentCell(row, 0);
}

void ChangeConfigurationDlg::on_pushButton_apply_clicked()
{
    const int row = tableWidget->currentRow();
    if (row < 0)
        return;
    // The id is sent as Latin-1 through %s, the same form it was read in.
    m_io->setParameter("config active_config %s", idOfRow(row).toLatin1().constData());
    ConfigurationInput::announceChange(m_io);
    reloadAndSelect(row);
}

void ChangeConfigurationDlg::on_pushButton_delete_clicked()
{
    const int row = tableWidget->currentRow();
    if (row < 0)
        return;
    const QString id = idOfRow(row);
    // Repeated here because the Delete key bypasses the disabled button. The name check here
    // ignores case.
    if (id.compare(QLatin1String("standard"), Qt::CaseInsensitive) == 0
        || (m_lockSupported && lockTextOfRow(row) == QLatin1String("yes")))
        return;
    const QString text = tr("You are about to delete the configuration '%1' owned by '%2'.")
                             .arg(tableWidget->item(row, DescriptionColumn)->text(),
                                  tableWidget->item(row, OwnerColumn)->text());
    // Cancel is the default button, so Enter alone never deletes.
    if (QMessageBox::warning(this, tr("Warning"), text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    char reply[IOManager::TextSize] = {0};
    // The reply is not examined; the reload that follows shows whether the configuration is gone.
    m_io->sendCommand(reply, "milvor2 config delete_config %s", id.toLatin1().constData());
    ConfigurationInput::announceChange(m_io);
    update_table();
}

// Opens a modal edit dialog for the row's id, then reloads and puts the cursor back on the same
// row number in the given column.
void ChangeConfigurationDlg::editRow(int row, int currentColumn)
{
    EditConfigDlg dialog(m_io, this);
    dialog.update_and_exec(idOfRow(row));
    update_table();
    if (row < tableWidget->rowCount())
        tableWidget->setCurrentCell(row, currentColumn);
}

void ChangeConfigurationDlg::on_pushButton_edit_clicked()
{
    const int row = tableWidget->currentRow();
    if (row >= 0)
        editRow(row, IdColumn);
}

void ChangeConfigurationDlg::on_tableWidget_cellDoubleClicked(int row, int column)
{
    if (row < 0 || column < 0)
        return;
    // A double-click on a locked row activates it instead of editing. The current cell is set
    // first because the apply handler reads currentRow.
    if (m_lockSupported && lockTextOfRow(row) == QLatin1String("yes")) {
        tableWidget->setCurrentCell(row, 0);
        on_pushButton_apply_clicked();
        return;
    }
    editRow(row, DescriptionColumn);
}

void ChangeConfigurationDlg::on_pushButton_lock_clicked()
{
    const int row = tableWidget->currentRow();
    if (!m_lockSupported || row < 0)
        return;
    const QString text = pushButton_lock->text();
    // Both sides go through tr, so the same translation that set the button text matches here.
    if (text == tr("L&ock")) {
        LockConfigDlg dialog(m_io, this);
        dialog.update_and_exec(idOfRow(row));
    } else if (text == tr("Unl&ock")) {
        UnlockConfigDlg dialog(m_io, this);
        dialog.update_and_exec(idOfRow(row));
    }
    reloadAndSelect(row);
}

void ChangeConfigurationDlg::on_pushButton_new_clicked()
{
    NewConfigurationDlg dialog(m_io, this);
    dialog.update_and_exec();
    update_table();
}

void ChangeConfigurationDlg::on_pushButton_load_clicked()
{
    // The restore dialog gets the list as of the last reload. Afterwards the active configuration
    // may differ, so the active row is selected again.
    m_restoreDialog->setConfigurations(m_entries);
    m_restoreDialog->execLoad();
    update_table();
    select_active_row();
}

void ChangeConfigurationDlg::on_pushButton_save_clicked()
{
    // Nothing on the controller's list is reloaded after a backup.
    m_backupDialog->setConfigurations(m_entries);
    m_backupDialog->execSave();
}

void ChangeConfigurationDlg::on_pushButton_exportSystem_clicked()
{
    // Uses the report writer this dialog owns, whose bus receiver unregisterReceiver removes at
    // shutdown.
    ExportSystemInformation dialog(this, m_io, m_report);
    dialog.update_and_exec();
}

void ChangeConfigurationDlg::keyPressEvent(QKeyEvent *event)
{
    // Delete goes to the delete handler, which makes its own checks. Every other key, Escape
    // included, goes to QDialog.
    if (event->key() == Qt::Key_Delete) {
        on_pushButton_delete_clicked();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ChangeConfigurationDlg::resizeEvent(QResizeEvent *event)
{
    // The base class handles the event first, so the table already has its new width when
    // fitColumns reads it.
    QDialog::resizeEvent(event);
    fitColumns();
}

// For example, with description, owner and locked shown there are 4 shares. If room is 450 and
// needed is 250, each share is 200 / 4 = 50 pixels: description gets 100 extra, owner and locked
// 50 each. When needed exceeds room, no extra width is given and the columns keep their text
// widths.
void ChangeConfigurationDlg::fitColumns()
{
    // Each column as wide as its title and texts; what the table has beyond
    // that goes to the columns, the description taking two shares.
    QList<int> shown;
    int needed = 0;
    int shares = 0;
    for (int column = 0; column < tableWidget->columnCount(); ++column) {
        if (tableWidget->isColumnHidden(column))
            continue;
        shown << column;
        needed += columnWidthForTexts(tableWidget, column);
        shares += column == DescriptionColumn ? 2 : 1;
    }
    if (shown.isEmpty())
        return;
    // The usable width leaves out both frame sides and, while it is shown, the vertical scroll
    // bar.
    const int room = tableWidget->width() - 2 * tableWidget->frameWidth()
                     - (tableWidget->verticalScrollBar()->isVisible() ? tableWidget->verticalScrollBar()->width() : 0);
    // Integer division: 203 spare pixels over 4 shares gives 50 each, and 3 pixels stay
    // unassigned.
    const int share = qMax(0, room - needed) / shares;
    for (int column : qAsConst(shown))
        tableWidget->setColumnWidth(column,
                                    columnWidthForTexts(tableWidget, column) + share * (column == DescriptionColumn ? 2 : 1));
}

#include "moc_changeconfigurationdlg.cpp"
