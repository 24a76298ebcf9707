/*
 * Shows a body's markers in two read-only tables inside one widget: positions in the first, and
 * the emission direction and angle in a second that is shown only when some marker has a non-zero
 * emission. setData takes either a list of MarkerInfo or parallel position and emission vectors,
 * which it first pairs into such a list. One context menu, given through setContextMenu, is shared
 * by the widget and both tables and opens on a right press in the tables or on the widget itself.
 */
#include "bodytable.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// A null menu or any other button leaves the press without effect; exec shows the menu at the
// pointer and returns only when the menu closes.
void runMenu(QMenu *menu, QMouseEvent *event)
{
    if (menu && event->button() == Qt::RightButton)
        menu->exec(event->globalPos());
}

// The column count follows the header list, so each table's columns are fixed by the labels it
// gets here; selection and editing are switched off because the tables only display.
void setUpTable(QTableWidget *table, const QStringList &columns)
{
    table->setColumnCount(columns.size());
    table->setHorizontalHeaderLabels(columns);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionsClickable(false);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// Column 0 gets the 1-based marker number and the values fill columns 1 onwards with two decimals,
// e.g. row 0 with {12.5, 0, -3} shows 1, 12.50, 0.00, -3.00.
void setRow(QTableWidget *table, int row, const QVector<double> &values)
{
    table->setItem(row, 0, new QTableWidgetItem(QString::number(row + 1)));
    for (int c = 0; c < values.size(); ++c) {
        auto item = new QTableWidgetItem(QString::number(values.at(c), 'f', 2));
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(row, c + 1, item);
    }
}

}

OxaTableWidget02::OxaTableWidget02(QWidget *parent) : QTableWidget(parent) {}

void OxaTableWidget02::mousePressEvent(QMouseEvent *event)
{
    // The table's own press handling (selection, current cell) never runs.
    runMenu(m_menu, event);
}

// Builds, top to bottom, the data table, a label without text, the emissions caption and the
// emissions table; the header setup runs once both tables exist, giving the data table four
// columns and the emissions table five.
BodyTable::BodyTable(QWidget *parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("BodyTable02Class"));
    resize(443, 334);
    setWindowTitle(QCoreApplication::translate("BodyTable02Class", "BodyTable02"));
    verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(6);
    verticalLayout->setContentsMargins(11, 11, 11, 11);
    tableWidget_data = new OxaTableWidget02(this);
    tableWidget_data->setObjectName(QStringLiteral("tableWidget_data"));
    verticalLayout->addWidget(tableWidget_data);
    label = new QLabel(this);
    label->setObjectName(QStringLiteral("label"));
    verticalLayout->addWidget(label);
    label_emissions = new QLabel(QCoreApplication::translate("BodyTable02Class", "Emissions:"), this);
    label_emissions->setObjectName(QStringLiteral("label_emissions"));
    verticalLayout->addWidget(label_emissions);
    tableWidget_emissions = new OxaTableWidget02(this);
    tableWidget_emissions->setObjectName(QStringLiteral("tableWidget_emissions"));
    verticalLayout->addWidget(tableWidget_emissions);
    QMetaObject::connectSlotsByName(this);

    setUpTable(tableWidget_data, {QStringLiteral("Marker"), QStringLiteral("x [mm]"), QStringLiteral("y [mm]"),
                                  QStringLiteral("z [mm]")});
    setUpTable(tableWidget_emissions, {QStringLiteral("Marker"), QStringLiteral("x"), QStringLiteral("y"),
                                       QStringLiteral("z"), QStringLiteral("Angle [deg]")});
}

// The same menu goes to both tables and is also kept for presses on this widget; nothing here
// deletes it.
void BodyTable::setContextMenu(QMenu *menu)
{
    m_menu = menu;
    tableWidget_data->setContextMenu(menu);
    tableWidget_emissions->setContextMenu(menu);
}

// Only x, y and z of the emissions table get 80 pixels; the angle column is the last section and
// stretches over the rest.
void BodyTable::setColumnWidths()
{
    for (int c = 1; c <= 3; ++c)
        tableWidget_emissions->setColumnWidth(c, 80);
}

// clearContents drops the items but keeps the row counts and headers.
void BodyTable::clear()
{
    tableWidget_data->clearContents();
    tableWidget_emissions->clearContents();
}

void BodyTable::setData(const QList<MarkerInfo> &markers)
{
    // Rows are rebuilt to exactly one per marker; an empty list leaves the table with no rows.
    tableWidget_data->clearContents();
    tableWidget_data->setRowCount(markers.size());
    for (int i = 0; i < markers.size(); ++i) {
        const bsVector &p = markers.at(i).position;
        setRow(tableWidget_data, i, {p.x, p.y, p.z});
    }
    // A marker counts as emitting when ex + ey + ez + openingAngle exceeds 0.001, e.g. (0, 0, 1)
    // with 30 degrees sums to 31; the first such marker ends the search.
    bool emissions = false;
    for (const MarkerInfo &m : markers) {
        if (((m.ey + m.ex) + m.ez) + m.openingAngle > 0.001) {
            emissions = true;
            break;
        }
    }
    if (emissions) {
        tableWidget_emissions->clearContents();
        tableWidget_emissions->setRowCount(markers.size());
        for (int i = 0; i < markers.size(); ++i) {
            const MarkerInfo &m = markers.at(i);
            setRow(tableWidget_emissions, i, {m.ex, m.ey, m.ez, m.openingAngle});
        }
    }
    // When no marker emits, the caption and table are hidden and the table keeps its earlier rows.
    label_emissions->setVisible(emissions);
    tableWidget_emissions->setVisible(emissions);
}

void BodyTable::setData(int id, const QVector<bsVector> &positions, const QVector<abcBody::Emission> &emissions)
{
    QList<MarkerInfo> markers;
    // Positions and emissions are paired by index up to the shorter vector, so 5 positions with 3
    // emissions give 3 markers; every marker gets the same id.
    const int n = qMin(positions.size(), emissions.size());
    for (int i = 0; i < n; ++i) {
        const abcBody::Emission &e = emissions.at(i);
        markers.append(MarkerInfo(id, positions.at(i), 10.0, 3.0, e.ex, e.ey, e.ez, e.openingAngle));
    }
    setData(markers);
}

// Presses on the widget's own area outside the tables open the same menu as presses inside them.
void BodyTable::mousePressEvent(QMouseEvent *event)
{
    runMenu(m_menu, event);
}

#include "moc_bodytable.cpp"
