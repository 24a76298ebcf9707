/*
 * Shows one body calibration in a dialog. update_and_exec takes the record either from the caller
 * or from the controller's "rigidlearn new_..." values, fills the marker table and labels, works
 * out the distance of every marker pair into m_pairs, then runs the dialog modally. The detail
 * tabs (pair distances, emission and cylinder vectors) are built from m_cal and m_pairs only when
 * the details are shown. widenToLayout raises the minimum width after the content changes, and F6
 * and F7 work as shortcuts for the details button and the tabs.
 */
#include "bodycalibrationresultdlg.h"
#include "ui_bodycalibrationresultdialog.h"

#include "iomanager.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QMessageBox>
#include <QStyle>
#include <QTableWidgetItem>
#include <QVector>

#include <algorithm>
#include <cmath>

namespace {

// Used for the cells that hold numbers, so that their digits line up on the right.
const Qt::Alignment NumberAlignment = Qt::AlignRight | Qt::AlignVCenter;

// The item is created without an owner; the table takes ownership once setItem places it.
QTableWidgetItem *numberItem(const QString &text)
{
    QTableWidgetItem *item = new QTableWidgetItem(text);
    item->setTextAlignment(NumberAlignment);
    return item;
}

// Makes a table display-only: no row numbers, no clickable column titles, no selection and no
// editing.
void fixHeaders(QTableWidget *table)
{
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionsClickable(false);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// Remembers which marker pairs were added. Its bounds are checked so that a
// wrong index shows up in a box instead of touching foreign memory.
class PairFlags
{
public:
    // One flag for each ordered pair, all false at first, stored row by row. With size 4, the pair
    // (1, 2) sits at index 1*4+2 = 6.
    explicit PairFlags(int size) : m_size(size), m_flags(size * size, false) {}

    // An index outside 0..size-1 shows an error box and reads as false.
    bool get(int row, int column) const
    {
        if (!inside(row, column)) {
            complain(QStringLiteral("read"), row, column);
            return false;
        }
        return m_flags.at(row * m_size + column);
    }
    // An index outside 0..size-1 shows an error box and sets nothing.
    void set(int row, int column)
    {
        if (!inside(row, column)) {
            complain(QStringLiteral("write"), row, column);
            return;
        }
        m_flags[row * m_size + column] = true;
    }

private:
    bool inside(int row, int column) const { return row >= 0 && row < m_size && column >= 0 && column < m_size; }
    // The box has no parent, so it can appear even while no dialog window exists yet.
    static void complain(const QString &operation, int row, int column)
    {
        QMessageBox::critical(nullptr, QCoreApplication::translate("BodyCalibrationResultDlg", "Fatal error"),
                              QCoreApplication::translate("BodyCalibrationResultDlg",
                                                          "%1 of marker pair flags out of range: row %2, column %3")
                                  .arg(operation)
                                  .arg(row)
                                  .arg(column));
    }

    int m_size;
    QVector<bool> m_flags;
};

} // namespace

// The tables start empty, and the tab widget stays hidden until the details are asked for. m_cal
// is cleared so that its count is 0 until update_and_exec fills it. Both labels read "unknown"
// until they are set.
BodyCalibrationResultDlg::BodyCalibrationResultDlg(IOManager *io, QWidget *parent, BackendVersions *versions)
    : QDialog(parent), ui(new Ui::BodyCalibrationResultDialog), m_io(io), m_versions(versions),
      m_bodyText(QStringLiteral("unknown")), m_typeText(QStringLiteral("unknown"))
{
    ui->setupUi(this);

    ui->tableWidget_marker->setColumnCount(4);
    ui->tableWidget_marker->setHorizontalHeaderLabels({tr("Marker"), tr("x [mm]"), tr("y [mm]"), tr("z [mm]")});
    ui->tableWidget_marker->setRowCount(0);
    fixHeaders(ui->tableWidget_marker);

    ui->tableWidget_marDist->setColumnCount(4);
    ui->tableWidget_marDist->setHorizontalHeaderLabels({tr("Marker"), tr("Marker"), tr("Distance [mm]"), tr("Delta [mm]")});
    ui->tableWidget_marDist->setRowCount(1);
    fixHeaders(ui->tableWidget_marDist);
    // The marker table's columns share its width equally.
    ui->tableWidget_marker->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    ui->tableWidget_em->setColumnCount(5);
    ui->tableWidget_em->setHorizontalHeaderLabels({tr("Marker"), tr("x"), tr("y"), tr("z"), tr("Angle [deg]")});
    ui->tableWidget_em->setRowCount(0);
    fixHeaders(ui->tableWidget_em);

    ui->tableWidget_cyl->setColumnCount(5);
    ui->tableWidget_cyl->setHorizontalHeaderLabels({tr("Marker"), tr("x"), tr("y"), tr("z"), tr("Radius [mm]")});
    ui->tableWidget_cyl->setRowCount(0);
    fixHeaders(ui->tableWidget_cyl);

    // Emission and cylinder tables get columns sized to their titles, and their last column takes
    // the remaining width.
    for (QTableWidget *table : {ui->tableWidget_em, ui->tableWidget_cyl}) {
        table->resizeColumnsToContents();
        table->horizontalHeader()->setStretchLastSection(true);
    }

    ui->tabWidget->setCurrentIndex(0);
    ui->tabWidget->hide();
    clearBody6dcal(&m_cal);
}

BodyCalibrationResultDlg::~BodyCalibrationResultDlg()
{
    delete ui;
}

void BodyCalibrationResultDlg::setBodyText(const QString &text)
{
    m_bodyText = text;
}

void BodyCalibrationResultDlg::setTypeText(const QString &text)
{
    m_typeText = text;
}

int BodyCalibrationResultDlg::update_and_exec()
{
    return update_and_exec(nullptr);
}

// A given record is copied, so the caller's record stays untouched. A null pointer instead queries
// the controller through readNewCalibration.
int BodyCalibrationResultDlg::update_and_exec(oxa_body6dcal_type *cal)
{
    if (cal) {
        m_cal = *cal;
        // Never walk past the 30 entries the record holds.
        if (!oxa_body6dcal_type::isValidCount(m_cal.count))
            m_cal.count = 0;
    } else {
        readNewCalibration();
    }

    fillMarkerTable();

    ui->label_body->setText(m_bodyText);
    ui->label_type->setText(m_typeText);
    // The caption of the type is hidden when the type text is empty.
    ui->label_text_type->setVisible(!m_typeText.isEmpty());
    ui->label_num_marker->setText(QString::number(m_cal.count));
    widenToLayout();

    buildMarkerPairs();

    ui->pushButton_ok->setFocus();
    return exec();
}

// A failed query zeroes only that one vector of that marker. Markers are asked for as m01, m02 and
// so on, numbered from 1.
void BodyCalibrationResultDlg::readNewCalibration()
{
    clearBody6dcal(&m_cal);
    int n = 0;
    // A count the record cannot hold is treated like an unreadable one.
    if (m_io->getInt(&n, "rigidlearn new_number_of_marker") != 0 || !oxa_body6dcal_type::isValidCount(n))
        n = 0;
    m_cal.count = n;
    for (int i = 1; i <= n; ++i) {
        oxa_body6dcal_type::Marker &m = m_cal.markers[i - 1];
        if (m_io->getDoubles(m.position, 3, "rigidlearn new_marker m%02d", i) != 0)
            std::fill(m.position, m.position + 3, 0.0);
        if (m_io->getDoubles(m.emission, 4, "rigidlearn new_marker_emission m%02d", i) != 0)
            std::fill(m.emission, m.emission + 4, 0.0);
        if (m_io->getDoubles(m.cylinder, 4, "rigidlearn new_marker_cylinder m%02d", i) != 0)
            std::fill(m.cylinder, m.cylinder + 4, 0.0);
        // Only the three direction components decide the flags; the angle or radius alone does
        // not. For example, a cylinder of 0 0 0 5 leaves hasCylinder false.
        m.hasEmission = m.emission[0] != 0.0 || m.emission[1] != 0.0 || m.emission[2] != 0.0;
        m.hasCylinder = m.cylinder[0] != 0.0 || m.cylinder[1] != 0.0 || m.cylinder[2] != 0.0;
    }
}

void BodyCalibrationResultDlg::fillMarkerTable()
{
    QTableWidget *table = ui->tableWidget_marker;
    table->clearContents();
    table->setRowCount(m_cal.count);
    for (int i = 0; i < m_cal.count; ++i) {
        const oxa_body6dcal_type::Marker &m = m_cal.markers[i];
        table->setItem(i, 0, new QTableWidgetItem(QString::number(i + 1)));
        for (int c = 0; c < 3; ++c)
            table->setItem(i, c + 1, numberItem(QString::number(m.position[c], 'f', 2)));
    }
    for (int c = 0; c < 3; ++c)
        table->setColumnWidth(c, 90);
    table->horizontalHeader()->setStretchLastSection(true);
    table->resizeRowsToContents();
    // 20 pixels for each row plus one for the header, with at most 8 marker rows counted. With 3
    // markers the height is 20*4+4 = 84; with 12 markers it is 20*9+4 = 184.
    table->setMinimumHeight(20 * std::min(m_cal.count + 1, 9) + 4);
}

// Takes each unordered pair once (i < j) with marker numbers from 1 and their straight-line
// distance, so 4 markers give 6 pairs.
void BodyCalibrationResultDlg::buildMarkerPairs()
{
    const int n = m_cal.count;
    PairFlags added(n);
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            if (added.get(i, j))
                continue;
            const double *a = m_cal.markers[i].position;
            const double *b = m_cal.markers[j].position;
            const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
            m_pairs.append({i + 1, j + 1, std::sqrt(dx * dx + dy * dy + dz * dz)});
            added.set(i, j);
            added.set(j, i);
        }
    }
    // The stable sort keeps pairs with equal distances in the order of their marker numbers.
    std::stable_sort(m_pairs.begin(), m_pairs.end(),
                     [](const MarkerPair &x, const MarkerPair &y) { return x.distance < y.distance; });
}

