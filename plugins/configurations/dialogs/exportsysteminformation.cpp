/*
 * Runs the export dialog. The constructor builds the form and log table once; prepare, run by
 * update_and_exec before each showing, refills the table from the version folders under the
 * per-user folder, widens the day range, selects the last days and sums the size. The slider, spin
 * box and table selection drive each other through slots, and m_reactToChanges is cleared around
 * programmatic changes so one change does not echo back through the others. Saving writes the
 * report part, then each selected log, through a FileWriter.
 */
#include "exportsysteminformation.h"

#include "configfiledialogs.h"
#include "eventloghost.h"
#include "exportconfiguration.h"
#include "iomanager.h"
#include "systeminformation.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace SystemInformation;

namespace {

// Shared by every instance; while empty, today() reads the system clock.
std::function<QDate()> s_today;
// While empty, a large export asks through a warning box instead.
std::function<bool(QWidget *)> s_askSize;

// Date part of the proposed file name: four-digit year, month and day joined by dashes.
const char DateFormat[] = "yyyy-MM-dd";

// The object name matters: connectSlotsByName in buildForm binds the on_<name>_clicked slots by
// it, so a renamed button loses its handler.
QPushButton *newExportButton(QWidget *parent, const char *name, const QString &text, const QString &help)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setWhatsThis(help);
    return button;
}

}

void ExportSystemInformation::setToday(const std::function<QDate()> &today)
{
    s_today = today;
}

void ExportSystemInformation::setSizeQuestion(const std::function<bool(QWidget *)> &ask)
{
    s_askSize = ask;
}

ExportSystemInformation::ExportSystemInformation(QWidget *parent, IOManager *io, ExportConfiguration *report)
    : QDialog(parent),
      m_io(io),
      m_userDataFolder(QDir::homePath() + QStringLiteral("/.OXA/Milvor2")),
      m_report(report)
{
    // The form comes first because initLogTable shapes the table widget it creates; the flag is
    // set once both exist.
    buildForm();
    initLogTable();
    m_reactToChanges = true;
}

QDate ExportSystemInformation::today() const
{
    return s_today ? s_today() : QDate::currentDate();
}

void ExportSystemInformation::buildForm()
{
    setObjectName(QStringLiteral("ExportSystemInformationClass"));
    setWindowTitle(tr("Export System Information"));
    setWhatsThis(tr("Export system informations (configuration.txt and event logs)"));
    resize(701, 467);
    setSizeGripEnabled(true);

    tableWidget = new QTableWidget(this);
    tableWidget->setObjectName(QStringLiteral("tableWidget"));
    tableWidget->setWhatsThis(tr("Found event log files"));
    pushButton_selectAll = newExportButton(this, "pushButton_selectAll", tr("Select &all"), tr("Select all files"));
    pushButton_clear = newExportButton(this, "pushButton_clear", tr("&Clear"), tr("Clear selection"));
    label_sumByte = new QLabel(tr("estimated size: 100 Byte"), this);
    label_sumByte->setObjectName(QStringLiteral("label_sumByte"));
    horizontalSlider = new QSlider(Qt::Horizontal, this);
    horizontalSlider->setObjectName(QStringLiteral("horizontalSlider"));
    // Starting range and value only; setDayRange widens the maximum from the log dates each time
    // the dialog is prepared.
    horizontalSlider->setRange(0, 10);
    horizontalSlider->setPageStep(1);
    horizontalSlider->setValue(3);
    horizontalSlider->setTickPosition(QSlider::TicksAbove);
    horizontalSlider->setWhatsThis(tr("Adjust selection of last days"));
    spinBox = new QSpinBox(this);
    spinBox->setObjectName(QStringLiteral("spinBox"));
    spinBox->setRange(0, 10);
    spinBox->setValue(3);
    spinBox->setWhatsThis(tr("Adjust selection of last days"));
    label_status = new QLabel(tr("Export status:"), this);
    label_status->setObjectName(QStringLiteral("label_status"));
    label_status->setWhatsThis(tr("Export status while saving file"));
    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setValue(0);
    progressBar->setWhatsThis(tr("Export status while saving file"));
    pushButton_save = newExportButton(this, "pushButton_save", tr("Ex&port"), tr("Save selected event logs to one text file"));
    pushButton_exit = newExportButton(this, "pushButton_exit", tr("E&xit"), tr("Close dialog"));

    auto *selectRow = new QHBoxLayout;
    selectRow->addWidget(pushButton_selectAll);
    selectRow->addWidget(pushButton_clear);
    selectRow->addStretch();
    selectRow->addWidget(label_sumByte);
    auto *daysRow = new QHBoxLayout;
    daysRow->addWidget(new QLabel(tr("last days:"), this));
    daysRow->addWidget(horizontalSlider);
    daysRow->addWidget(spinBox);
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(pushButton_save);
    buttons->addWidget(pushButton_exit);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(11, 11, 11, 11);
    layout->addWidget(new QLabel(tr("select event log files:"), this));
    layout->addWidget(tableWidget);
    layout->addLayout(selectRow);
    layout->addLayout(daysRow);
    layout->addSpacing(10);
    layout->addWidget(label_status);
    layout->addWidget(progressBar);
    layout->addWidget(line);
    layout->addLayout(buttons);

    setTabOrder(tableWidget, pushButton_selectAll);
    setTabOrder(pushButton_selectAll, pushButton_clear);
    setTabOrder(pushButton_clear, horizontalSlider);
    setTabOrder(horizontalSlider, spinBox);
    setTabOrder(spinBox, pushButton_save);
    setTabOrder(pushButton_save, pushButton_exit);
    // Runs after every child has its object name and after the slider and spin box got their first
    // values, so those settings trigger no slot.
    QMetaObject::connectSlotsByName(this);
}

