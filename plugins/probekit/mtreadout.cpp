/*
 * Shows live poses of the tools and reference bodies in two tables. The data thread delivers
 * "6dmt", "6dmt2" and "6dmtr" lines to receiveData, which copies each line into a buffer and feeds
 * the ToolLines parser under the mutex. A 200 ms timer on this object's thread reads the parser
 * under the same mutex. The parser exists only between measurementStarted and measurementStopped,
 * and the subscription is active only while the widget is shown. Row layout and the calibration
 * flags of each row come from controller queries, made only when the tool or reference count
 * changes. Each timer tick then colours the cells and writes positions and angles.
 */
#include "mtreadout.h"

#include "backendversions.h"
#include "controllercount.h"
#include "iomanager.h"
#include "probekitio.h"
#include "tooldata.h"

#include <QApplication>
#include <QHeaderView>
#include <QMutexLocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cstring>

namespace {
// The line kinds the subscription asks for.
const char *const Kinds[] = {"6dmt", "6dmt2", "6dmtr"};

// Tool table layout: 0 is the id and 2 the reference. Columns 4, 6, 8 and 10 are button cells.
// Columns 12 to 14 hold x, y and z, and 15 to 17 the angles. Column 18 stretches, and the odd
// columns are gaps.
const int ToolColumns = 19;
// Reference table layout: 1 is the id, 3 to 5 the position, 6 to 8 the angles, and 9 stretches.
const int ReferenceColumns = 10;

// Uses printf formatting with two decimals: 3.14159 gives "3.14".
QString value2(double v)
{
    return QString::asprintf("%1.2f", v);
}

void setupTableLook(QTableWidget *table)
{
    table->setWhatsThis(QObject::tr("This is a list of all 'Vidavododiv Odavs' and their current tracking status"));
    QFont font(QStringLiteral("Sans Serif"), 8);
    font.setBold(true);
    table->setFont(font);
    table->setContextMenuPolicy(Qt::NoContextMenu);
    table->setStyleSheet(QStringLiteral("QHeaderView::section {border: none; font:normal; }"));
    table->setFrameShape(QFrame::NoFrame);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setShowGrid(false);
    table->setWordWrap(false);
    table->setCornerButtonEnabled(false);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(20);
}
}

// Availability is read and the widget registers as a requester before the output format is
// queried. Output is switched on only if the controller has probekit. The flag lists are sized up
// front from maximums of 4, replaced from protocol 1.3 by the controller's own limits when it
// reports at least 1.
MtReadout::MtReadout(IOManager *connection, QWidget *parent, BackendVersions *versions)
    : QWidget(parent), connection(connection), versions(versions), subscription(connection, this, Kinds)
{
    setObjectName(QStringLiteral("MtReadoutClass"));
    setWindowTitle(QStringLiteral("MtReadout"));
    resize(380, 206);
    QVBoxLayout *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);
    tableWidget6dmt = new QTableWidget(this);
    tableWidget6dmt->setObjectName(QStringLiteral("tableWidget6dmt"));
    tableWidget6dmtref = new QTableWidget(this);
    tableWidget6dmtref->setObjectName(QStringLiteral("tableWidget6dmtref"));
    layout->addWidget(tableWidget6dmt);
    layout->addWidget(tableWidget6dmtref);
    setupTableLook(tableWidget6dmt);
    setupTableLook(tableWidget6dmtref);
    setupToolTable();
    setupReferenceTable();

    available = queryAvailability();
    connection->addRequester(this);
    registered = true;
    queryToolOutputFormat();
    if (!outputConfigured && available)
        switchOutputOn();

    int maxTools = 4, maxReferences = 4;
    if (Probekit::protocolAtLeast(versions, 1, 3)) {
        int v = 0;
        if (getCount(connection, &v, CountLimit::Numbered, "probekit max_number_of_tools") == 0 && v >= 1)
            maxTools = v;
        if (getCount(connection, &v, CountLimit::Numbered, "probekit max_number_of_references") == 0 && v >= 1)
            maxReferences = v;
    }
    growLists(qMax(maxTools, maxReferences));
    timer.setInterval(200);
    connect(&timer, &QTimer::timeout, this, &MtReadout::onUpdateReadout);
}

MtReadout::~MtReadout()
{
    // The timer stops first so that no readout runs while the object is being torn down.
    timer.stop();
    // After these return the data thread no longer calls this object.
    subscription.unsubscribe();
    unregisterRequester();
}

// The registered flag makes a repeated call harmless.
void MtReadout::unregisterRequester()
{
    if (registered)
        connection->removeRequester(this);
    registered = false;
}

