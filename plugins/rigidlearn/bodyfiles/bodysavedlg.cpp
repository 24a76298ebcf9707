/*
 * Lists the controller's calibrated bodies and saves their calibration files. fillList() asks the
 * controller type by type for its bodies, keeps those reported calibrated, and appends each list
 * row together with its id in m_bodyIds, so row i and m_bodyIds[i] stay paired. Saving writes one
 * file through a save-file question, or many into a chosen folder, both through BodyFileDialogs.
 * Exit clears the list and the ids, so the next showBodies() starts empty.
 */
#include "bodysavedlg.h"
#include "controllercount.h"
#include "ui_bodysavedlg.h"

#include "bodycalfile.h"
#include "bodyfiledialogs.h"
#include "busnames.h"
#include "iomanager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QListWidgetItem>
#include <QMessageBox>

#include <algorithm>

BodySaveDlg::BodySaveDlg(QWidget *parent)
    : QDialog(parent), ui(new Ui::BodySaveDlgClass), m_lastDirectory(QDir::homePath())
{
    ui->setupUi(this);
    connect(this, &QDialog::rejected, this, &BodySaveDlg::on_pushButton_exit_clicked);
}

BodySaveDlg::~BodySaveDlg()
{
    delete ui;
}

void BodySaveDlg::report(const QString &text)
{
    m_io->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary, text.toLatin1().constData());
}

void BodySaveDlg::fillList()
{
    char text[IOManager::TextSize];
    int types = 0;
    // A failed count is treated as no types, leaving the list empty.
    if (getCount(m_io, &types, CountLimit::Numbered, "body number_of_types") != 0)
        types = 0;
    for (int t = 1; t <= types; ++t) {
        if (m_io->getString(text, "body type t%02d", t) != 0)
            continue;
        const QByteArray typeName(text);
        // A non-empty filter keeps only the type whose name equals it exactly.
        if (!m_typeFilter.isEmpty() && m_typeFilter != QString::fromLatin1(typeName))
            continue;
        QByteArray typeDesc;
        if (m_io->getString(text, "body type_desc %s", typeName.constData()) == 0)
            typeDesc = text;
        int bodies = 0;
        if (getCount(m_io, &bodies, CountLimit::Numbered, "body number_of_bodies %s", typeName.constData()) != 0)
            bodies = 0;
        // The controller quotes its display texts.
        const QString translated = QCoreApplication::translate("BodySaveDlg", typeDesc.constData());
        // Dropping the first and last characters turns a quoted '"Standard"' into 'Standard'; a
        // text shorter than two characters gives an empty prefix.
        const QString shown = translated.size() >= 2 ? translated.mid(1, translated.size() - 2) : QString();

        for (int j = 1; j <= bodies; ++j) {
            // The label is the type text plus a two-digit body number, e.g. 'Standard 03'; a
            // description turns it into 'Tool (Standard 03)'.
            QString label = shown + QStringLiteral(" %1").arg(j, 2, 10, QLatin1Char('0'));
            if (m_io->getString(text, "body desc %s b%2.2d", typeName.constData(), j) == 0) {
                QString desc = QString::fromLatin1(text);
                desc.remove(QLatin1Char('"'));
                if (!desc.isEmpty())
                    label = desc + QLatin1String(" (") + label + QLatin1Char(')');
            }
            const QString id = QStringLiteral("%1 b%2").arg(QString::fromLatin1(typeName)).arg(j, 2, 10, QLatin1Char('0'));
            const QByteArray idText = id.toLatin1();
            // A body whose calibrated answer is not exactly yes, or whose query fails, gets
            // neither a row nor an id, which keeps rows and ids aligned.
            if (m_io->getString(text, "body calibrated %s", idText.constData()) != 0 || qstrcmp(text, "yes") != 0)
                continue;
            QListWidgetItem *item = new QListWidgetItem(label, ui->listWidget);
            m_bodyIds.append(id);
            // Every body whose label equals the one from setSelectedLabel() opens selected, and
            // the last such body becomes current.
            if (label == m_selectedLabel) {
                item->setSelected(true);
                ui->listWidget->setCurrentItem(item);
            }
        }
    }
}

void BodySaveDlg::showBodies()
{
    fillList();
    const bool any = ui->listWidget->count() > 0;
    // With no calibrated body the red notice shows and the list, selection buttons and save button
    // are disabled; otherwise all of them are enabled.
    if (any) {
        ui->label_error->clear();
        ui->label_error->hide();
    } else {
        ui->label_error->setText(tr("<b><font color=red>No calibrated body available!</font></b>"));
        ui->label_error->show();
    }
    for (QWidget *w : {static_cast<QWidget *>(ui->label_selectBodies), static_cast<QWidget *>(ui->listWidget),
                       static_cast<QWidget *>(ui->pushButton_selectAll),
                       static_cast<QWidget *>(ui->pushButton_clearSelection),
                       static_cast<QWidget *>(ui->pushButton_save)})
        w->setEnabled(any);
    ui->listWidget->setFocus();
    exec();
}

