/*
 * Runs the load side of configuration backup. execLoad asks for a file and lets
 * FullBackup::validateFile sort it into one of two kinds. A full backup is restored by
 * restoreBackup after a chain of confirmations. A configuration export is uploaded to the
 * controller through IOManager, the controller's list of importable items is read back and shown
 * in the table, and the rows selected when Load is pressed go to importConfigurations. Lock checks
 * use the list from setConfigurations, so that call belongs before execLoad; without it nothing
 * counts as locked.
 */
#include "configloaddlg.h"

#include "controllercount.h"

#include "backendversions.h"
#include "busnames.h"
#include "configfiledialogs.h"
#include "controllerfiletransfer.h"
#include "fullbackup.h"
#include "iomanager.h"
#include "ui_configloaddlg.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QResizeEvent>
#include <QScrollBar>

namespace {

// The texts are translated in the context of the dialog's form.
QString loadFormText(const char *text)
{
    return QCoreApplication::translate("ConfigLoadDlgClass", text);
}

// The wait cursor for the life of the object, so that no return path
// leaves it on.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { release(); }
    // Can be called early, before a message box, so the box shows the normal cursor. m_on then
    // makes the destructor do nothing, since each restoreOverrideCursor pops one entry off Qt's
    // override stack and a second call would remove a cursor set elsewhere.
    void release()
    {
        if (m_on)
            QApplication::restoreOverrideCursor();
        m_on = false;
    }

private:
    bool m_on = true;
};

}

ConfigLoadDlg::ConfigLoadDlg(IOManager *io, BackendVersions *versions, QWidget *parent)
    : QDialog(parent), ui(new Ui::ConfigLoadDlgClass), m_parent(parent), m_io(io), m_versions(versions),
      m_lastFolder(QDir::homePath())
{
    ui->setupUi(this);
    setupTable();
    // Escape and the window's close button end the dialog through reject; this routes that signal
    // to the exit slot, which calls accept.
    connect(this, &QDialog::rejected, this, &ConfigLoadDlg::on_pushButton_exit_clicked);
}

ConfigLoadDlg::~ConfigLoadDlg() = default;

void ConfigLoadDlg::setupTable()
{
    QTableWidget *table = ui->tableWidget;
    table->setColumnCount(4);
    table->setHorizontalHeaderLabels({QStringLiteral("Description"), QStringLiteral("Owner"), QStringLiteral("ID"),
                                      QStringLiteral("Status")});
    table->setRowCount(0);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->setDefaultSectionSize(20);
    table->horizontalHeader()->setSectionsClickable(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // MultiSelection makes a plain click toggle one row without Ctrl, which suits unticking rows
    // after the select-all that execLoad starts with.
    table->setSelectionMode(QAbstractItemView::MultiSelection);
}

void ConfigLoadDlg::setConfigurations(const ConfigurationList &configurations)
{
    m_controllerConfigurations = configurations;
}

void ConfigLoadDlg::report(const char *text)
{
    m_io->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary, text);
}

int ConfigLoadDlg::execLoad()
{
    const QString path = ConfigFileDialogs::getOpenFileName(m_parent, loadFormText("Load Configurations"), m_lastFolder,
                                                            loadFormText("Configuration file (*.dat *.xml *.*)"));
    // A cancelled file dialog returns 1, the same value as a failed upload, so callers cannot tell
    // the two apart.
    if (path.isEmpty())
        return 1;
    m_lastFolder = QFileInfo(path).absolutePath();

    const int kind = validateBackupFile(path);
    if (kind < 0) {
        report("Error: Unable to validate backup or configuration file");
        return kind;
    }
    // Only 1 selects the backup path; any other non-negative value goes on as a configuration
    // export.
    if (kind == 1)
        return restoreBackup(path);

    ui->lineEdit_path->setText(path);
    m_io->setParameter("system upload cancel");
    if (ControllerFileTransfer(m_io).uploadFile(path) != 0) {
        report("Error: Unable to load configurations");
        return 1;
    }
    char value[IOManager::TextSize];
    if (m_io->getString(value, "system import available") != 0) {
        report("Error: Unable to get loaded configurations");
        return 1;
    }
    // The reply must start with a count and the word config. "3 config" gives count 3, while
    // "config" alone, "3 image" or a count outside CountLimit::Ids is refused. A first word that
    // is not a number reads as 0, and whether that passes rests on countInRange.
    const QStringList words = QString::fromLatin1(value).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const int count = words.isEmpty() ? 0 : words.at(0).toInt();
    if (words.size() < 2 || words.at(1) != QLatin1String("config")
        || !countInRange(count, CountLimit::Ids)) {
        report("Error: Configuration file can not be recognized");
        return 1;
    }
    m_importList.clear();
    // Items are numbered from 1 and asked for with two digits, so i = 1 asks for i01 and i = 12
    // for i12.
    for (int i = 1; i <= count; ++i) {
        // An item that cannot be read is left out, not filled from an
        // earlier reply.
        if (m_io->getString(value, "system import item i%02d", i) != 0)
            continue;
        const ConfigurationListEntry entry = parseImportItem(QString::fromLatin1(value));
        // The entry whose id equals BaseConfigurationItem is never offered for import.
        if (entry.id != QLatin1String(BaseConfigurationItem))
            m_importList.append(entry);
    }
    fillImportTable();
    ui->tableWidget->selectAll();
    ui->tableWidget->setFocus();
    // The table starts fully selected, and on this path exec's result is execLoad's return value.
    return exec();
}

