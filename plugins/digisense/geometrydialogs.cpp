/*
 * Three dialogs move hand geometries between the controller and files, all through a DigisenseLink
 * built on the IOManager. The load dialog picks a file, uploads it and lists the items the
 * controller reports. It then imports the rows the operator selected. The save dialog copies rows
 * from a geometry model, asks the controller to prepare the chosen ids and downloads them into one
 * file. The delete dialog works directly on the caller's model: it removes the chosen row and
 * emits geometryRemoved. QMetaObject::connectSlotsByName connects the on_* slots, so each widget's
 * object name must match its slot.
 */
#include "geometrydialogs.h"

#include "controllerfiletransfer.h"
#include "digisensefiledialogs.h"
#include "digisensetexts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QSizeGrip>
#include <QSpacerItem>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const char GeometryFilter[] = "Hand geometry file (*.dat)";

// Gives every button the same fixed maximum height and sets the object name that
// connectSlotsByName matches against the on_<name>_clicked slots.
QPushButton *button(QWidget *parent, const char *name, const QString &text, const QString &help = QString())
{
    QPushButton *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setMaximumHeight(22);
    if (!help.isEmpty())
        b->setWhatsThis(help);
    return b;
}

QFrame *horizontalLine(QWidget *parent)
{
    QFrame *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

void setUpTable(QTableWidget *table, const QStringList &headers)
{
    table->setColumnCount(headers.size());
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(20);
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setSectionsClickable(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Rows are selected whole and several can be selected at once, which is what selectedRows and
    // updateListButtons rely on.
    table->setSelectionMode(QAbstractItemView::MultiSelection);
}

// Divides the table width equally between the columns, keeping 2 pixels of each share free. A
// table with 4 columns and a width of 400 gives columns of 98.
void spreadColumns(QTableWidget *table)
{
    const int n = table->columnCount();
    if (n > 0)
        for (int c = 0; c < n; ++c)
            table->setColumnWidth(c, table->width() / n - 2);
}

QList<int> selectedRows(QTableWidget *table)
{
    QList<int> rows;
    // selectedIndexes returns one index per selected cell, so each row shows up once for every
    // column. The duplicates are dropped and the rows are sorted so they follow the table order.
    for (const QModelIndex &i : table->selectionModel()->selectedIndexes())
        if (!rows.contains(i.row()))
            rows.append(i.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void updateListButtons(QTableWidget *table, QPushButton *clear, QPushButton *action, QPushButton *all)
{
    const int columns = table->columnCount();
    // Whole rows are selected, so the number of items divided by the number of columns is the
    // number of rows: 8 items in 4 columns means 2 rows.
    const int s = columns > 0 ? table->selectedItems().size() / columns : 0;
    clear->setEnabled(s > 0);
    action->setEnabled(s > 0);
    // Select all stays enabled until every row is selected, and it stays disabled on an empty
    // table.
    all->setEnabled(s < table->rowCount());
}

}

// ---------------------------------------------------------------- load

GeometryLoadDlg::GeometryLoadDlg(IOManager *io, BackendVersions *, QWidget *parent)
    : QDialog(parent), m_link(io), m_parentWidget(parent), m_lastDirectory(QDir::homePath())
{
    setObjectName(QStringLiteral("GeometryLoadDlgClass"));
    setWindowTitle(tr("Load Hand Geometries"));
    setWhatsThis(tr("Load hand geometries"));
    resize(459, 288);
    setSizeGripEnabled(true);
    QVBoxLayout *v = new QVBoxLayout(this);
    v->setContentsMargins(11, 11, 11, 11);
    QHBoxLayout *row = new QHBoxLayout;
    QLabel *label_path = new QLabel(tr("file"), this);
    label_path->setObjectName(QStringLiteral("label_path"));
    lineEdit_path = new QLineEdit(this);
    lineEdit_path->setObjectName(QStringLiteral("lineEdit_path"));
    lineEdit_path->setReadOnly(true);
    lineEdit_path->setWhatsThis(tr("The hand geometry file opened for loading"));
    row->addWidget(label_path);
    row->addWidget(lineEdit_path);
    v->addLayout(row);
    QLabel *label_2 = new QLabel(tr("content:"), this);
    label_2->setObjectName(QStringLiteral("label_2"));
    v->addWidget(label_2);
    tableWidget = new QTableWidget(this);
    tableWidget->setObjectName(QStringLiteral("tableWidget"));
    tableWidget->setWhatsThis(tr("The contained hand geometries"));
    setUpTable(tableWidget, {tr("ID"), tr("Hand geometry"), tr("Handedness"), tr("Fingers")});
    v->addWidget(tableWidget);
    QHBoxLayout *listRow = new QHBoxLayout;
    pushButton_selectAll = button(this, "pushButton_selectAll", tr("Select &all"), tr("Select all entries in the list"));
    pushButton_clearSelection =
        button(this, "pushButton_clearSelection", tr("&Clear"), tr("Clear the selection in the list"));
    listRow->addWidget(pushButton_selectAll);
    listRow->addWidget(pushButton_clearSelection);
    listRow->addStretch();
    v->addLayout(listRow);
    label_error = new QLabel(this);
    label_error->setObjectName(QStringLiteral("label_error"));
    v->addWidget(label_error);
    v->addWidget(horizontalLine(this));
    QHBoxLayout *buttons = new QHBoxLayout;
    buttons->addStretch();
    pushButton_load = button(this, "pushButton_load", tr("&Load"),
                             tr("Load selected hand geometries which are marked in the list above"));
    pushButton_exit = button(this, "pushButton_exit", tr("E&xit"), tr("Close dialog"));
    buttons->addWidget(pushButton_load);
    buttons->addWidget(pushButton_exit);
    v->addLayout(buttons);
    // Must run after every object name is set, or the on_* slots stay unconnected.
    QMetaObject::connectSlotsByName(this);
    // Escape ends the dialog like Exit.
    connect(this, &QDialog::rejected, this, &GeometryLoadDlg::on_pushButton_exit_clicked);
}

// Each early return gives 1 without showing the dialog. The path, the upload and the import list
// are taken again on every call.
int GeometryLoadDlg::update_and_exec()
{
    const QString path = DigisenseFileDialogs::getOpenFileName(m_parentWidget, tr("Load Hand Geometry"), m_lastDirectory,
                                                               QLatin1String(GeometryFilter));
    if (path.isEmpty())
        return 1;
    // The folder is remembered before the upload, so the next file dialog opens there even if the
    // upload fails.
    m_lastDirectory = QFileInfo(path).absolutePath();
    lineEdit_path->setText(path);

    // Sent before every upload, and its result is not checked.
    m_link.set("system upload cancel");
    if (ControllerFileTransfer(m_link.io()).uploadFile(path) != 0) {
        m_link.report(QStringLiteral("Error: Unable to load hand geometries"));
        return 1;
    }
    QString available;
    if (!m_link.getText(&available, "system import available")) {
        m_link.report(QStringLiteral("Error: Unable to get loaded hand geometries"));
        return 1;
    }
    int n = 0;
    if (!DigisenseText::parseImportAvailable(available, &n)) {
        m_link.report(QStringLiteral("Error: Hand geometry file can not be recognized"));
        return 1;
    }
    m_fileGeometries.clear();
    // Items are numbered from 1 to n, which gives the words i01, i02 and so on. The list is
    // rebuilt from scratch, so rows from an earlier file never stay behind.
    for (int k = 1; k <= n; ++k) {
        QString value;
        // An item that cannot be read is not offered for import.
        if (!m_link.getText(&value, "system import item %s", DigisenseText::importItemWord(k).constData()))
            continue;
        const DigisenseText::ImportItem item = DigisenseText::parseImportItem(value);
        GeometryRecord record(item.id);
        record.handedness = item.handedness;
        record.fingers = item.fingers;
        record.description = item.description;
        m_fileGeometries.append(record);
    }
    // Every item starts out selected, so pressing Load at once imports the whole file.
    fillTable();
    tableWidget->selectAll();
    tableWidget->setFocus();
    return exec();
}

void GeometryLoadDlg::fillTable()
{
    // The column order ID, description, handedness, fingers matches the headers set in the
    // constructor. Row i is m_fileGeometries[i], which on_pushButton_load_clicked relies on.
    tableWidget->clearContents();
    tableWidget->setRowCount(m_fileGeometries.size());
    for (int i = 0; i < m_fileGeometries.size(); ++i) {
        const GeometryRecord &g = m_fileGeometries.at(i);
        const QStringList texts = {g.id, g.description, g.handedness, QString::number(g.fingers)};
        for (int c = 0; c < texts.size(); ++c)
            tableWidget->setItem(i, c, new QTableWidgetItem(texts.at(c)));
    }
}

void GeometryLoadDlg::on_pushButton_selectAll_clicked()
{
    tableWidget->selectAll();
    tableWidget->setFocus();
}

void GeometryLoadDlg::on_pushButton_clearSelection_clicked()
{
    tableWidget->clearSelection();
}

void GeometryLoadDlg::on_pushButton_load_clicked()
{
    setCursor(Qt::WaitCursor);
    QStringList ids;
    // The rows come back sorted, so ids are imported in table order, and any row beyond the list
    // is skipped.
    for (int row : selectedRows(tableWidget))
        if (row < m_fileGeometries.size())
            ids.append(m_fileGeometries.at(row).id);
    if (ids.isEmpty()) {
        QMessageBox::information(this, tr("Load Hand Geometry"), tr("No hand geometry is loaded."), QMessageBox::Ok);
    } else {
        QStringList failed;
        // Each id goes in its own import command. One that fails is collected and the rest still
        // run, so a partial import names only the ids that failed.
        for (const QString &id : ids) {
            const QByteArray idText = id.toLatin1();
            if (!m_link.set("system import hand_geo %s", idText.constData()))
                failed.append(id);
        }
        if (failed.isEmpty())
            QMessageBox::information(this, tr("Load Hand Geometry"), tr("Loading hand geometry successfully."),
                                     QMessageBox::Ok);
        else
            QMessageBox::information(this, tr("Load Hand Geometry"),
                                     tr("Loading hand geometry failed: %1").arg(failed.join(QStringLiteral(", "))),
                                     QMessageBox::Ok);
    }
    unsetCursor();
    // The dialog closes after every load, whether nothing was selected, some imports failed or all
    // succeeded.
    accept();
}

void GeometryLoadDlg::on_pushButton_exit_clicked()
{
    accept();
}

void GeometryLoadDlg::on_tableWidget_itemSelectionChanged()
{
    updateListButtons(tableWidget, pushButton_clearSelection, pushButton_load, pushButton_selectAll);
}

void GeometryLoadDlg::resizeEvent(QResizeEvent *event)
{
    spreadColumns(tableWidget);
    QDialog::resizeEvent(event);
}

// ---------------------------------------------------------------- save

GeometrySaveDlg::GeometrySaveDlg(IOManager *io, BackendVersions *, QWidget *parent)
    : QDialog(parent), m_link(io), m_lastDirectory(QDir::homePath())
{
    setObjectName(QStringLiteral("GeometrySaveDlgClass"));
    setWindowTitle(tr("Save Hand Geometry"));
    setWhatsThis(tr("Save hand geometries"));
    resize(440, 310);
    setSizeGripEnabled(true);
    QVBoxLayout *v = new QVBoxLayout(this);
    v->setContentsMargins(11, 11, 11, 11);
    label_selectGeometries = new QLabel(tr("select hand geometries to save"), this);
    label_selectGeometries->setObjectName(QStringLiteral("label_selectGeometries"));
    v->addWidget(label_selectGeometries);
    tableWidget = new QTableWidget(this);
    tableWidget->setObjectName(QStringLiteral("tableWidget"));
    setUpTable(tableWidget, {tr("Hand geometry"), tr("Handedness"), tr("Fingers"), tr("Creation date")});
    v->addWidget(tableWidget);
    QHBoxLayout *listRow = new QHBoxLayout;
    pushButton_selectAll = button(this, "pushButton_selectAll", tr("Select &all"), tr("Select all entries in the list"));
    pushButton_clearSelection =
        button(this, "pushButton_clearSelection", tr("&Clear"), tr("Clear the selection in the list"));
    listRow->addWidget(pushButton_selectAll);
    listRow->addWidget(pushButton_clearSelection);
    listRow->addStretch();
    v->addLayout(listRow);
    QLabel *label_3 = new QLabel(this);
    label_3->setObjectName(QStringLiteral("label_3"));
    v->addWidget(label_3);
    v->addWidget(horizontalLine(this));
    QHBoxLayout *buttons = new QHBoxLayout;
    buttons->addStretch();
    pushButton_save = button(this, "pushButton_save", tr("&Save"), tr("Save selected hand geometries into one .dat file"));
    pushButton_exit = button(this, "pushButton_exit", tr("E&xit"), tr("Close dialog without saving"));
    buttons->addWidget(pushButton_save);
    buttons->addWidget(pushButton_exit);
    v->addLayout(buttons);
    label_error = new QLabel(this);
    label_error->setObjectName(QStringLiteral("label_error"));
    v->addWidget(label_error);
    QMetaObject::connectSlotsByName(this);
    connect(this, &QDialog::rejected, this, &GeometrySaveDlg::on_pushButton_exit_clicked);
}

void GeometrySaveDlg::setHandGeometries(QStandardItemModel *model)
{
    // The old list is always cleared, so a null model leaves the dialog with no geometries.
    m_geometries.clear();
    if (!model)
        return;
    auto text = [model](int row, int column) {
        QStandardItem *item = model->item(row, column);
        return item ? item->text() : QString();
    };
    // Model columns are read as 0 id, 1 description, 2 handedness, 3 fingers and 4 creation date.
    // A missing cell reads as an empty string, and any finger count other than 5 becomes 3.
    for (int r = 0; r < model->rowCount(); ++r) {
        GeometryRecord g(text(r, 0));
        g.description = text(r, 1);
        g.handedness = text(r, 2);
        bool ok = false;
        g.fingers = (text(r, 3).toInt(&ok) == 5 && ok) ? 5 : 3;
        g.creationDate = text(r, 4);
        m_geometries.append(g);
    }
}

void GeometrySaveDlg::update_and_exec()
{
    tableWidget->clearContents();
    tableWidget->setRowCount(m_geometries.size());
    for (int i = 0; i < m_geometries.size(); ++i) {
        const GeometryRecord &g = m_geometries.at(i);
        const QStringList texts = {g.description, g.handedness, QString::number(g.fingers), g.creationDate};
        for (int c = 0; c < texts.size(); ++c)
            tableWidget->setItem(i, c, new QTableWidgetItem(texts.at(c)));
    }
    // With no geometries, the red notice is shown and the list, its buttons and Save are disabled,
    // so only Exit can be used.
    const bool any = !m_geometries.isEmpty();
    if (any) {
        label_error->clear();
        label_error->hide();
    } else {
        label_error->setText(tr("<b><font color=red>No hand geometry available!</font></b>"));
        label_error->show();
    }
    for (QWidget *w : {static_cast<QWidget *>(label_selectGeometries), static_cast<QWidget *>(tableWidget),
                       static_cast<QWidget *>(pushButton_selectAll), static_cast<QWidget *>(pushButton_clearSelection),
                       static_cast<QWidget *>(pushButton_save)})
        w->setEnabled(any);
    tableWidget->setFocus();
    tableWidget->selectAll();
    tableWidget->setFocus();
    exec();
}

void GeometrySaveDlg::on_pushButton_selectAll_clicked()
{
    tableWidget->selectAll();
    tableWidget->setFocus();
}

void GeometrySaveDlg::on_pushButton_clearSelection_clicked()
{
    tableWidget->clearSelection();
}

void GeometrySaveDlg::on_pushButton_save_clicked()
{
    // Nothing happens without a selection. The ids are gathered before the file dialog opens, so
    // the selection in force at the moment of the click is what gets saved.
    const QList<int> rows = selectedRows(tableWidget);
    if (rows.isEmpty())
        return;
    QList<QByteArray> ids;
    for (int row : rows)
        if (row < m_geometries.size())
            ids.append(m_geometries.at(row).id.toLatin1());

    QString name = DigisenseFileDialogs::getSaveFileName(this, tr("Save hand geometry"),
                                                         m_lastDirectory + QLatin1String("/geometry.dat"),
                                                         QLatin1String(GeometryFilter));
    if (name.isEmpty())
        return;
    // The name the dialog returns is normalised again, so a typed name without ".dat" still gets
    // the extension.
    name = DigisenseText::geometryFileName(name);
    m_lastDirectory = QFileInfo(name).absolutePath();
    // An existing file is moved to "<name>.bak" first. The old backup has to be removed before
    // that, because QFile::rename does not overwrite an existing file.
    if (QFile::exists(name)) {
        const QString backup = name + QLatin1String(".bak");
        QFile::remove(backup);
        QFile::rename(name, backup);
    }
    // Clears any earlier download request, then queues each selected id. The results of these
    // commands are not checked; only "system download available" decides whether there is anything
    // to fetch.
    m_link.set("system download cancel");
    for (const QByteArray &id : ids)
        m_link.set("system download prepare hand_geo %s", id.constData());

    QString outcome;
    QString available;
    // A failed query and the answer "no" both count as nothing to download, and no file is written
    // in either case.
    if (!m_link.getText(&available, "system download available") || available == QLatin1String("no")) {
        outcome = tr("Hand geometry data can not be recoginized.");
    } else if (ControllerFileTransfer(m_link.io()).downloadFile(name) == 0) {
        outcome = tr("Hand geometry data successfully written to the file\n%1").arg(name);
    } else {
        // The transfer removes what it wrote of a failed download.
        outcome = tr("Hand geometry data written to the file %1 failed!\n").arg(name);
    }
    QMessageBox::information(this, tr("Save Hand Geometry"), outcome, QMessageBox::Ok);
    tableWidget->setFocus();
}

void GeometrySaveDlg::on_pushButton_exit_clicked()
{
    accept();
}

void GeometrySaveDlg::on_tableWidget_itemSelectionChanged()
{
    updateListButtons(tableWidget, pushButton_clearSelection, pushButton_save, pushButton_selectAll);
}

void GeometrySaveDlg::resizeEvent(QResizeEvent *event)
{
    spreadColumns(tableWidget);
    QDialog::resizeEvent(event);
}

// ---------------------------------------------------------------- delete

GeometryDeleteDlg::GeometryDeleteDlg(IOManager *io, BackendVersions *, QWidget *parent) : QDialog(parent), m_link(io)
{
    setObjectName(QStringLiteral("GeometryDeleteDlgClass"));
    setWindowTitle(tr("Delete Hand Geometry"));
    resize(468, 299);
    setSizeGripEnabled(true);
    QVBoxLayout *v = new QVBoxLayout(this);
    v->setContentsMargins(11, 11, 11, 11);
    QLabel *label = new QLabel(tr("select hand geometry to delete"), this);
    label->setObjectName(QStringLiteral("label"));
    v->addWidget(label);
    tableView = new QTableView(this);
    tableView->setObjectName(QStringLiteral("tableView"));
    tableView->verticalHeader()->hide();
    tableView->verticalHeader()->setDefaultSectionSize(20);
    // Unlike the load and save tables, only one row can be selected here, and the columns stretch
    // through the header instead of through resizeEvent.
    tableView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    tableView->horizontalHeader()->setSectionsClickable(false);
    tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(tableView);
    QLabel *label_2 = new QLabel(this);
    label_2->setObjectName(QStringLiteral("label_2"));
    v->addWidget(label_2);
    v->addWidget(horizontalLine(this));
    QHBoxLayout *buttons = new QHBoxLayout;
    buttons->addStretch();
    pushButton_delete = button(this, "pushButton_delete", tr("&Delete"));
    pushButton_exit = button(this, "pushButton_exit", tr("E&xit"));
    buttons->addWidget(pushButton_delete);
    buttons->addWidget(pushButton_exit);
    v->addLayout(buttons);
    QMetaObject::connectSlotsByName(this);
}

void GeometryDeleteDlg::setModel(QStandardItemModel *model)
{
    m_model = model;
    tableView->setModel(model);
    // The view shares the caller's model. Column 0 holds the id sent with the delete command and
    // column 5 is hidden too; column 1 gives the description shown in the confirmation.
    tableView->setColumnHidden(0, true);
    tableView->setColumnHidden(5, true);
}

int GeometryDeleteDlg::update_and_exec()
{
    updateDeleteButton();
    return exec();
}

void GeometryDeleteDlg::updateDeleteButton()
{
    // Enabled only when a model is set, it has rows and the view has a current row. After a row is
    // removed, the current index can become invalid and the button turns off again.
    pushButton_delete->setEnabled(m_model && m_model->rowCount() > 0 && tableView->currentIndex().row() >= 0);
}

void GeometryDeleteDlg::on_tableView_clicked(const QModelIndex &)
{
    updateDeleteButton();
}

void GeometryDeleteDlg::on_pushButton_delete_clicked()
{
    // The current row is used rather than the selection, so the row last clicked is the one
    // deleted.
    const int r = tableView->currentIndex().row();
    if (!m_model || r < 0)
        return;
    QStandardItem *descItem = m_model->item(r, 1);
    const QString description = descItem ? descItem->text() : QString();
    // No is the default button, so pressing Enter on the warning keeps the geometry.
    if (QMessageBox::warning(this, tr("Warning"), tr("Delete hand geometry %1?").arg(description),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    QStandardItem *idItem = m_model->item(r, 0);
    const QByteArray id = idItem ? idItem->text().toLatin1() : QByteArray();
    // A missing id cell sends an empty id. send returning anything other than 0 is reported as an
    // error.
    if (m_link.send(nullptr, "milvor2 digisense delete_hand_geometry %s", id.constData()) != 0)
        m_link.report(QStringLiteral("Error ln899: Deleting hand geometry %1").arg(QString::fromLatin1(id)));
    // The row leaves the model and the signal fires whether or not the controller accepted the
    // delete.
    m_model->removeRow(r);
    emit geometryRemoved();
    updateDeleteButton();
}

void GeometryDeleteDlg::on_pushButton_exit_clicked()
{
    accept();
}

#include "moc_geometrydialogs.cpp"