// Only ever grows the lists. New entries mean no reference (-1) and not calibrated.
void MtReadout::growLists(int rows)
{
    while (referenceOfTool.size() < rows)
        referenceOfTool << -1;
    while (toolCalibrated.size() < rows)
        toolCalibrated << false;
    while (referenceCalibrated.size() < rows)
        referenceCalibrated << false;
}

bool MtReadout::queryAvailability()
{
    if (!Probekit::protocolAtLeast(versions, 1, 3))
        return false;
    char value[IOManager::TextSize] = "";
    return connection->getString(value, "probekit available") == 0 && std::strcmp(value, "yes") == 0;
}

// From protocol 1.13 the controller says whether tools use the old "6dmt" output. A change clears
// outputConfigured so switchOutputOn runs again with the other kind. A failed query keeps the
// current choice.
void MtReadout::queryToolOutputFormat()
{
    if (!available || !Probekit::protocolAtLeast(versions, 1, 13))
        return;
    bool old = useOldToolFormat;
    if (connection->getBool(&old, "probekit output_6dmt") == 0 && old != useOldToolFormat) {
        useOldToolFormat = old;
        outputConfigured = false;
    }
}

void MtReadout::switchOutputOn()
{
    // Turns on exactly one of the two tool kinds, plus the reference lines.
    connection->setParameter(useOldToolFormat ? "output active chmon 6dmt yes" : "output active chmon 6dmt2 yes");
    connection->setParameter("output active chmon 6dmtr yes");
    outputConfigured = true;
}

void MtReadout::setupToolTable()
{
    QTableWidget *t = tableWidget6dmt;
    t->setColumnCount(ToolColumns);
    const QStringList headers = {tr("tool ID"), QString(), tr("reference ID"), QString(), QString(), QString(),
                                 tr("b1"), QString(), tr("b2"), QString(), tr("b3"), QString(),
                                 tr("x [mm]"), tr("y [mm]"), tr("z [mm]"), tr("rx [deg]"), tr("ry [deg]"),
                                 tr("rz [deg]"), QString()};
    t->setHorizontalHeaderLabels(headers);
    const int widths[ToolColumns] = {80, 10, 80, 10, 26, 10, 26, 10, 26, 10, 26, 10, 80, 80, 80, 80, 80, 80, 0};
    // The last column is skipped because it stretches to fill the table.
    for (int c = 0; c < ToolColumns - 1; ++c)
        t->setColumnWidth(c, widths[c]);
    for (int c = 12; c < ToolColumns; ++c)
        if (QTableWidgetItem *h = t->horizontalHeaderItem(c))
            h->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    t->horizontalHeader()->setStretchLastSection(true);
}

void MtReadout::setupReferenceTable()
{
    QTableWidget *t = tableWidget6dmtref;
    t->setColumnCount(ReferenceColumns);
    t->setHorizontalHeaderLabels({QString(), tr("reference ID"), QString(), tr("x [mm]"), tr("y [mm]"),
                                  tr("z [mm]"), tr("rx [deg]"), tr("ry [deg]"), tr("rz [deg]"), QString()});
    const int widths[ReferenceColumns] = {90, 80, 36, 80, 80, 80, 80, 80, 80, 0};
    for (int c = 0; c < ReferenceColumns - 1; ++c)
        t->setColumnWidth(c, widths[c]);
    for (int c = 3; c < ReferenceColumns; ++c)
        if (QTableWidgetItem *h = t->horizontalHeaderItem(c))
            h->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    t->horizontalHeader()->setStretchLastSection(true);
}

void MtReadout::showEvent(QShowEvent *event)
{
    // Lines are received only while the widget is visible.
    subscription.subscribe();
    QWidget::showEvent(event);
}

void MtReadout::hideEvent(QHideEvent *event)
{
    subscription.unsubscribe();
    QWidget::hideEvent(event);
}

// The data thread calls this. It returns -2 when no measurement holds a parser, -1 for a line that
// is too long or fails to parse, and 0 otherwise. The copy gives the parser a writable buffer,
// because the incoming line is const.
int MtReadout::receiveData(const char *, const char *line)
{
    QMutexLocker lock(&mutex);
    if (!parser)
        return -2;
    // A line that does not fit with its NUL is dropped whole: a cut line
    // could parse into wrong values.
    const size_t length = std::strlen(line);
    if (length >= size_t(LineBufferSize))
        return -1;
    std::memcpy(lineBuffer, line, length + 1);
    return parser->parse(lineBuffer) ? 0 : -1;
}

