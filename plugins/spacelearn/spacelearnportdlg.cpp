/*
 * Copies the active configuration's room calibration, camera by camera, to other configurations.
 * update_and_exec shows the active configuration's description, lists the other configurations and
 * reads and keeps each camera's calibration reply. Without a complete calibration the transfer
 * controls are disabled and a red message is shown. Apply records the active configuration,
 * switches the controller to each checked configuration in turn, replays the kept replies there,
 * and then switches back. The apply button is enabled only while at least one row is checked, and
 * is re-evaluated after clicks in the select column.
 */
#include "spacelearnportdlg.h"

#include "controllercount.h"
#include "busnames.h"
#include "iomanager.h"
#include "spacelearnreplies.h"
#include "ui_spacelearnportdlg.h"

#include <QApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QResizeEvent>
#include <QTableWidgetItem>

#include <cstring>

namespace {

// Height of one configuration row in pixels.
const int PortRowHeight = 20;

QString cameraName(int camera)
{
    // Camera names for error texts: 1 gives "c01", 12 gives "c12".
    return QStringLiteral("c%1").arg(camera, 2, 10, QLatin1Char('0'));
}

}

SpacelearnPortDlg::SpacelearnPortDlg(QWidget *parent, IOManager *io)
    : QDialog(parent), ui(new Ui::SpacelearnPortDlgClass), m_io(io)
{
    ui->setupUi(this);
    QTableWidget *table = ui->tableWidget_configs;
    table->setColumnCount(5);
    table->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Description"), QStringLiteral("Owner"),
                                      QStringLiteral("Locked"), QStringLiteral("Select")});
    // The hidden ID column holds the key used to switch configurations and to find a description
    // after a transfer.
    table->setColumnHidden(ColumnId, true);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(PortRowHeight);
    table->horizontalHeader()->setSectionsClickable(false);
    table->horizontalHeader()->setStretchLastSection(true);
}

SpacelearnPortDlg::~SpacelearnPortDlg()
{
    delete ui;
}

void SpacelearnPortDlg::report(const char *text)
{
    m_io->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary, text);
}

int SpacelearnPortDlg::update_and_exec()
{
    // The active id only gates the description: the description is shown when both reads succeed.
    char value[IOManager::TextSize] = "";
    if (m_io->getString(value, "config active_config") == 0) {
        char desc[IOManager::TextSize] = "";
        if (m_io->getString(desc, "config desc") == 0)
            ui->lineEdit_activeConfig->setText(Spacelearn::withoutDoubleQuotes(desc));
    }
    fill_config_table();
    // The table is filled before the calibration is read, so rows are listed even when the
    // transfer is disabled.
    if (read_room_calibration()) {
        ui->label_activeConfig->setEnabled(true);
        ui->label_applySpacelearn->setEnabled(true);
        ui->tableWidget_configs->setEnabled(true);
        ui->pushButton_apply->setEnabled(true);
        ui->label_error->hide();
    } else {
        set_transfer_enabled(false);
    }
    // Every row starts unchecked, so apply is disabled at first even after the enabling branch
    // above.
    update_apply_button();
    return exec();
}

void SpacelearnPortDlg::fill_config_table()
{
    int count = 0;
    // A failed count gives no rows, but the active id is still read below.
    if (getCount(m_io, &count, CountLimit::Configurations, "config number_of_configs") != 0)
        count = 0;
    QTableWidget *table = ui->tableWidget_configs;
    // The table is emptied on each opening so that rows do not pile up.
    table->setRowCount(0);

    char active[IOManager::TextSize] = "";
    // Without the active id no rows are listed, since the active configuration could not be told
    // apart from the others.
    if (m_io->getString(active, "config active_config") != 0) {
        report("Error: Cannot retrieve ID of active configuration");
        return;
    }
    for (int k = 1; k <= count; ++k) {
        char id[IOManager::TextSize] = "";
        // Ids that cannot be read are skipped, and so is the active configuration itself.
        if (m_io->getString(id, "config config t%02d", k) != 0 || std::strcmp(id, active) == 0)
            continue;
        char desc[IOManager::TextSize] = "unknown";
        if (m_io->getString(desc, "config desc_of_config %s", id) != 0)
            std::strcpy(desc, "unknown");
        char owner[IOManager::TextSize] = "";
        if (m_io->getString(owner, "config owner_of_config %s", id) != 0)
            owner[0] = '\0';
        char password[IOManager::TextSize] = "";
        if (m_io->getString(password, "config config_has_password %s", id) != 0)
            std::strcpy(password, "unknown");

        const QString locked = Spacelearn::withoutDoubleQuotes(password);
        const int row = table->rowCount();
        table->insertRow(row);
        table->setItem(row, ColumnId, new QTableWidgetItem(QString::fromLatin1(id)));
        table->setItem(row, ColumnDescription, new QTableWidgetItem(Spacelearn::withoutDoubleQuotes(desc)));
        table->setItem(row, ColumnOwner, new QTableWidgetItem(Spacelearn::withoutDoubleQuotes(owner)));
        table->setItem(row, ColumnLocked, new QTableWidgetItem(locked));
        QTableWidgetItem *select = new QTableWidgetItem;
        // Only a configuration known to be without password can be chosen.
        select->setFlags(locked == QLatin1String("no") ? Qt::ItemIsUserCheckable | Qt::ItemIsEnabled
                                                       : Qt::ItemIsUserCheckable);
        select->setCheckState(Qt::Unchecked);
        table->setItem(row, ColumnSelect, select);
    }
    // Rows are sorted by description once all are inserted; the hidden ID travels with each row.
    table->sortItems(ColumnDescription, Qt::AscendingOrder);
    sizeColumns();
}

