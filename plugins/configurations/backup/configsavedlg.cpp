/*
 * Runs the save side of configuration backup. execSave shows the list from setConfigurations as a
 * selectable table. On Save, the dialog either hands over to saveFullBackup when the all-settings
 * box is ticked or passes the selected ids to exportConfigurations. The export drives the
 * controller through IOManager step by step, collecting clone ids as it goes so that cleanUpClones
 * can delete them and reactivate the earlier active configuration on the way out. backupFileName,
 * exportDescription and exportPath are static and build their results from their arguments alone,
 * plus the home folder for backupFileName.
 */
#include "configsavedlg.h"

#include "backendversions.h"
#include "busnames.h"
#include "configfiledialogs.h"
#include "controllerfiletransfer.h"
#include "fullbackup.h"
#include "iomanager.h"
#include "ui_configsavedlg.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollBar>
#include <QThread>

#include <cstring>

namespace {

// The texts are translated in the context of the dialog's form.
QString saveFormText(const char *text)
{
    return QCoreApplication::translate("ConfigSaveDlgClass", text);
}

}

ConfigSaveDlg::ConfigSaveDlg(IOManager *io, BackendVersions *versions, QWidget *parent)
    : QDialog(parent), ui(new Ui::ConfigSaveDlgClass), m_io(io), m_versions(versions), m_lastFolder(QDir::homePath())
{
    ui->setupUi(this);
    ui->tableWidget_selectConfigs->setRowCount(0);
    ui->tableWidget_selectConfigs->horizontalHeader()->setSectionsClickable(false);
    // Escape and closing the window emit rejected; the exit slot turns that into accept.
    connect(this, &QDialog::rejected, this, &ConfigSaveDlg::on_pushButton_exit_clicked);
}

ConfigSaveDlg::~ConfigSaveDlg() = default;

void ConfigSaveDlg::setConfigurations(const ConfigurationList &configurations)
{
    m_controllerConfigurations = configurations;
}

void ConfigSaveDlg::report(const QString &text)
{
    // The text is sent as Latin-1, so characters outside that set do not reach the bus as written.
    m_io->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary, text.toLatin1().constData());
}

int ConfigSaveDlg::execSave()
{
    // Re-enabled on every run, since a ticked all-settings box may have disabled it.
    ui->widget_selectConfigs->setEnabled(true);
    setConfigurationsAvailable(fillConfigurationTable());
    ui->tableWidget_selectConfigs->setFocus();
    // Every configuration starts selected; focus is set both before and after the selection.
    ui->tableWidget_selectConfigs->selectAll();
    ui->tableWidget_selectConfigs->setFocus();
    return exec();
}

bool ConfigSaveDlg::fillConfigurationTable()
{
    QTableWidget *table = ui->tableWidget_selectConfigs;
    table->clearContents();
    table->setRowCount(m_controllerConfigurations.size());
    for (int row = 0; row < m_controllerConfigurations.size(); ++row) {
        const ConfigurationListEntry &entry = m_controllerConfigurations.at(row);
        table->setItem(row, 0, new QTableWidgetItem(entry.description));
        table->setItem(row, 1, new QTableWidgetItem(entry.owner));
        // Three columns are filled in the order of m_controllerConfigurations, which
        // on_pushButton_save_clicked relies on to map rows back to ids.
        table->setItem(row, 2, new QTableWidgetItem(entry.id));
    }
    // No column is made narrower than the header's default section size.
    fitColumnsToTexts(table, table->horizontalHeader()->defaultSectionSize());
    // False for an empty list, which setConfigurationsAvailable turns into the red notice.
    return !m_controllerConfigurations.isEmpty();
}

void ConfigSaveDlg::setConfigurationsAvailable(bool available)
{
    if (available) {
        ui->label_error->clear();
        ui->label_error->hide();
    } else {
        ui->label_error->setText(saveFormText("<b><font color=red>No configuration available!</font></b>"));
        ui->label_error->show();
    }
    // The all-settings box is not among these widgets, so it stays usable when the list is empty.
    for (QWidget *w : {static_cast<QWidget *>(ui->label_selectConfigs),
                       static_cast<QWidget *>(ui->tableWidget_selectConfigs),
                       static_cast<QWidget *>(ui->pushButton_selectAll),
                       static_cast<QWidget *>(ui->pushButton_clearSelection),
                       static_cast<QWidget *>(ui->pushButton_save)})
        w->setEnabled(available);
}