void MtReadout::measurementStarted()
{
    // Deferred through the event loop so the controller queries and the timer start run on this
    // object's thread.
    QTimer::singleShot(1, this, &MtReadout::set_mea_started_deferred);
}

void MtReadout::measurementStopped()
{
    timer.stop();
    // Emptying the tables makes the next count that arrives trigger a full rebuild.
    tableWidget6dmt->setRowCount(0);
    tableWidget6dmtref->setRowCount(0);
    QMutexLocker lock(&mutex);
    // Once the parser is dropped, receiveData returns -2 until the next start.
    parser.reset();
}

void MtReadout::set_mea_started_deferred()
{
    // Availability is retried at each start in case the constructor's query failed. An existing
    // parser is kept across repeated starts.
    if (!available)
        available = queryAvailability();
    queryToolOutputFormat();
    if (!outputConfigured && available)
        switchOutputOn();
    {
        QMutexLocker lock(&mutex);
        if (!parser)
            parser.reset(new ToolLines);
    }
    timer.start();
}

void MtReadout::onUpdateReadout()
{
    // The row rebuilds ask the controller: never while holding the mutex
    // that the data thread waits for.
    int tools = 0, references = 0;
    {
        QMutexLocker lock(&mutex);
        // Counts are 0 when no parser exists, which empties both tables.
        tools = parser ? parser->toolCount() : 0;
        references = parser ? parser->referenceCount() : 0;
    }
    if (tools != tableWidget6dmt->rowCount())
        rebuildToolRows(tools);
    if (references != tableWidget6dmtref->rowCount())
        rebuildReferenceRows(references);
    QMutexLocker lock(&mutex);
    updateToolTable();
    updateReferenceTable();
}

// Creates a missing item on demand, and the table takes ownership of it.
QTableWidgetItem *MtReadout::cell(QTableWidget *table, int row, int column)
{
    QTableWidgetItem *item = table->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        table->setItem(row, column, item);
    }
    return item;
}

void MtReadout::readReferenceOfTool(int row)
{
    char value[IOManager::TextSize] = "";
    int reference = -1;
    // Tools are queried from b01: row 0 asks for b01 and row 11 for b12. A failed query leaves -1,
    // which shows an empty cell, while index 0 is shown as "MR1".
    if (connection->getString(value, "probekit reference_of_tool b%2.2d", row + 1) == 0)
        reference = Probekit::referenceIndex(QByteArray(value));
    growLists(row + 1);
    referenceOfTool[row] = reference;
    QTableWidgetItem *item = cell(tableWidget6dmt, row, 2);
    item->setText(reference >= 0 ? QStringLiteral("MR%1").arg(reference + 1) : QString());
    item->setTextAlignment(Qt::AlignCenter);
}

bool MtReadout::readToolCalibrated(int row)
{
    char body[IOManager::TextSize] = "", tip[IOManager::TextSize] = "";
    // Both the body and the tip must answer "yes". The tip query is skipped once the body check
    // fails.
    const bool calibrated = connection->getString(body, "body calibrated probekit b%2.2d", row + 1) == 0
                            && std::strcmp(body, "yes") == 0
                            && connection->getString(tip, "probekit tip_calibrated b%2.2d", row + 1) == 0
                            && std::strcmp(tip, "yes") == 0;
    growLists(row + 1);
    toolCalibrated[row] = calibrated;
    return calibrated;
}

bool MtReadout::readReferenceCalibrated(int row)
{
    char value[IOManager::TextSize] = "";
    const bool calibrated = connection->getString(value, "body calibrated probekit_reference b%2.2d", row + 1) == 0
                            && std::strcmp(value, "yes") == 0;
    growLists(row + 1);
    referenceCalibrated[row] = calibrated;
    return calibrated;
}