// Chooses the action by comparing the button text, ignoring case, with the translated "Show
// &details", so the label and this string must stay the same. Showing limits the marker table to
// 250 pixels and rebuilds the detail tables from the current data each time. Hiding lifts that
// limit again.
void BodyCalibrationResultDlg::on_pushButton_showDetails_clicked()
{
    if (ui->pushButton_showDetails->text().toLower() == tr("Show &details").toLower()) {
        ui->tableWidget_marker->setMaximumHeight(250);
        fillDetailTables();
        ui->tabWidget->show();
        ui->pushButton_showDetails->setText(tr("Hide &details"));
        widenToLayout();
    } else {
        ui->tableWidget_marker->setMaximumHeight(10000);
        ui->tabWidget->hide();
        ui->pushButton_showDetails->setText(tr("Show &details"));
    }
}

void BodyCalibrationResultDlg::widenToLayout()
{
    // The form's fixed minimum width keeps the layout from widening the
    // dialog for a long body text or the detail tables: widen it here to
    // what the layout needs (never below the form's own minimum).
    layout()->activate();
    // For example, a form minimum of 400 and a layout that needs 520 give 520; the width never
    // shrinks here.
    setMinimumWidth(qMax(minimumWidth(), layout()->minimumSize().width()));
}

void BodyCalibrationResultDlg::fillDetailTables()
{
    fillDistanceTable();
    fillVectorTable(true);
    fillVectorTable(false);
}

