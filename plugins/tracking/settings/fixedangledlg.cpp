/*
 * Shows and edits the fixed rx, ry and rz angles of the standard bodies, one table row per body.
 * FixedAngleDlg reads the body count and then, for each body, its name, calibration, target type
 * and fixed angle. It hands these to AngleTableWidget, which shows uncalibrated or unsuitable
 * bodies as gray, fixed rows. OK sends one fixed_angle setting per row, with row r standing for
 * body r + 1. Column widths are worked out again on every fill and every resize, and the help page
 * is built in code.
 */
#include "fixedangledlg.h"

#include "controllercount.h"
#include "iomanager.h"
#include "trackingsupport.h"
#include "trackingtexts.h"
#include "ui_fixedangledlg.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>

namespace {

// Columns 0 and 1 hold the ID and name, so angle k sits in column 2 + k.
const int FirstAngleColumn = 2;

}

// --- the table ---------------------------------------------------------------------

AngleTableWidget::AngleTableWidget(QWidget *parent) : QTableWidget(parent)
{
    setColumnCount(5);
    setHorizontalHeaderLabels({tr("ID"), tr("Name"), tr("rx"), tr("ry"), tr("rz")});
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    connect(this, &QTableWidget::cellDoubleClicked, this, &AngleTableWidget::click_cell);
    connect(this, &QTableWidget::cellChanged, this, &AngleTableWidget::changed_cell);
}

void AngleTableWidget::fill(const QList<FixedAngleEntry> &entries)
{
    // The controller's values are shown as read, not checked as typed ones.
    const QSignalBlocker quiet(this);
    // The row count drops to zero first, so every old item goes before the new rows are made.
    setRowCount(0);
    setRowCount(entries.size());
    // Rows stay in read order because OK takes row r as body r + 1.
    for (int r = 0; r < entries.size(); ++r) {
        const FixedAngleEntry &entry = entries.at(r);
        setItem(r, 0, new QTableWidgetItem(QString::number(entry.number)));
        setItem(r, 1, new QTableWidgetItem(entry.name));
        for (int k = 0; k < 3; ++k) {
            // An uneditable row shows 0.0 with no check box, whatever the controller sent; an
            // editable row shows the angle and a check box for each axis.
            auto *cell = new QTableWidgetItem(entry.editable ? angleText(entry.angle[k]) : QStringLiteral("0.0"));
            if (entry.editable)
                cell->setCheckState(entry.axisOn[k] ? Qt::Checked : Qt::Unchecked);
            setItem(r, FirstAngleColumn + k, cell);
        }
        if (!entry.editable)
            for (int c = 0; c < columnCount(); ++c) {
                // Only the selectable flag is kept, so the row loses enabled, editable and
                // checkable, and the gray cells can be neither typed in nor ticked.
                item(r, c)->setFlags(Qt::ItemIsSelectable);
                item(r, c)->setForeground(Qt::lightGray);
            }
    }
    // The table is at least as wide as its titles and cells need, with room
    // for a vertical scroll bar: the dialog grows rather than cut a name or
    // an angle.
    int width = reservedWidth();
    for (int c = 0; c < columnCount(); ++c)
        width += neededWidth(c);
    setMinimumWidth(width);
    // Rows as high as their cells need once no column is narrower than its
    // texts (a narrow column wraps them).
    sizeColumns();
    resizeRowsToContents();
}

int AngleTableWidget::neededWidth(int column) const
{
    // A column needs the wider of its header title and its widest cell.
    return qMax(horizontalHeader()->sectionSizeHint(column), sizeHintForColumn(column));
}