void MtReadout::rebuildToolRows(int tools)
{
    QTableWidget *t = tableWidget6dmt;
    // Rows beyond the lists count as not calibrated until their queries
    // below have run.
    growLists(tools);
    // Old items are deleted before the rows are rebuilt, so no stale pose survives a change in the
    // count.
    t->clearContents();
    t->setRowCount(tools);
    for (int i = 0; i < tools; ++i) {
        QTableWidgetItem *id = cell(t, i, 0);
        id->setText(QStringLiteral("M%1").arg(i + 1));
        id->setTextAlignment(Qt::AlignCenter);
        readReferenceOfTool(i);
        // Creates empty button cells so that updateToolTable can colour them.
        for (int c = 4; c <= 10; c += 2)
            cell(t, i, c);
        const bool calibrated = readToolCalibrated(i);
        for (int c = 12; c < ToolColumns; ++c) {
            QTableWidgetItem *item = cell(t, i, c);
            // Calibrated tools show "-" until their first pose arrives. The others show a blank
            // that is never filled in.
            item->setText(calibrated ? QStringLiteral("-") : QStringLiteral(" "));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
    }
}

// Runs under the mutex. Only calibrated tools with a parsed pose are updated. A quality of -1
// turns the id red and leaves the last shown values in place. Uncalibrated rows get the base
// colour. A calibrated tool without a pose keeps its previous colours.
void MtReadout::updateToolTable()
{
    QTableWidget *t = tableWidget6dmt;
    const QColor base = QApplication::palette().color(QPalette::Base);
    for (int i = 0; i < t->rowCount(); ++i) {
        ToolPose pose;
        if (flag(toolCalibrated, i) && parser && parser->tool(i, &pose)) {
            for (int b = 0; b < 4; ++b)
                cell(t, i, 4 + 2 * b)->setBackground(pose.buttons[b] ? QBrush(Qt::blue) : QBrush(base));
            if (pose.quality == -1) {
                cell(t, i, 0)->setBackground(QBrush(Qt::red));
            } else {
                cell(t, i, 0)->setBackground(QBrush(Qt::green));
                double angles[3];
                Probekit::rotationAngles(pose.rotation, &angles[0], &angles[1], &angles[2]);
                for (int c = 0; c < 3; ++c) {
                    cell(t, i, 12 + c)->setText(value2(pose.position[c]));
                    cell(t, i, 15 + c)->setText(value2(angles[c]));
                }
            }
        } else if (!flag(toolCalibrated, i)) {
            cell(t, i, 0)->setBackground(QBrush(base));
        }
        colourReferenceCell(i);
    }
}

// Green means the tool's reference is calibrated and tracked. Red means it is calibrated but
// untracked or missing from the parser. With no reference or an uncalibrated one, the cell takes
// the base colour.
void MtReadout::colourReferenceCell(int row)
{
    const QColor base = QApplication::palette().color(QPalette::Base);
    const int r = row >= 0 && row < referenceOfTool.size() ? referenceOfTool.at(row) : -1;
    QTableWidgetItem *item = cell(tableWidget6dmt, row, 2);
    if (r < 0 || !flag(referenceCalibrated, r)) {
        item->setBackground(QBrush(base));
        return;
    }
    ToolPose pose;
    const bool tracked = parser && parser->reference(r, &pose) && pose.quality != -1;
    item->setBackground(QBrush(tracked ? Qt::green : Qt::red));
}

void MtReadout::rebuildReferenceRows(int references)
{
    QTableWidget *t = tableWidget6dmtref;
    // Existing items are kept and overwritten, not cleared.
    growLists(references);
    t->setRowCount(references);
    for (int i = 0; i < references; ++i) {
        QTableWidgetItem *id = cell(t, i, 1);
        id->setText(QStringLiteral("MR%1").arg(i + 1));
        id->setTextAlignment(Qt::AlignCenter);
        const bool calibrated = readReferenceCalibrated(i);
        for (int c = 3; c < ReferenceColumns; ++c) {
            QTableWidgetItem *item = cell(t, i, c);
            item->setText(calibrated ? QStringLiteral("-") : QStringLiteral(" "));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
    }
}

// Runs under the mutex, like updateToolTable. Uncalibrated references take the base colour.
// Calibrated ones are red when untracked, and green with position and angles when tracked.
void MtReadout::updateReferenceTable()
{
    QTableWidget *t = tableWidget6dmtref;
    const QColor base = QApplication::palette().color(QPalette::Base);
    for (int i = 0; i < t->rowCount(); ++i) {
        if (!flag(referenceCalibrated, i)) {
            cell(t, i, 1)->setBackground(QBrush(base));
            continue;
        }
        ToolPose pose;
        if (!parser || !parser->reference(i, &pose) || pose.quality == -1) {
            cell(t, i, 1)->setBackground(QBrush(Qt::red));
            continue;
        }
        cell(t, i, 1)->setBackground(QBrush(Qt::green));
        double angles[3];
        Probekit::rotationAngles(pose.rotation, &angles[0], &angles[1], &angles[2]);
        for (int c = 0; c < 3; ++c) {
            cell(t, i, 3 + c)->setText(value2(pose.position[c]));
            cell(t, i, 6 + c)->setText(value2(angles[c]));
        }
    }
}

#include "moc_mtreadout.cpp"