void BodyCalibrationResultDlg::fillDistanceTable()
{
    QTableWidget *table = ui->tableWidget_marDist;
    table->clearContents();
    table->setRowCount(m_pairs.size());
    for (int r = 0; r < m_pairs.size(); ++r) {
        const MarkerPair &p = m_pairs.at(r);
        table->setItem(r, 0, numberItem(QString::number(p.first)));
        table->setItem(r, 1, numberItem(QString::number(p.second)));
        table->setItem(r, 2, new QTableWidgetItem(QString::number(p.distance, 'f', 2)));
        // The delta is the step from the shorter distance in the row above, so it is never
        // negative after the sort. For example, 50.00 followed by 62.50 gives 12.50. The first row
        // has no delta.
        if (r > 0)
            table->setItem(r, 3, new QTableWidgetItem(QString::number(p.distance - m_pairs.at(r - 1).distance, 'f', 2)));
    }
    table->resizeRowsToContents();
    table->setColumnWidth(0, 92);
    table->setColumnWidth(1, 91);
    table->setColumnWidth(2, 110);
    table->setColumnWidth(3, 110);
    table->horizontalHeader()->setStretchLastSection(true);
    // Every column at least as wide as its title, and the table as wide as
    // its columns: the dialog grows rather than cut "Delta [mm]".
    QHeaderView *header = table->horizontalHeader();
    // Room for the frame on both sides and a vertical scroll bar comes first, then each column's
    // width is added.
    int width = 2 * table->frameWidth() + table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table);
    for (int c = 0; c < table->columnCount(); ++c) {
        table->setColumnWidth(c, qMax(table->columnWidth(c), header->sectionSizeHint(c)));
        width += table->columnWidth(c);
    }
    table->setMinimumWidth(width);
}