void AngleTableWidget::sizeColumns()
{
    // Equal columns over the width; a column that needs more than its share
    // gets what it needs, the others share the rest equally.
    const int columns = columnCount();
    const int available = width() - reservedWidth();
    QVector<bool> own(columns, false);
    int share = 0;
    // The loop repeats until no more columns move to their own width, because each move shrinks
    // the share left for the rest. Example: 500 pixels and needs of 40, 150, 60, 60, 60 give a
    // share of 100. Column 1 then takes 150, the share becomes 350 / 4 = 87, and no other column
    // needs more, so the widths are 87, 150, 87, 87, 87.
    for (bool changed = true; changed;) {
        int rest = available;
        int shared = columns;
        for (int c = 0; c < columns; ++c) {
            if (own.at(c)) {
                rest -= neededWidth(c);
                --shared;
            }
        }
        // When every column takes its own width the share is unused; a table too narrow makes rest
        // small or negative, which pushes every column to its needed width.
        share = shared > 0 ? rest / shared : 0;
        changed = false;
        for (int c = 0; c < columns; ++c) {
            if (!own.at(c) && neededWidth(c) > share) {
                own[c] = true;
                changed = true;
            }
        }
    }
    for (int c = 0; c < columns; ++c)
        setColumnWidth(c, own.at(c) ? neededWidth(c) : share);
}

int AngleTableWidget::reservedWidth() const
{
    // Room is kept for both frame edges and a vertical scroll bar, whether or not the bar is
    // showing.
    return 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

void AngleTableWidget::click_cell(int row, int column)
{
    // A double click on an ID or name cell clears its editable flag, so only the angle cells stay
    // open to typing.
    if (rowCount() > 0 && column < FirstAngleColumn)
        if (QTableWidgetItem *cell = item(row, column))
            cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
}

void AngleTableWidget::changed_cell(int row, int column)
{
    // Only angle cells are checked; fill runs with signals blocked, so this sees typed values
    // alone.
    if (column < FirstAngleColumn)
        return;
    if (QTableWidgetItem *cell = item(row, column))
        cell->setText(checkedAngleText(cell->text()));
}

// --- the help page -----------------------------------------------------------------

HelpDialog::HelpDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
{
    setFixedSize(546, 594);
    setWindowTitle(tr("Fixed Angle Settings Help"));
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    const auto label = [&](const char *name, const QString &text, int row) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        // Across both columns: the Exit button's column is not the text's.
        grid->addWidget(l, row, 0, 1, 2);
        return l;
    };
    // Pictures load from Qt resources at their own size, unscaled.
    const auto picture = [&](const char *name, const char *resource, int row) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setPixmap(QPixmap(QLatin1String(resource)));
        l->setScaledContents(false);
        grid->addWidget(l, row, 0, 1, 2);
    };
    label("label", tr("Set fixed angle for bodies:"), 0);
    label("label_2", tr("Check specific axes and adjust the angle values (+/- 20\u00b0)"), 1);
    label("label_9", tr("Setting is impossible for gray uncalibrated bodies."), 2);
    // The empty labels in rows 3 and 8 leave blank lines between the text blocks.
    label("label_3", QString(), 3);
    label("label_4", tr("Example:"), 4);
    picture("label_5", ":/bodytable.png", 5);
    label("label_6", tr("Result in data display:"), 6);
    picture("label_7", ":/readout.png", 7);
    label("label_8", QString(), 8);
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    grid->addWidget(line, 9, 0, 1, 2);
    auto *exit = new QPushButton(tr("E&xit"), this);
    exit->setObjectName(QStringLiteral("pushButton_exit"));
    exit->setShortcut(QKeySequence(tr("Alt+X")));
    exit->setFixedSize(75, 22);
    // Exit sits alone in the second column, below the full-width text.
    grid->addWidget(exit, 10, 1);
    connect(exit, &QPushButton::clicked, this, &QDialog::close);
}

// --- the dialog --------------------------------------------------------------------

FixedAngleDlg::FixedAngleDlg(IOManager *io, QWidget *parent, BackendVersions *versions)
    : QDialog(parent), ioManager(io), backendVersions(versions), ui(new Ui::FixedAngleDlgClass)
{
    ui->setupUi(this);
    // The table is built in code and put at the top of the form's vertical layout, above the
    // form's own widgets.
    angleTable = new AngleTableWidget(this);
    angleTable->setObjectName(QStringLiteral("angleTable"));
    angleTable->setWhatsThis(tr("Fixed angle settings: Enable and change fixed angles"));
    ui->verticalLayout->insertWidget(0, angleTable);
}

FixedAngleDlg::~FixedAngleDlg()
{
    delete ui;
}

