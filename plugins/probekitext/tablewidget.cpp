/*
 * Keeps one tool's measured points in a read-only, five-column table that selects one row at a
 * time. A parallel list of flags tells filled rows from empty placeholder rows. addPoint,
 * insertEmptyPoint and deletePoint keep each row's distance to the row above consistent. saved
 * records whether there have been edits since the last export or clear. saveTable turns the cell
 * texts into a text file through the Probekit export helpers.
 */
#include "tablewidget.h"

#include "probekittexts.h"

#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QSaveFile>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {
// This hook is shared by every table; while it is null, saveTable asks for the file name with
// QFileDialog.
TableWidget::FileNameQuestion s_fileNameQuestion = nullptr;

// Point ID, x, y, z, distance.
constexpr int ColumnCount = 5;

QString twoDecimals(double v)
{
    // The format is printf-style: at least one character wide with two decimals, so 3.14159
    // becomes "3.14".
    return QString::asprintf("%1.2f", v);
}

QTableWidgetItem *valueItem(const QString &text)
{
    QTableWidgetItem *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QTableWidgetItem *idItem(int number)
{
    QTableWidgetItem *item = new QTableWidgetItem(QString::number(number));
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return item;
}
}

void TableWidget::setFileNameQuestion(FileNameQuestion question)
{
    s_fileNameQuestion = question;
}

// lastDirectory starts at the home directory and is the folder proposed for the first export.
TableWidget::TableWidget(IOManager *connection, QDialog *owner)
    : QDialog(owner), connection(connection), owner(owner), lastDirectory(QDir::home())
{
    setObjectName(QStringLiteral("TableForm"));
    setWindowTitle(QStringLiteral("Form"));
    resize(417, 300);
    QVBoxLayout *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    tableWidget_data = new QTableWidget(this);
    tableWidget_data->setObjectName(QStringLiteral("tableWidget_data"));
    tableWidget_data->setSelectionMode(QAbstractItemView::SingleSelection);
    tableWidget_data->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableWidget_data->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    tableWidget_data->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The columns from the start: a table without them takes no item, and
    // every item given to it would be dropped (and lost) with its point.
    tableWidget_data->setColumnCount(ColumnCount);
    layout->addWidget(tableWidget_data);
    setPalette(QPalette());
    // Emitting new_row_seletion selects that row, so addPoint leaves the new point selected.
    connect(this, &TableWidget::new_row_seletion, this, &TableWidget::update_row_selection);
    // Escape pressed in the table rejects the owning dialog.
    if (owner)
        connect(this, &TableWidget::escape_pressed, owner, &QDialog::reject);
}

void TableWidget::setupHeaders()
{
    tableWidget_data->setHorizontalHeaderLabels({QStringLiteral("   Point ID   "), QStringLiteral("   x [mm]   "),
                                                 QStringLiteral("   y [mm]   "), QStringLiteral("   z [mm]   "),
                                                 QStringLiteral("   Distance  [mm] ")});
    tableWidget_data->verticalHeader()->hide();
    tableWidget_data->horizontalHeader()->setSectionsClickable(false);
    tableWidget_data->horizontalHeader()->setStretchLastSection(true);
    tableWidget_data->resizeColumnsToContents();
    fitColumnWidths();
}

void TableWidget::fitColumnWidths()
{
    // Equal shares of the width, but no column narrower than its title, nor
    // so wide that the last one (which takes the rest) ends narrower than
    // its own: a table too narrow for all titles scrolls sideways instead.
    const QHeaderView *header = tableWidget_data->horizontalHeader();
    const int last = ColumnCount - 1;
    // Example: with a table 520 wide, share is (520 - 20) / 5 - 2 = 98. With a viewport 500 wide
    // and a last title hint of 120, room is (500 - 120) / 4 = 95. The first four columns then get
    // 95, unless their titles need more, and the last column gets 120.
    const int share = (tableWidget_data->width() - 20) / ColumnCount - 2;
    const int room = (tableWidget_data->viewport()->width() - header->sectionSizeHint(last)) / last;
    for (int c = 0; c < last; ++c)
        tableWidget_data->setColumnWidth(c, qMax(header->sectionSizeHint(c), qMin(share, room)));
    tableWidget_data->setColumnWidth(last, qMax(header->sectionSizeHint(last), share));
}

bool TableWidget::isEmpty() const
{
    return tableWidget_data->rowCount() == 0;
}

int TableWidget::currentRow() const
{
    return tableWidget_data->currentRow();
}

int TableWidget::rowCount() const
{
    return tableWidget_data->rowCount();
}

QString TableWidget::text(int row, int column) const
{
    QTableWidgetItem *item = tableWidget_data->item(row, column);
    return item ? item->text() : QString();
}