int ConfigLoadDlg::validateBackupFile(const QString &path)
{
    // Negative means the file could not be checked against the schema. The box appears here,
    // execLoad adds the bus report, and both pass the same value on.
    const int valid = FullBackup::validateFile(path);
    if (valid < 0)
        QMessageBox::critical(this, QStringLiteral("Development error"), QStringLiteral("XMLSchema is invalid!"));
    return valid;
}

int ConfigLoadDlg::restoreBackup(const QString &path)
{
    // Any locked entry in the list from setConfigurations refuses the restore before the file is
    // even read; an empty list locks nothing.
    if (!noConfigurationLocked()) {
        QMessageBox::information(
            this, QStringLiteral("Cannot load backup"),
            QStringLiteral("Cannot load backup from file '%1' !\n One or more Configurations are locked.").arg(path));
        return 1;
    }
    WaitCursor cursor;
    FullBackup backup(m_io, m_versions);
    // Values that would not make a sound command refuse the file like an
    // unreadable one, before anything is asked or sent.
    if (!backup.readFromFile(path) || !backup.checkValues()) {
        // The cursor goes back before the box, or the error would show under a wait cursor.
        cursor.release();
        QMessageBox::critical(this, QStringLiteral("Error reading backup file"),
                              QStringLiteral("Cannot read '%1' !").arg(path));
        return 1;
    }
    cursor.release();
    // The default button is No, so Enter or Escape ends with 2 and nothing restored.
    if (QMessageBox::warning(this, QStringLiteral("Confirmation"),
                             QStringLiteral("Restoring this backup overwrites all settings and already existing "
                                            "configurations of the LUMACAM Controller.\n\nAny previous settings "
                                            "will get lost!\n\nProceed?"),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return 2;
    // Compatibility is checked only after the user has agreed, so an incompatible file still gets
    // its first question.
    if (!backup.isCompatible()) {
        QMessageBox::critical(this, QStringLiteral("Invalid backup file"),
                              QStringLiteral("Unable to restore this backup from file %1\nto current MOX !").arg(path));
        return 3;
    }
    // Only an explicit Yes restores hostname and ip settings; No or closing the box restores the
    // rest without them.
    const bool withNetwork =
        QMessageBox::question(this, QStringLiteral("Confirmation"),
                              QStringLiteral("Hostname and ip settings can be restored. After reboot the LUMACAM "
                                             "Controller might not be reachable via network due to wrong network "
                                             "settings.\n\nRestore?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
    // A second guard for the restore itself; the first is already released, so its destructor does
    // nothing.
    WaitCursor restoring;
    const bool restored = backup.restoreToController(withNetwork);
    restoring.release();
    if (restored) {
        QMessageBox::information(this, QStringLiteral("Success"), QStringLiteral("Backup restored!"));
        return 0;
    }
    QMessageBox::critical(this, QStringLiteral("Invalid backup file"),
                          QStringLiteral("Error while restoring backup from file %1!").arg(path));
    return 4;
}

void ConfigLoadDlg::fillImportTable()
{
    QTableWidget *table = ui->tableWidget;
    table->clearContents();
    // Rows follow m_importList in order, which on_pushButton_load_clicked relies on when it maps
    // rows back to ids.
    table->setRowCount(m_importList.size());
    bool anyLocked = false;
    for (int row = 0; row < m_importList.size(); ++row) {
        const ConfigurationListEntry &entry = m_importList.at(row);
        const bool locked = isConfigurationLocked(entry.id);
        anyLocked = anyLocked || locked;
        const QStringList texts{entry.description, entry.owner, entry.id,
                                locked ? QStringLiteral("locked") : QString()};
        for (int column = 0; column < texts.size(); ++column) {
            auto *item = new QTableWidgetItem(texts.at(column));
            // With no flags the cells are greyed out and cannot be selected, so select all leaves
            // locked rows out.
            if (locked)
                item->setFlags(Qt::NoItemFlags);
            table->setItem(row, column, item);
        }
    }
    // The status column shows only when at least one row says locked.
    table->setColumnHidden(3, !anyLocked);
    fitColumnsToTexts(table);
    table->setFocus();
}

bool ConfigLoadDlg::isConfigurationLocked(const QString &id) const
{
    // A match needs both the id and the lock flag. Ids missing from the controller list are never
    // locked, and with duplicate ids any locked one counts.
    for (const ConfigurationListEntry &entry : m_controllerConfigurations) {
        if (entry.id == id && entry.locked)
            return true;
    }
    return false;
}

bool ConfigLoadDlg::noConfigurationLocked() const
{
    // True for an empty list.
    for (const ConfigurationListEntry &entry : m_controllerConfigurations) {
        if (entry.locked)
            return false;
    }
    return true;
}

void ConfigLoadDlg::on_tableWidget_itemSelectionChanged()
{
    updateSelectionButtons(ui->tableWidget, ui->pushButton_selectAll, ui->pushButton_clearSelection,
                           ui->pushButton_load);
}

void ConfigLoadDlg::on_pushButton_selectAll_clicked()
{
    ui->tableWidget->selectAll();
    ui->tableWidget->setFocus();
}

void ConfigLoadDlg::on_pushButton_clearSelection_clicked()
{
    ui->tableWidget->clearSelection();
}

void ConfigLoadDlg::on_pushButton_exit_clicked()
{
    accept();
}

void ConfigLoadDlg::on_pushButton_load_clicked()
{
    QStringList ids;
    for (int row = 0; row < m_importList.size(); ++row) {
        QTableWidgetItem *item = ui->tableWidget->item(row, 0);
        // Row and list index agree because fillImportTable filled them in order and the headers
        // cannot be clicked to sort; column 0 stands for the whole row.
        if (item && item->isSelected())
            ids << m_importList.at(row).id;
    }
    importConfigurations(ids);
    // The dialog closes after the import whatever its outcome; importConfigurations has already
    // shown the result.
    accept();
}

QStringList ConfigLoadDlg::prepareImport(const QStringList &ids) const
{
    QStringList kept;
    for (const QString &id : ids) {
        // Keeps the selected order and drops ids locked on the controller.
        if (!isConfigurationLocked(id))
            kept << id;
    }
    return kept;
}

void ConfigLoadDlg::importConfigurations(const QStringList &ids)
{
    WaitCursor cursor;
    const QStringList list = prepareImport(ids);
    if (list.isEmpty()) {
        cursor.release();
        // Nothing was left after the lock filter, so no command is sent and no change event goes
        // out.
        QMessageBox::information(this, loadFormText("Load Configurations"), loadFormText("No configuration is loaded."));
        return;
    }
    // A copy taken once: whether an id is deleted first depends on the list from
    // setConfigurations, not on what earlier imports in this loop created.
    const ConfigurationList existing = m_controllerConfigurations;
    bool failed = false;
    char reply[IOManager::TextSize];
    for (const QString &id : list) {
        const QByteArray latin = id.toLatin1();
        // Deleted only right before its own import: an import that fails
        // leaves the configurations after it as they were.
        for (const ConfigurationListEntry &entry : existing) {
            if (entry.id == id) {
                // The delete's reply is not checked; the import runs either way.
                m_io->sendCommand(reply, "milvor2 config delete_config %s", latin.constData());
                break;
            }
        }
        m_io->prepareNextCommand(false, 6000, false);
        // The first failing import stops the loop, and later ids are neither deleted nor imported.
        if (m_io->setParameter("system import config %s", latin.constData()) != 0) {
            failed = true;
            break;
        }
    }
    // Sent whether the loop finished or stopped, since earlier ids may already have been imported.
    m_io->sendMessage(BusTarget::GlobalEvent, BusSender::ConfigurationModule, BusType::Ordinary,
                      BusText::ActiveConfigurationChanged);
    cursor.release();
    // One message covers the whole list; a single failure reports the run as unsuccessful.
    QMessageBox::information(this, loadFormText("Load Configurations"),
                             failed ? loadFormText("Loading configuration unsuccessfully.") : loadFormText("Loading configuration successfully."));
}

void ConfigLoadDlg::resizeEvent(QResizeEvent *event)
{
    QTableWidget *table = ui->tableWidget;
    // Each column as wide as its title and texts; what the table has beyond
    // that goes to the columns in equal shares.
    QList<int> shown;
    int needed = 0;
    for (int column = 0; column < table->columnCount(); ++column) {
        if (!table->isColumnHidden(column)) {
            shown << column;
            needed += columnWidthForTexts(table, column);
        }
    }
    if (!shown.isEmpty()) {
        // The table spans the dialog inside its layout's margins.
        const QMargins margins = layout()->contentsMargins();
        // Room is the new dialog width less the layout's side margins, the table frame on both
        // sides and a vertical scroll bar's width, whether the bar shows or not. At 700 wide, with
        // margins of 9 and 9, a frame of 1 and a bar of 17, room is 663.
        const int room = event->size().width() - margins.left() - margins.right() - 2 * table->frameWidth()
                         - table->verticalScrollBar()->sizeHint().width();
        // With 400 needed over 3 shown columns, the spare 263 gives each column 87, and the 2 left
        // by integer division go unused. A room below what is needed gives share 0, so columns
        // never shrink below their texts.
        const int share = qMax(0, room - needed) / shown.size();
        for (int column : qAsConst(shown))
            table->setColumnWidth(column, columnWidthForTexts(table, column) + share);
    }
    QDialog::resizeEvent(event);
}

#include "moc_configloaddlg.cpp"