void ConfigSaveDlg::on_tableWidget_selectConfigs_itemSelectionChanged()
{
    updateSelectionButtons(ui->tableWidget_selectConfigs, ui->pushButton_selectAll, ui->pushButton_clearSelection,
                           ui->pushButton_save);
}

void ConfigSaveDlg::on_checkBox_allSettings_stateChanged(int state)
{
    // Ticking selects every row and locks the selection; unticking frees the selection but keeps
    // the rows selected.
    if (state == Qt::Checked) {
        ui->tableWidget_selectConfigs->selectAll();
        ui->widget_selectConfigs->setEnabled(false);
    } else {
        ui->widget_selectConfigs->setEnabled(true);
    }
}

void ConfigSaveDlg::on_pushButton_selectAll_clicked()
{
    ui->tableWidget_selectConfigs->selectAll();
    ui->tableWidget_selectConfigs->setFocus();
}

void ConfigSaveDlg::on_pushButton_clearSelection_clicked()
{
    ui->tableWidget_selectConfigs->clearSelection();
}

void ConfigSaveDlg::on_pushButton_exit_clicked()
{
    accept();
}

void ConfigSaveDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Each column as wide as its title and texts; what the table has beyond
    // that goes to the columns in equal shares.
    QTableWidget *table = ui->tableWidget_selectConfigs;
    // A table without columns would divide by zero below.
    if (table->columnCount() == 0)
        return;
    QList<int> widths;
    int needed = 0;
    for (int column = 0; column < table->columnCount(); ++column) {
        widths << columnWidthForTexts(table, column);
        needed += widths.last();
    }
    const QMargins margins = layout()->contentsMargins();
    const int room = event->size().width() - margins.left() - margins.right() - 2 * table->frameWidth()
                     - table->verticalScrollBar()->sizeHint().width();
    // The base handler has already run here. With room 663 and widths 120, 90 and 60 (270 needed),
    // the spare 393 gives each column 131; when room is below needed, the share is 0.
    const int share = qMax(0, room - needed) / table->columnCount();
    for (int column = 0; column < table->columnCount(); ++column)
        table->setColumnWidth(column, widths.at(column) + share);
}

void ConfigSaveDlg::on_pushButton_save_clicked()
{
    // The full backup ignores the table selection.
    if (ui->checkBox_allSettings->isChecked()) {
        saveFullBackup();
        return;
    }
    QTableWidget *table = ui->tableWidget_selectConfigs;
    // A click with nothing selected does nothing and shows no message.
    if (table->selectedItems().isEmpty())
        return;
    QStringList ids;
    for (int row = 0; row < m_controllerConfigurations.size(); ++row) {
        QTableWidgetItem *item = table->item(row, 0);
        if (item && item->isSelected())
            ids << m_controllerConfigurations.at(row).id;
    }
    if (ids.isEmpty())
        return;
    // Redraws the dialog now, before the export blocks in controller calls and modal boxes.
    repaint();
    exportConfigurations(ids);
    table->setFocus();
}

QString ConfigSaveDlg::backupFileName(const QString &model, const QString &serial, const QDateTime &time)
{
    QString safeSerial = serial;
    // Everything but letters, digits, underscore, dot and hyphen is dropped, so "AB 12/3" becomes
    // "AB123". A serial made only of dropped characters, or an empty one, becomes "unknown".
    safeSerial.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")));
    if (safeSerial.isEmpty())
        safeSerial = QStringLiteral("unknown");
    // The file is proposed in the home folder, not in m_lastFolder. The prefix depends only on
    // whether the model equals one fixed name, and the time goes down to the second.
    return QDir::homePath() + QDir::separator() + (model == QLatin1String("ZENTIQ") ? "ZENTIQ_" : "MOX_") + safeSerial
           + QStringLiteral("_backup_") + time.toString(QStringLiteral("yyyy-MM-dd_HHmmss")) + QStringLiteral(".xml");
}