void ExportSystemInformation::initLogTable()
{
    tableWidget->setColumnCount(ColumnCount);
    tableWidget->setHorizontalHeaderLabels({QStringLiteral("File"), QStringLiteral("Version"), QStringLiteral("Size"),
                                            QStringLiteral("FilePathName"), QStringLiteral("SizeInByte"),
                                            QStringLiteral("DateFromName")});
    // Path, byte count and date live in hidden columns that saving, the size estimate and the day
    // selection read back; only name, version and size show.
    for (int column = PathColumn; column < ColumnCount; ++column)
        tableWidget->hideColumn(column);
    tableWidget->verticalHeader()->hide();
    tableWidget->verticalHeader()->setDefaultSectionSize(20);
    tableWidget->horizontalHeader()->setSectionsClickable(false);
    tableWidget->horizontalHeader()->setStretchLastSection(true);
    // MultiSelection lets a click toggle one row without a modifier key, and SelectRows keeps a
    // row's items selected together.
    tableWidget->setSelectionMode(QAbstractItemView::MultiSelection);
    tableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void ExportSystemInformation::prepare()
{
    // Set first so a cleared flag cannot block the reselection below; the day range needs the
    // refreshed dates, the selection needs the range, and the size sums that selection.
    m_reactToChanges = true;
    progressBar->setValue(0);
    label_status->clear();
    refreshLogTable();
    setDayRange();
    selectLastDays();
    updateSizeLabel();
    pushButton_selectAll->setEnabled(true);
    pushButton_clear->setEnabled(true);
}

int ExportSystemInformation::update_and_exec()
{
    prepare();
    return exec();
}

void ExportSystemInformation::refreshLogTable()
{
    // clearContents keeps the row count; setRowCount below fits it to the logs found.
    tableWidget->clearContents();
    const QStringList folders = findVersionFolders(m_userDataFolder);
    char host[IOManager::TextSize] = {0};
    // When the hostname cannot be read, the first character is cleared so the buffer's contents
    // are not used.
    if (m_io->getString(host, "system hostname") != 0)
        host[0] = '\0';
    const QString hostText = eventLogHostText(QString::fromLatin1(host));
    QList<EventLog> logs;
    for (const QString &folder : folders)
        logs += collectEventLogs(folder, hostText, today());

    tableWidget->setRowCount(logs.size());
    for (int row = 0; row < logs.size(); ++row) {
        const QFileInfo file(logs.at(row).path);
        // The byte count is shown with its unit and kept bare in the hidden column, which
        // estimatedSize converts back with toLongLong.
        const QString bytes = QString::number(file.size());
        auto *version = new QTableWidgetItem(logs.at(row).version);
        version->setTextAlignment(Qt::AlignCenter);
        auto *size = new QTableWidgetItem(QStringLiteral("%1 Byte").arg(bytes));
        size->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        tableWidget->setItem(row, FileColumn, new QTableWidgetItem(file.fileName()));
        tableWidget->setItem(row, VersionColumn, version);
        tableWidget->setItem(row, SizeColumn, size);
        tableWidget->setItem(row, PathColumn, new QTableWidgetItem(logs.at(row).path));
        tableWidget->setItem(row, BytesColumn, new QTableWidgetItem(bytes));
        // The date comes from the file name, judged against today(), not from the file's time
        // stamp.
        tableWidget->setItem(row, DateColumn, new QTableWidgetItem(dateFromLogName(file.fileName(), today())));
    }
}

void ExportSystemInformation::setDayRange()
{
    const QDate now = today();
    QDate oldest = now;
    for (int row = 0; row < tableWidget->rowCount(); ++row)
        oldest = qMin(oldest, logDate(tableWidget->item(row, DateColumn)->text(), now));
    // The slider must reach the oldest log. Example: an oldest log 14 days back gives 14 + 1 = 15;
    // logs only from today give max(1, 10) = 10.
    const int maximum = qMax(int(oldest.daysTo(now)) + 1, 10);
    const bool react = m_reactToChanges;
    // Changing maximum and value emits valueChanged; with the flag cleared the slider slot only
    // mirrors to the spin box and selects nothing. The caller's flag is put back afterwards.
    m_reactToChanges = false;
    horizontalSlider->setMaximum(maximum);
    spinBox->setMaximum(maximum);
    horizontalSlider->setValue(3);
    spinBox->setValue(3);
    m_reactToChanges = react;
}

void ExportSystemInformation::selectLastDays()
{
    // Cleared because each setSelected fires itemSelectionChanged, whose slot would otherwise move
    // the slider back through selectionToDays.
    m_reactToChanges = false;
    const int days = horizontalSlider->value();
    const QDate now = today();
    // A value of days covers today and the days - 1 before it: 3 keeps rows dated from two days
    // back on. 0 gives the same cut as 1.
    const QDate first = days > 0 ? now.addDays(-(days - 1)) : now;
    for (int row = 0; row < tableWidget->rowCount(); ++row) {
        const bool select = logDate(tableWidget->item(row, DateColumn)->text(), now) >= first;
        // Every column's item is selected, hidden ones included; isRowSelected checks only the
        // file column.
        for (int column = 0; column < ColumnCount; ++column)
            tableWidget->item(row, column)->setSelected(select);
    }
    tableWidget->setFocus();
    m_reactToChanges = true;
}

bool ExportSystemInformation::isRowSelected(int row) const
{
    // A row without a file item counts as unselected.
    const QTableWidgetItem *item = tableWidget->item(row, FileColumn);
    return item && item->isSelected();
}

void ExportSystemInformation::selectionToDays()
{
    const QDate now = today();
    QDate oldest = now;
    bool any = false;
    for (int row = 0; row < tableWidget->rowCount(); ++row) {
        if (!isRowSelected(row))
            continue;
        any = true;
        oldest = qMin(oldest, logDate(tableWidget->item(row, DateColumn)->text(), now));
    }
    // Days back from today to the oldest selected log, kept between 1 and the slider maximum; no
    // selection gives 0. Example: oldest selected log 4 days back gives 4; only today's logs give
    // 1.
    const int days = any ? qMin(qMax(int(oldest.daysTo(now)), 1), horizontalSlider->maximum()) : 0;
    // With the flag cleared the slider only mirrors to the spin box and reselects nothing, so the
    // hand-made selection stays.
    m_reactToChanges = false;
    horizontalSlider->setValue(days);
    m_reactToChanges = true;
}

double ExportSystemInformation::estimatedSize() const
{
    // Starts from ReportSizeBytes for the report part every export writes, then adds the hidden
    // byte counts of selected rows; a count that does not parse adds 0.
    double bytes = ReportSizeBytes;
    for (int row = 0; row < tableWidget->rowCount(); ++row) {
        if (isRowSelected(row))
            bytes += tableWidget->item(row, BytesColumn)->text().toLongLong();
    }
    return bytes;
}

void ExportSystemInformation::updateSizeLabel()
{
    label_sumByte->setText(tr("estimated size: %1").arg(sizeText(estimatedSize())));
}

void ExportSystemInformation::on_horizontalSlider_valueChanged(int value)
{
    // Mirrored before the flag check so the spin box follows programmatic changes too; its slot
    // then sets the same value back, which QSlider takes without a signal, ending the round.
    spinBox->setValue(value);
    if (!m_reactToChanges)
        return;
    // Zero clears the whole selection instead of keeping today's rows; any positive value
    // re-enables Clear.
    if (value > 0) {
        pushButton_clear->setEnabled(true);
        selectLastDays();
        updateSizeLabel();
    } else {
        on_pushButton_clear_clicked();
    }
}

void ExportSystemInformation::on_spinBox_valueChanged(int value)
{
    if (m_reactToChanges)
        horizontalSlider->setValue(value);
}

void ExportSystemInformation::on_tableWidget_itemSelectionChanged()
{
    if (!m_reactToChanges)
        return;
    // With the flag set, only user selection changes reach here; the slider follows the selection,
    // not the other way round.
    selectionToDays();
    updateSizeLabel();
}

void ExportSystemInformation::on_pushButton_selectAll_clicked()
{
    // The maximum reaches back to the oldest log date setDayRange found, so the slider slot's
    // selection reaches that log.
    horizontalSlider->setValue(horizontalSlider->maximum());
    pushButton_selectAll->setEnabled(false);
    pushButton_clear->setEnabled(true);
}

void ExportSystemInformation::on_pushButton_clear_clicked()
{
    // Cleared so setting the slider to 0 and clearing the selection call back into neither
    // selectLastDays nor selectionToDays.
    m_reactToChanges = false;
    horizontalSlider->setValue(0);
    tableWidget->clearSelection();
    tableWidget->setFocus();
    updateSizeLabel();
    pushButton_selectAll->setEnabled(true);
    pushButton_clear->setEnabled(false);
    m_reactToChanges = true;
}

void ExportSystemInformation::on_pushButton_save_clicked()
{
    progressBar->setValue(0);
    label_status->clear();
    // Only above QuestionSizeBytes is the operator asked; the box defaults to Cancel, and a set
    // test function replaces it.
    if (estimatedSize() > QuestionSizeBytes) {
        const bool goOn = s_askSize ? s_askSize(this)
                                    : QMessageBox::warning(this, QStringLiteral("Warning"),
                                                           tr("The resulting file is bigger than 10 MB!\nContinue?"),
                                                           QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
                                          == QMessageBox::Ok;
        if (!goOn)
            return;
    }
    // Home stands in for a desktop folder that does not exist.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    const QString proposed =
        folder + QStringLiteral("/Milvor2_Systeminfo-%1.txt").arg(today().toString(QLatin1String(DateFormat)));
    const QString path = ConfigFileDialogs::getSaveFileName(this, windowTitle(), proposed, tr("Text files (*.txt)"));
    // An empty path means the save dialog was cancelled; nothing is written.
    if (path.isEmpty())
        return;

    const QString fileName = QFileInfo(path).fileName();
    // Two steps for starting the file and writing the report part, then one per table row, so the
    // range counts unselected rows too.
    progressBar->setRange(0, tableWidget->rowCount() + 2);
    label_status->setText(QStringLiteral("Writing file '%1' ...").arg(fileName));
    pushButton_save->setEnabled(false);

    // Kept for outputPath() even if writing then fails.
    m_outputPath = path;
    FileWriter writer(m_report);
    writer.start(path);
    progressBar->setValue(1);
    // The report part gets the frontend version taken from the report's version line.
    const QString version = frontendVersion(m_report->frontendVersionLine());
    writer.writeReportPart(version);
    progressBar->setValue(2);
    for (int row = 0; row < tableWidget->rowCount(); ++row) {
        if (!isRowSelected(row))
            continue;
        writer.appendLogPart(tableWidget->item(row, PathColumn)->text(), tableWidget->item(row, VersionColumn)->text());
        progressBar->setValue(row + 2);
    }
    writer.finish();
    progressBar->setValue(progressBar->maximum());
    // A failed write is reported ahead of an incomplete one.
    const QString outcome = writer.failed()       ? QStringLiteral("failed.")
                            : writer.incomplete() ? QStringLiteral("incomplete.")
                                                  : QStringLiteral("complete.");
    label_status->setText(QStringLiteral("Writing file '%1' ... %2").arg(fileName, outcome));
    pushButton_save->setEnabled(true);
}

void ExportSystemInformation::on_pushButton_exit_clicked()
{
    accept();
}

void ExportSystemInformation::keyPressEvent(QKeyEvent *event)
{
    // PageUp and PageDown step the slider by one within its range and are consumed; other keys,
    // Escape among them, go to QDialog.
    if (event->key() == Qt::Key_PageUp) {
        if (horizontalSlider->value() < horizontalSlider->maximum())
            horizontalSlider->setValue(horizontalSlider->value() + 1);
        return;
    }
    if (event->key() == Qt::Key_PageDown) {
        if (horizontalSlider->value() > 0)
            horizontalSlider->setValue(horizontalSlider->value() - 1);
        return;
    }
    QDialog::keyPressEvent(event);
}

void ExportSystemInformation::resizeEvent(QResizeEvent *event)
{
    // Recomputed on every resize so the name and version columns keep half and a fifth of the
    // dialog width.
    tableWidget->setColumnWidth(FileColumn, width() / 2);
    tableWidget->setColumnWidth(VersionColumn, width() / 5);
    QDialog::resizeEvent(event);
}

#include "moc_exportsysteminformation.cpp"