// One row for each marker, showing at least its number. A marker without the flag for this table
// keeps its other cells empty. When no shown value is non-zero, the rows are removed and the table
// is disabled. Emission angles get one decimal and all other values get three.
void BodyCalibrationResultDlg::fillVectorTable(bool emission)
{
    QTableWidget *table = emission ? ui->tableWidget_em : ui->tableWidget_cyl;
    table->clearContents();
    table->setRowCount(m_cal.count);
    bool anyNonZero = false;
    for (int i = 0; i < m_cal.count; ++i) {
        const oxa_body6dcal_type::Marker &m = m_cal.markers[i];
        table->setItem(i, 0, new QTableWidgetItem(QString::number(i + 1)));
        if (!(emission ? m.hasEmission : m.hasCylinder))
            continue;
        const double *v = emission ? m.emission : m.cylinder;
        for (int c = 0; c < 4; ++c) {
            const int decimals = (emission && c == 3) ? 1 : 3;
            table->setItem(i, c + 1, numberItem(QString::number(v[c], 'f', decimals)));
            if (v[c] != 0.0)
                anyNonZero = true;
        }
    }
    if (!anyNonZero)
        table->setRowCount(0);
    table->setEnabled(table->rowCount() > 0);
    // Every column except the last gets 85 pixels; the last one stretches.
    for (int c = 0; c < table->columnCount() - 1; ++c)
        table->setColumnWidth(c, 85);
}

// F6 works like the details button, and F7 moves to the next tab, wrapping back to the first after
// the last. Any other key goes to QDialog's own handling.
void BodyCalibrationResultDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F6) {
        on_pushButton_showDetails_clicked();
        return;
    }
    if (event->key() == Qt::Key_F7) {
        ui->tabWidget->setCurrentIndex((ui->tabWidget->currentIndex() + 1) % ui->tabWidget->count());
        return;
    }
    QDialog::keyPressEvent(event);
}

void BodyCalibrationResultDlg::resizeEvent(QResizeEvent *event)
{
    // The columns share the width equally (their header's stretch mode),
    // also while the details are hidden and the tables have no size yet.
    QDialog::resizeEvent(event);
}

// exec then returns 1, which is what update_and_exec hands back to its caller.
void BodyCalibrationResultDlg::accept()
{
    done(1);
}

#include "moc_bodycalibrationresultdlg.cpp"