void ConfigSaveDlg::saveFullBackup()
{
    char serial[IOManager::TextSize];
    if (m_io->getString(serial, "system controller_serial") != 0)
        serial[0] = '\0';
    const QString proposal =
        backupFileName(m_versions->model, QString::fromLatin1(serial), QDateTime::currentDateTime());
    const QString path = ConfigFileDialogs::getSaveFileName(this, saveFormText("Backup all settings"), proposal,
                                                            saveFormText("XML files (*.xml *.*)"));
    if (path.isEmpty())
        return;
    // The cursor is set by hand here, so each later path restores it itself.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FullBackup backup(m_io, m_versions);
    if (!backup.readFromController()) {
        QApplication::restoreOverrideCursor();
        QMessageBox::critical(this, QStringLiteral("Invalid backup"),
                              QStringLiteral("Error while receiving backup information!"));
        return;
    }
    const bool written = backup.writeToFile(path);
    QApplication::restoreOverrideCursor();
    if (!written)
        QMessageBox::critical(this, QStringLiteral("Invalid backup file"),
                              QStringLiteral("Error while saving backup to\nfile '%1'!").arg(path));
    else
        QMessageBox::information(this, QStringLiteral("Success"), QStringLiteral("Backup created!"));
}

QString ConfigSaveDlg::exportDescription(const QString &cloneDescription, const QDate &today)
{
    // Two, two and four digits at the very end, checked only as digits, so 11-22-3333 matches as
    // well.
    static const QRegularExpression trailingDate(QStringLiteral("\\d{2,2}-\\d{2,2}-\\d{4,4}$"));
    QString text = cloneDescription;
    text.remove(QLatin1Char('"'));
    // Only one leading "copy of " is removed, and only in that exact case.
    if (text.startsWith(QLatin1String("copy of ")))
        text.remove(0, 8);
    // "copy of Line A 11-22-3333" arrives here as "Line A 11-22-3333", becomes "Line A 00-00-0000"
    // and is cut to "Line A" before today's date is appended. Without the space, "Line11-22-3333"
    // keeps "Line00-00-0000" in front of the new date. A text that really ends in " 00-00-0000"
    // loses that too.
    text.replace(trailingDate, QStringLiteral("00-00-0000"));
    if (text.endsWith(QLatin1String(" 00-00-0000")))
        text.chop(11);
    return text + QLatin1Char(' ') + today.toString(QStringLiteral("dd-MM-yyyy"));
}

QString ConfigSaveDlg::exportPath(const QString &answer)
{
    QString path = answer.trimmed();
    // Surrounding spaces are trimmed first. "cfg.DAT" stays as it is, while "cfg" and "cfg.txt"
    // become "cfg.dat" and "cfg.txt.dat".
    if (!path.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive))
        path += QLatin1String(".dat");
    return path;
}

int ConfigSaveDlg::downloadFile(const QString &path)
{
    return ControllerFileTransfer(m_io).downloadFile(path);
}

void ConfigSaveDlg::cleanUpClones(const QStringList &clones, const QString &activeId)
{
    char reply[IOManager::TextSize];
    for (const QString &clone : clones) {
        // A delete counts only with a zero result and the exact ok reply. A failure is reported,
        // and the next clone is still tried.
        if (m_io->sendCommand(reply, "milvor2 config delete_config %s", clone.toLatin1().constData()) != 0
            || std::strcmp(reply, "milvor2 ok") != 0)
            report(QStringLiteral("Error save configuration: Cannot delete configuration %1.").arg(clone));
    }
    // The earlier active configuration is set again even after failed deletes.
    if (m_io->setParameter("config active_config %s", activeId.toLatin1().constData()) != 0)
        report(QStringLiteral("Error save configuration: Cannot set active configuration '%1'").arg(activeId));
}