void SpacelearnPortDlg::sizeColumns()
{
    QTableWidget *table = ui->tableWidget_configs;
    // The four visible columns share the table width equally; an 800 px table gives 199 px each.
    // The hidden ID column is not sized.
    for (int c = ColumnDescription; c <= ColumnSelect; ++c)
        table->setColumnWidth(c, table->width() / 4 - 1);
}

void SpacelearnPortDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Columns are re-sized after the base class has handled the event, so width() is already the
    // new one.
    sizeColumns();
}

bool SpacelearnPortDlg::read_room_calibration()
{
    // The list is cleared first, so lines from an earlier opening never mix with these.
    m_calibrationLines.clear();
    int n = 0;
    if (getCount(m_io, &n, CountLimit::Cameras, "camera number_of_cameras") != 0) {
        report("Error: Unable to get number of cameras");
        return false;
    }
    for (int i = 1; i <= n; ++i) {
        char reply[IOManager::TextSize] = "";
        // Only the reply of this camera's setting can be sent back as its
        // command; an error reply or another camera's value is no such reply.
        if (m_io->sendCommand(reply, "milvor2 get tracking room c%02d", i) != 0
            || !Spacelearn::isRoomCalibrationOf(reply, i)) {
            report(("Error: Unable to get calibration of camera " + cameraName(i)).toLatin1().constData());
            return false;
        }
        // An uncalibrated camera ends the read without a message; the false result disables the
        // transfer.
        if (Spacelearn::isUncalibrated(reply))
            return false;
        // The reply is kept as it came, and transfer_to later sends it as a command.
        m_calibrationLines.append(QByteArray(reply));
    }
    return true;
}

void SpacelearnPortDlg::set_transfer_enabled(bool enabled)
{
    ui->label_activeConfig->setEnabled(enabled);
    ui->label_applySpacelearn->setEnabled(enabled);
    ui->tableWidget_configs->setEnabled(enabled);
    ui->pushButton_apply->setEnabled(enabled);
    if (enabled) {
        ui->label_error->hide();
    } else {
        ui->label_error->setText(tr("<b><font color=red>Active configuration has no valid room calibration!</font></b>"));
        ui->label_error->show();
    }
}

bool SpacelearnPortDlg::anySelected() const
{
    const QTableWidget *table = ui->tableWidget_configs;
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, ColumnSelect)->checkState() == Qt::Checked)
            return true;
    return false;
}

void SpacelearnPortDlg::update_apply_button()
{
    ui->pushButton_apply->setEnabled(anySelected());
}

void SpacelearnPortDlg::on_tableWidget_configs_cellClicked(int row, int column)
{
    // Only clicks in the select column can change a check state.
    if (column == ColumnSelect)
        update_apply_button();
}