void BodySaveDlg::on_listWidget_itemSelectionChanged()
{
    // For example, with 3 rows all selected, select-all is disabled while save and clear stay
    // enabled; with none selected, only select-all is enabled.
    const int selected = ui->listWidget->selectedItems().size();
    ui->pushButton_save->setEnabled(selected > 0);
    ui->pushButton_clearSelection->setEnabled(selected > 0);
    ui->pushButton_selectAll->setEnabled(selected < ui->listWidget->count());
}

void BodySaveDlg::on_pushButton_selectAll_clicked()
{
    ui->listWidget->selectAll();
    ui->listWidget->setFocus();
}

void BodySaveDlg::on_pushButton_clearSelection_clicked()
{
    ui->listWidget->clearSelection();
}

bool BodySaveDlg::writeBodyFile(const QString &bodyId, const QString &path)
{
    if (BodyCalFile::writeBodyFile(m_io, m_versions, bodyId, path))
        return true;
    report(QStringLiteral("Error: Unable to write body calibration file %1").arg(path));
    return false;
}

void BodySaveDlg::on_pushButton_save_clicked()
{
    QList<int> rows;
    for (QListWidgetItem *item : ui->listWidget->selectedItems())
        rows.append(ui->listWidget->row(item));
    // Rows are sorted so that several files are written in list order.
    std::sort(rows.begin(), rows.end());

    QString resultText;
    bool failed = false;
    // A single selected row asks for a file name, proposed as the last folder plus the id's file
    // name and .txt.
    if (rows.size() == 1 && rows.first() < m_bodyIds.size()) {
        const QString id = m_bodyIds.at(rows.first());
        QString name = BodyFileDialogs::getSaveFileName(
            this, tr("Save body calibration file"),
            m_lastDirectory + QLatin1Char('/') + BodyCalFile::fileNameForBodyId(id) + QLatin1String(".txt"),
            tr("Body calibration files (*.txt)"));
        if (!name.isEmpty()) {
            name = name.trimmed();
            // The suffix check ignores case, so 'body.TXT' stays as typed.
            if (!name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
                name += QLatin1String(".txt");
            // The folder is remembered before writing, so it is kept even when the write fails.
            m_lastDirectory = QFileInfo(name).absolutePath();
            if (writeBodyFile(id, name)) {
                resultText = tr("Body calibration data successfully written to the file\n%1").arg(name);
            } else {
                failed = true;
                resultText = tr("Error: Body calibration data could not be written to the file\n%1").arg(name);
            }
        }
    } else if (rows.size() > 1) {
        // Several rows ask for a folder. Each body is written there under the file name from its
        // id, and a failure does not stop the rest.
        const QString folder = BodyFileDialogs::getExistingDirectory(
            this, tr("Select directory to save the body calibration files"), m_lastDirectory);
        if (!folder.isEmpty()) {
            m_lastDirectory = folder;
            for (int row : rows) {
                if (row >= m_bodyIds.size()) {
                    report(QStringLiteral("Error: Unable to export body b%1").arg(row, 2, 10, QLatin1Char('0')));
                    continue;
                }
                const QString id = m_bodyIds.at(row);
                const QString path = folder + QLatin1Char('/') + BodyCalFile::fileNameForBodyId(id) + QLatin1String(".txt");
                if (!writeBodyFile(id, path))
                    failed = true;
            }
            resultText = failed
                ? tr("Error: Not all body calibration files could be written to the directory\n%1").arg(folder)
                : tr("Body calibration files successfully written to the directory\n%1").arg(folder);
        }
    }

    // A cancelled question leaves resultText empty, so no message box appears.
    if (!resultText.isEmpty()) {
        if (failed)
            QMessageBox::critical(this, tr("Save Body Calibration Files"), resultText, QMessageBox::Ok);
        else
            QMessageBox::information(this, tr("Save Body Calibration Files"), resultText, QMessageBox::Ok);
    }
    ui->listWidget->setFocus();
}

void BodySaveDlg::on_pushButton_exit_clicked()
{
    // Also runs on rejection: the list and ids are always cleared, but accept is called only while
    // the dialog is still shown, as after the exit button.
    ui->listWidget->clear();
    m_bodyIds.clear();
    if (isVisible())
        accept();
}

#include "moc_bodysavedlg.cpp"