void ConfigSaveDlg::exportConfigurations(const QStringList &ids)
{
    const QString answer = ConfigFileDialogs::getSaveFileName(this, saveFormText("Save configuration(s)"),
                                                              m_lastFolder + QStringLiteral("/configuration.dat"),
                                                              saveFormText("Configuration file (*.dat)"));
    if (answer.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString path = exportPath(answer);
    m_lastFolder = QFileInfo(path).absolutePath();

    QStringList clones;
    // When the active id cannot be read, "standard" is what cleanUpClones later makes active.
    QString activeId = QStringLiteral("standard");
    char value[IOManager::TextSize];
    if (m_io->getString(value, "config active_config") == 0)
        activeId = QString::fromLatin1(value);
    else
        report(QStringLiteral("Error save configuration: Cannot get active config"));

    // A failure here ends the export before any clone exists, so there is nothing to clean up.
    if (m_io->setParameter("system download cancel") != 0) {
        report(QStringLiteral("Error save configuration: Cannot send command (1) download. Download canceled"));
        QApplication::restoreOverrideCursor();
        return;
    }
    for (int k = 0; k < ids.size(); ++k) {
        QThread::yieldCurrentThread();
        // Two clones within one millisecond would get the same id.
        QString clone = configurationIdAt(QDateTime::currentDateTime());
        // Waits 1 ms and asks again until the id is new to this run.
        while (clones.contains(clone)) {
            QThread::msleep(1);
            clone = configurationIdAt(QDateTime::currentDateTime());
        }
        clones << clone;
        m_io->prepareNextCommand(false, 11000, true);
        const int cloned = m_io->sendCommand(value, "milvor2 config clone_config %s %s", clone.toLatin1().constData(),
                                             ids.at(k).toLatin1().constData());
        if (cloned != 0 || std::strcmp(value, "milvor2 ok") != 0) {
            // A clone the controller refused does not exist; without an
            // answer it may.
            if (cloned == 0)
                clones.removeLast();
            report(QStringLiteral("Error save configuration: Cannot clone configuration number %1").arg(k));
            continue;
        }
        // The description is read and set without an id, so both act on whichever configuration
        // the controller treats as current after the clone.
        if (m_io->getString(value, "config desc") != 0) {
            report(QStringLiteral("Error save configuration: Cannot get configuration description"));
            // This clone stays unprepared but is still in clones, so it is deleted at the end.
            continue;
        }
        const QString description = exportDescription(QString::fromLatin1(value), QDate::currentDate());
        if (m_io->setParameter("config desc \"%s\"", description.toLatin1().constData()) != 0) {
            report(QStringLiteral("Error save configuration: Cannot set configuration description"));
            continue;
        }
        m_io->prepareNextCommand(false, 11000, true);
        // Unlike the failures above, a failed prepare ends the whole export after deleting every
        // clone made so far.
        if (m_io->setParameter("system download prepare config %s", clone.toLatin1().constData()) != 0) {
            report(QStringLiteral("Error save configuration: Cannot prepare configuration for download. Export "
                                  "aborted."));
            cleanUpClones(clones, activeId);
            QApplication::restoreOverrideCursor();
            QMessageBox::critical(this, saveFormText("Save Configurations"),
                                  saveFormText("Cannot prepare configuration for download.\nExport aborted."));
            return;
        }
    }

    QString resultText;
    bool success = false;
    // Only the exact reply "yes" counts. A failed read or any other text ends with the "can not be
    // recognized" box and no file written.
    if (m_io->getString(value, "system download available") == 0 && std::strcmp(value, "yes") == 0) {
        // The new file goes to a free name first; the old one moves aside
        // only once the new one is complete.
        QString temporary = path + QStringLiteral(".part");
        // For "x.dat" the download tries "x.dat.part", then "x.dat.part1", "x.dat.part2" and so
        // on, skipping names that already exist.
        for (int n = 1; QFileInfo::exists(temporary); ++n)
            temporary = path + QStringLiteral(".part%1").arg(n);
        success = downloadFile(temporary) == 0;
        if (success) {
            if (QFileInfo::exists(path)) {
                QFile::remove(path + QStringLiteral(".bak"));
                // The results of removing the old ".bak" and of this move are not checked.
                QFile::rename(path, path + QStringLiteral(".bak"));
            }
            success = QFile::rename(temporary, path);
            // The temporary file is removed here; any earlier file has already been moved to
            // ".bak" by then.
            if (!success)
                QFile::remove(temporary);
        }
        resultText = success ? saveFormText("Configuration data successfully written to the file\n%1").arg(path)
                             : saveFormText("Configuration data written to the file %1 failed!\n").arg(path);
    } else {
        resultText = saveFormText("Configuration data can not be recognized.");
    }
    // Reached by every path that got past the download cancel, including a download that failed or
    // was never offered.
    cleanUpClones(clones, activeId);
    QApplication::restoreOverrideCursor();
    // success holds only when both the download and the final rename worked.
    if (success)
        QMessageBox::information(this, saveFormText("Save Configurations"), resultText);
    else
        QMessageBox::critical(this, saveFormText("Save Configurations"), resultText);
}

#include "moc_configsavedlg.cpp"