void SpacelearnPortDlg::on_pushButton_apply_clicked()
{
    // The selection is checked again before acting on it.
    if (!anySelected()) {
        QMessageBox::warning(this, QStringLiteral("Warning"), QStringLiteral("No configuration selected!"),
                             QMessageBox::Ok);
        return;
    }
    QMessageBox question(QMessageBox::Question, QStringLiteral("Transfer room calibration"),
                         QStringLiteral("Change room calibration of the selected configurations?"),
                         QMessageBox::Ok | QMessageBox::Cancel);
    question.setInformativeText(QStringLiteral("This procedure cannot be reverted!"));
    // Cancel is the default, so pressing Enter does not start the irreversible transfer.
    question.setDefaultButton(QMessageBox::Cancel);
    if (question.exec() != QMessageBox::Ok)
        return;

    char back[IOManager::TextSize] = "";
    // The active configuration is recorded before any switch so it can be restored after the loop;
    // if it cannot be read, nothing is transferred.
    if (m_io->getString(back, "config active_config") != 0) {
        report("Error 2: Cannot retrieve ID of active configuration");
        return;
    }

    // There is no return between here and the restore below, so the wait cursor is always removed.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool errors = false;
    QStringList transferred;
    const QTableWidget *table = ui->tableWidget_configs;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, ColumnSelect)->checkState() != Qt::Checked)
            continue;
        const QString id = table->item(row, ColumnId)->text();
        // A failed configuration does not stop the remaining checked rows.
        if (transfer_to(id.toLatin1()))
            transferred << description_of(id);
        else
            errors = true;
    }
    // Switching back is tried even after failures; if it fails, the result counts as an error.
    if (m_io->setParameter("config active_config %s", back) != 0) {
        report("Error: Cannot change back to active configuration");
        errors = true;
    }
    QApplication::restoreOverrideCursor();

    // Checks are cleared only on full success; after any error they stay as they were.
    if (!errors) {
        clear_selection();
        // Each description goes on its own tab-indented line after a dash.
        QString text = QStringLiteral("Room calibration successfully transferred to the following configuration(s):\n\t");
        for (const QString &description : qAsConst(transferred))
            text += QStringLiteral("- ") + description + QStringLiteral("\n\t");
        QMessageBox::information(this, QStringLiteral("Success"), text, QMessageBox::Ok);
    } else {
        QMessageBox::critical(this, QStringLiteral("Error"),
                              QStringLiteral("Error(s) occoured during transferring the room calibration.\n\n"
                                             "Please check your active configuration."),
                              QMessageBox::Ok);
    }
}

bool SpacelearnPortDlg::transfer_to(const QByteArray &id)
{
    // Makes the target configuration active; every later command in this method applies to it.
    if (m_io->setParameter("config active_config %s", id.constData()) != 0) {
        report("Error: Cannot change back to active configuration");
        return false;
    }
    int n = 0;
    if (getCount(m_io, &n, CountLimit::Cameras, "camera number_of_cameras") != 0) {
        report("Error 3: Unable to get number of cameras");
        return false;
    }
    // Replies are only replayed onto the same number of cameras. For example, 4 stored replies
    // against 6 cameras refuses with a box before any camera is changed.
    if (n != m_calibrationLines.size()) {
        QMessageBox::critical(this, QStringLiteral("Error"),
                              QStringLiteral("Number of cameras has changed.\nUnable to transfer the roomcalibration"),
                              QMessageBox::Ok);
        return false;
    }
    for (int i = 0; i < m_calibrationLines.size(); ++i) {
        char reply[IOManager::TextSize] = "";
        // The stored reply is data: never a format.
        if (m_io->sendCommand(reply, "%s", m_calibrationLines.at(i).constData()) != 0) {
            report(("Error: Unable to set calibration of camera " + cameraName(i + 1)).toLatin1().constData());
            return false;
        }
        // Any reply other than exactly "milvor2 ok" stops this configuration without a message;
        // cameras already sent stay changed.
        if (std::strcmp(reply, "milvor2 ok") != 0)
            return false;
    }
    return true;
}

QString SpacelearnPortDlg::description_of(const QString &id) const
{
    const QTableWidget *table = ui->tableWidget_configs;
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, ColumnId)->text() == id)
            return table->item(row, ColumnDescription)->text();
    // Falls back to the id itself when no row holds it.
    return id;
}

void SpacelearnPortDlg::clear_selection()
{
    QTableWidget *table = ui->tableWidget_configs;
    for (int row = 0; row < table->rowCount(); ++row)
        table->item(row, ColumnSelect)->setCheckState(Qt::Unchecked);
    update_apply_button();
}

void SpacelearnPortDlg::on_pushButton_exit_clicked()
{
    // Exit ends the dialog with result 1.
    done(1);
}

#include "moc_spacelearnportdlg.cpp"