// Returns the straight-line distance between rows a and b, computed from the two-decimal texts of
// their cells. It returns -1 when b is row 0, when b lies before a, or when either row is empty,
// and -2 when an index is outside the table. Example: (0,0,0) and (3,4,0) give 5.
double TableWidget::distanceBetweenRows(int a, int b) const
{
    if (b <= 0 || b < a)
        return -1;
    if (a >= rowCount() || b >= rowCount() || a < 0)
        return -2;
    if (!rowFlags.value(a) || !rowFlags.value(b))
        return -1;
    const double dx = text(a, 1).toDouble() - text(b, 1).toDouble();
    const double dy = text(a, 2).toDouble() - text(b, 2).toDouble();
    const double dz = text(a, 3).toDouble() - text(b, 3).toDouble();
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void TableWidget::setDistanceText(int row, double distance)
{
    // A distance of -1 leaves the cell blank.
    tableWidget_data->setItem(row, 4, valueItem(distance == -1 ? QString() : twoDecimals(distance)));
}

void TableWidget::addPoint(double x, double y, double z)
{
    const bool hadRows = rowCount() > 0;
    // The first empty placeholder row takes the point; if there is none, a new row is appended.
    int n = rowFlags.indexOf(false);
    const bool filledEmpty = n >= 0;
    if (!filledEmpty) {
        n = rowCount();
        tableWidget_data->insertRow(n);
        rowFlags << true;
    } else {
        rowFlags[n] = true;
    }
    tableWidget_data->setItem(n, 0, idItem(n + 1));
    tableWidget_data->setItem(n, 1, valueItem(twoDecimals(x)));
    tableWidget_data->setItem(n, 2, valueItem(twoDecimals(y)));
    tableWidget_data->setItem(n, 3, valueItem(twoDecimals(z)));
    // For n == 0 with rows below it, distanceBetweenRows(-1, 0) returns -1 and the cell stays
    // blank.
    if (hadRows)
        setDistanceText(n, distanceBetweenRows(n - 1, n));
    else
        tableWidget_data->setItem(n, 4, valueItem(QString()));
    // A filled placeholder can have a filled row below it. That row's distance was blank while the
    // row above was empty, and is now measured from the new point.
    if (filledEmpty && n + 1 < rowCount() && rowFlags.value(n + 1))
        setDistanceText(n + 1, distanceBetweenRows(n, n + 1));
    saved = false;
    emit new_row_seletion(n);
}

void TableWidget::renumber()
{
    for (int r = 0; r < rowCount(); ++r)
        tableWidget_data->setItem(r, 0, idItem(r + 1));
}

void TableWidget::insertEmptyPoint()
{
    // The placeholder goes above the selected row; without a selection nothing changes.
    const int e = currentRow();
    if (e < 0)
        return;
    // The selected row moves down below an empty row, so its distance is cleared first.
    tableWidget_data->setItem(e, 4, valueItem(QString()));
    tableWidget_data->insertRow(e);
    for (int c = 1; c < ColumnCount; ++c)
        tableWidget_data->setItem(e, c, valueItem(QString()));
    // The flags stay aligned with the rows: the new placeholder is flagged false until addPoint
    // fills it.
    rowFlags.insert(e, false);
    renumber();
    saved = false;
    update_row_selection(e);
}

void TableWidget::deletePoint(bool renumberRows)
{
    const int e = currentRow();
    if (isEmpty() || e < 0)
        return;
    const int last = rowCount() - 1;
    // This runs before removal, while the indices still match. The row after a middle row is then
    // measured from the row above the deleted one; deleting the last row changes no other row.
    if (e > 0 && e < last)
        setDistanceText(e + 1, distanceBetweenRows(e - 1, e + 1));
    // The second row becomes the first and so loses its distance.
    if (e == 0 && rowCount() > 1)
        tableWidget_data->setItem(1, 4, valueItem(QString()));
    tableWidget_data->removeRow(e);
    if (e < rowFlags.size())
        rowFlags.removeAt(e);
    // Without renumbering, the rows after the deleted one keep their old IDs.
    if (renumberRows)
        renumber();
    saved = false;
}

void TableWidget::clearTable()
{
    tableWidget_data->setRowCount(0);
    rowFlags.clear();
    // An empty table counts as saved.
    saved = true;
}

void TableWidget::update_row_selection(int row)
{
    tableWidget_data->setCurrentCell(row, 0);
    tableWidget_data->selectRow(row);
}

void TableWidget::keyPressEvent(QKeyEvent *event)
{
    // Only Escape is acted on here.
    if (event->key() == Qt::Key_Escape)
        emit escape_pressed();
}

bool TableWidget::saveTable()
{
    // An empty table is not exported: a warning is shown and false is returned.
    if (isEmpty()) {
        QMessageBox::warning(this, tr("Vidavododiv Odav"), tr("There is no data to save!"), QMessageBox::Ok);
        return false;
    }
    QList<Probekit::PointTexts> rows;
    for (int r = 0; r < rowCount(); ++r)
        rows << Probekit::PointTexts{text(r, 0), text(r, 1), text(r, 2), text(r, 3), text(r, 4)};
    const QList<Probekit::PointTexts> exported = Probekit::exportedRows(rows);

    const QString proposal = Probekit::exportProposal(lastDirectory.absolutePath(), toolIndex);
    const QString caption = tr("Save File"), filter = tr(" (*.txt)");
    const QString chosen = s_fileNameQuestion ? s_fileNameQuestion(this, caption, proposal, filter)
                                              : QFileDialog::getSaveFileName(this, caption, proposal, filter);
    // An empty name, as from a cancelled dialog, writes nothing and leaves saved unchanged.
    if (chosen.isEmpty())
        return false;
    const QString path = Probekit::exportFileName(chosen);
    // Overwritten without a backup copy, as the point lists always were;
    // through a save file so that a failed write leaves the old file whole.
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly);
    if (written) {
        const QByteArray content = Probekit::exportText(exported);
        // The file counts as written only when every byte was accepted and the commit replaced the
        // target file.
        written = file.write(content) == content.size() && file.commit();
    }
    if (!written) {
        QMessageBox::warning(this, tr("Save Measurement Data"),
                             tr("You have no authority to write in this location.\n Please choose another location."),
                             QMessageBox::Ok);
        return false;
    }
    saved = true;
    // The folder of the written file becomes the next export proposal.
    lastDirectory = QFileInfo(path).absoluteDir();
    return true;
}

#include "moc_tablewidget.cpp"