QList<FixedAngleEntry> FixedAngleDlg::readEntries()
{
    QList<FixedAngleEntry> entries;
    int n = 0;
    // If the count read fails, no body is read and the table stays empty.
    if (getCount(ioManager, &n, CountLimit::Numbered, "body number_of_bodies standard") != 0) {
        tracking::postEvent(ioManager, tr("Error: Unable to check number of standard bodies"));
        return entries;
    }
    // Every read starts from an empty reply, so a failed one shows nothing
    // of the body before.
    char reply[IOManager::TextSize];
    const auto read = [&](const char *format, int number, const char *failure) {
        reply[0] = '\0';
        if (ioManager->getString(reply, format, number) == 0)
            return true;
        tracking::postEvent(ioManager, tr(failure));
        // The reply is cleared again so that a partly written reply is never taken as data.
        reply[0] = '\0';
        return false;
    };
    for (int number = 1; number <= n; ++number) {
        FixedAngleEntry entry;
        entry.number = number;
        // A failed name read leaves the name empty, but the body still gets its row.
        read("body desc standard b%.2d", number, "Error: Unable to check name of standard body");
        entry.name = tracking::withoutDoubleQuotes(reply);
        // A row is editable only if the calibration read succeeds with "yes" and the target type
        // read succeeds with tt_std or tt_2x5dof_cyl; any other answer or failure makes it gray.
        entry.editable = read("body calibrated standard b%.2d", number,
                              "Error: Unable to check the calibration status of standard body")
                         && qstrcmp(reply, "yes") == 0;
        if (!read("body target_type standard b%.2d", number, "Error: Unable to check target type")
            || (qstrcmp(reply, "tt_std") != 0 && qstrcmp(reply, "tt_2x5dof_cyl") != 0))
            entry.editable = false;
        read("standard fixed_angle b%.2d", number, "Error: Unable to check fixed angle of standard body");
        const FixedAngles angles = parseFixedAngles(QString::fromLatin1(reply));
        // The parsed axis flags and angles are copied one axis at a time into the entry the table
        // shows.
        for (int k = 0; k < 3; ++k) {
            entry.axisOn[k] = angles.axisOn[k];
            entry.angle[k] = angles.angle[k];
        }
        entries << entry;
    }
    return entries;
}

int FixedAngleDlg::update_and_exec()
{
    // Below protocol 1.6 the table is emptied and disabled together with OK, so nothing can be
    // sent, but the dialog still opens.
    if (!tracking::protocolAtLeast(backendVersions, 1, 6)) {
        angleTable->fill({});
        angleTable->setEnabled(false);
        ui->pushButton_ok->setEnabled(false);
    } else {
        angleTable->fill(readEntries());
    }
    return exec();
}

void FixedAngleDlg::on_pushButton_ok_clicked()
{
    // Row r is sent as body r + 1, in the order readEntries filled them.
    for (int r = 0; r < angleTable->rowCount(); ++r) {
        const char *flag[3];
        double angle[3];
        for (int k = 0; k < 3; ++k) {
            QTableWidgetItem *cell = angleTable->item(r, FirstAngleColumn + k);
            bool ok = false;
            // A missing cell or text that is not a number stops the send at that row with a
            // warning. Earlier rows have already been sent, and the dialog stays open.
            angle[k] = cell ? double(cell->text().toFloat(&ok)) : 0.0;
            if (!ok) {
                QMessageBox::warning(this, tr("Fixed Angle"), tr("There is invalid data."));
                return;
            }
            // This is reached only with a real cell, because a missing one leaves ok false and
            // returns above.
            flag[k] = cell->checkState() == Qt::Checked ? "yes" : "no";
        }
        // %f writes each angle with six decimals.
        ioManager->setParameter("standard fixed_angle b%.2d %s %f %s %f %s %f", r + 1, flag[0], angle[0], flag[1],
                                angle[1], flag[2], angle[2]);
    }
    // The dialog closes as accepted only after every row has been sent.
    accept();
}

void FixedAngleDlg::on_pushButton_cancel_clicked()
{
    reject();
}

void FixedAngleDlg::on_pushButton_help_clicked()
{
    // The help page is modal and lasts only for this click.
    HelpDialog help(this);
    help.exec();
}

void FixedAngleDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // After the base handles the resize, the columns are shared out again over the new width.
    angleTable->sizeColumns();
}

#include "moc_fixedangledlg.cpp"
