/*
 * Shows the parsed live lines of the hand-held devices in a 30-column table whose layout
 * setupTable fixes once. While the widget is shown it subscribes to the "6df2", "6df" and "6d"
 * lines. receiveData parses them into deviceRows, and each 100 ms timer tick onUpdateReadout
 * copies them into the cells through drawRow. When the number of parsed rows differs from the
 * table's row count, rebuildTable asks the controller again for each body's calibrated, assigned,
 * filter and MultiUser state and recreates the items. A measurement start or stop empties
 * deviceRows under dataMutex.
 */
#include "hovrikreadout.h"

#include "controllercount.h"
#include "liveoutput.h"

#include "backendversions.h"
#include "hovrikreport.h"
#include "iomanager.h"
#include "readoutlines.h"
#include "ui_hovrikreadout.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <mutex>
#include <QPalette>
#include <QStyle>

#include <cstring>

namespace {

const int ViewIntervalMs = 100;
// Used when the controller's maximum cannot be read, so the per-device lists still get 20 entries.
const int ReadoutDefaultMaxDevices = 20;
const int ReadoutRowHeight = 20;
const int HeadColumnWidth = 60;
// Subscribed and unsubscribed as one set. receiveData parses only these three kinds, and parses
// "6d" only while headShown is set.
const char *const LineKinds[] = {"6df2", "6df", "6d"};


// Fixed two-decimal text, e.g. 3.14159 gives "3.14".
QString twoDecimals(float value)
{
    return QString::number(value, 'f', 2);
}

// The palette's Base colour, so a cell reset to it looks uncoloured in the current theme.
QColor baseColour()
{
    return QApplication::palette().color(QPalette::Base);
}

}

// Sizes the three per-device lists before setupTable and before registering as Requester, so each
// index below the controller's maximum has a flag when data arrives. The view timer is only
// connected here; it starts with a measurement.
HovrikReadout::HovrikReadout(IOManager *io, QWidget *parent, BackendVersions *versions)
    : QWidget(parent), ui(new Ui::HovrikReadoutClass)
{
    ui->setupUi(this);
    backendVersions = versions;
    ioManager = io;
    ui->tableWidget->setIOManager(ioManager);
    ui->tableWidget->setBackendVersions(backendVersions);
    ui->tableWidget->setTableKind(OxaTableWidget::HandHeldDevices);
    // The table is handed the address of deviceCalibrated, not a copy of its values.
    ui->tableWidget->setRowFlags(&deviceCalibrated);

    int maxDevices = 0;
    // On failure the maximum falls back to 20. With a reply of 8, each list holds 8 false entries
    // and setListFlag ignores higher indices.
    if (getCount(ioManager, &maxDevices, CountLimit::Numbered, "hovrik max_number_of_devices") != 0)
        maxDevices = ReadoutDefaultMaxDevices;
    for (int i = 0; i < maxDevices; ++i) {
        deviceCalibrated.append(false);
        deviceAssigned.append(false);
        deviceFilterActive.append(false);
    }
    setupTable();
    ioManager->addRequester(this);
    viewTimer.setInterval(ViewIntervalMs);
    connect(&viewTimer, &QTimer::timeout, this, &HovrikReadout::onUpdateReadout);
    connect(ui->tableWidget, &OxaTableWidget::updateFilterActiveStatus, this,
            &HovrikReadout::onUpdateFilterActiveStatus);
}

HovrikReadout::~HovrikReadout()
{
    // Stopped first, so no redraw runs while the subscriptions and the ui are torn down.
    viewTimer.stop();
    // After these return the data thread no longer calls this object.
    unsubscribeAll();
    ioManager->removeRequester(this);
    delete ui;
}

// Clearing deviceCalibrated empties the list whose address the table widget got from setRowFlags,
// and listFlag then returns false for every row.
void HovrikReadout::prepareShutdown()
{
    ioManager->removeRequester(this);
    deviceCalibrated.clear();
}

void HovrikReadout::report(const QString &text)
{
    hovrikReport(ioManager, text);
}

// Writes only inside the list's range; a negative index, or one from a controller count larger
// than the list, is dropped.
void HovrikReadout::setListFlag(QList<bool> &list, int i, bool value)
{
    if (i >= 0 && i < list.size())
        list[i] = value;
}

// Labels the 30 columns: device, spacer, head, spacer, then b1 to b8 each followed by a spacer (b8
// in 18, its spacer in 19), joystick x and y, filter, x/y/z, rx/ry/rz, and an empty last column
// that stretches.
void HovrikReadout::setupTable()
{
    QTableWidget *t = ui->tableWidget;
    t->setColumnCount(Columns);
    QStringList labels;
    labels << tr("Hovrik") << QString() << tr("head") << QString();
    for (int k = 1; k <= 8; ++k)
        labels << tr("b%1").arg(k) << QString();
    labels << tr("jx  ") << tr("jy  ") << tr("filter") << tr("x [mm]") << tr("y [mm]") << tr("z [mm]")
           << tr("rx [deg]") << tr("ry [deg]") << tr("rz [deg]") << QString();
    t->setHorizontalHeaderLabels(labels);
    for (int c = ColumnJoystickX; c < Columns; ++c)
        t->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Spacers (1, 3 and the odd columns 5 to 19) get 5 pixels, button columns 30, the head column
    // 0 and all others 60; e.g. column 7 is 5 wide and column 8 (b3) is 30.
    for (int c = 0; c < Columns; ++c) {
        int width = 60;
        if (c == 1 || c == 3 || (c >= 5 && c <= 19 && c % 2 == 1))
            width = 5;
        else if (c >= ColumnFirstButton && c <= 18)
            width = 30;
        else if (c == ColumnHead)
            width = 0;
        t->setColumnWidth(c, width);
    }
    // Stays hidden until rebuildTable finds MultiUser with head switched on.
    t->setColumnHidden(ColumnHead, true);
    t->horizontalHeader()->setStretchLastSection(true);
    t->verticalHeader()->setDefaultSectionSize(ReadoutRowHeight);
    t->verticalHeader()->hide();
    // readDeviceFilterActive returns false below protocol 1.12, so this column would stay empty
    // and is hidden.
    if (backendVersions->protocolVersion < VersionTriple(1, 12, -1))
        t->hideColumn(ColumnFilter);
}

void HovrikReadout::subscribeAll()
{
    for (const char *kind : LineKinds)
        ioManager->subscribeData(kind, this);
}

void HovrikReadout::unsubscribeAll()
{
    for (const char *kind : LineKinds)
        ioManager->unsubscribeData(kind, this);
}

// Columns are fitted on each show, and data is subscribed only while the widget is visible;
// hideEvent ends the subscription.
void HovrikReadout::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    fitValueColumns();
    subscribeAll();
}

// Positions and angles take up to five digits before the point: their
// columns are as wide as such a value and their title need, in the fonts
// the shown table has.
void HovrikReadout::fitValueColumns()
{
    QTableWidget *t = ui->tableWidget;
    const QFontMetrics cells(t->font());
    const QFontMetrics titles(t->horizontalHeader()->font());
    // Twice the style's header margin plus 8; with a header margin of 4 that is 16 pixels.
    const int margin = 2 * t->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, t->horizontalHeader()) + 8;
    // Columns 23 to 28: x, y, z, rx, ry, rz.
    for (int c = ColumnX; c < ColumnRx + 3; ++c) {
        const QTableWidgetItem *title = t->horizontalHeaderItem(c);
        const int needed = qMax(cells.horizontalAdvance(QStringLiteral("-00000.00")),
                                titles.horizontalAdvance(title ? title->text() : QString()))
                           + margin;
        // Only widens: a column already wider than needed keeps its width.
        t->setColumnWidth(c, qMax(t->columnWidth(c), needed));
    }
}

void HovrikReadout::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    unsubscribeAll();
}

// ---------------------------------------------------------------------------
// Data thread

int HovrikReadout::receiveData(const char *lineType, const char *line)
{
    // A line dropped because the GUI holds the lock returns 0, the same as a parsed line, not the
    // parse-failure value.
    if (!dataMutex.try_lock())
        return 0;
    int result = 0;
    const bool sixDf2 = std::strcmp(lineType, "6df2") == 0;
    const bool sixDf = std::strcmp(lineType, "6df") == 0;
    // Head lines are parsed only while headShown is set; otherwise a "6d" line falls through with
    // result 0.
    const bool head = std::strcmp(lineType, "6d") == 0 && headShown;
    if (sixDf2 || sixDf || head) {
        // Cut to the buffer: a longer line ends malformed, never past it.
        std::strncpy(lineBuffer, line, LineBufferSize - 1);
        // strncpy writes no terminator when the line has 9999 or more characters; this keeps the
        // buffer a C string.
        lineBuffer[LineBufferSize - 1] = '\0';
        if (sixDf2)
            result = HovrikLines::parse6df2Line(lineBuffer, deviceRows, &maxButtonCount);
        else if (sixDf)
            result = HovrikLines::parse6dfLine(lineBuffer, deviceRows);
        else
            result = HovrikLines::parseHeadState(lineBuffer, &headTargetSeen);
    }
    dataMutex.unlock();
    // Any nonzero parser result becomes -1.
    return result == 0 ? 0 : -1;
}

// ---------------------------------------------------------------------------
// Measurement start and stop

void HovrikReadout::measurementStarted()
{
    {
        // Rows from an earlier measurement are dropped under the lock before the timer starts, so
        // the first redraw shows none of them.
        std::lock_guard<std::mutex> lock(dataMutex);
        deviceRows.clear();
    }
    viewTimer.start();
}

void HovrikReadout::measurementStopped()
{
    // The timer stops before the table is emptied, so no tick redraws old rows. The flags are then
    // reset while dataMutex is held, the lock receiveData takes.
    viewTimer.stop();
    // With 0 rows, the next onUpdateReadout rebuilds the table as soon as deviceRows holds rows
    // again.
    ui->tableWidget->setRowCount(0);
    std::lock_guard<std::mutex> lock(dataMutex);
    deviceRows.clear();
    multiuserActive = false;
    headShown = false;
    headTargetSeen = false;
}

// ---------------------------------------------------------------------------
// Controller state of the rows

void HovrikReadout::readMultiUserState()
{
    // Both flags start false, so any failed or "no" reply below leaves them that way. Each step
    // needs the previous one to be available and switched on.
    multiuserActive = false;
    headShown = false;
    char value[IOManager::TextSize];
    if (ioManager->getString(value, "hovrik multiuser_available") != 0) {
        report(tr("Error: Unable to get info multiuser Hovrik available"));
        return;
    }
    if (LiveOutput::replyIs(value, "no"))
        return;
    if (ioManager->getString(value, "hovrik multiuser") != 0) {
        report(tr("Error: Unable to get info multiuser Hovrik activated"));
        return;
    }
    if (LiveOutput::replyIs(value, "no"))
        return;
    multiuserActive = true;
    // Below protocol 0.13, MultiUser stays on but without the head.
    if (backendVersions->protocolVersion < VersionTriple(0, 13, -1))
        return;
    if (ioManager->getString(value, "hovrik multiuser_with_head_available") != 0) {
        report(tr("Error: Unable to get info multiuser Hovrik with head available"));
        return;
    }
    if (LiveOutput::replyIs(value, "no"))
        return;
    if (ioManager->getString(value, "hovrik multiuser_with_head") != 0) {
        report(tr("Error: Unable to get info multiuser Hovrik with head activated"));
        return;
    }
    // Any reply other than "no" switches the head on.
    headShown = !LiveOutput::replyIs(value, "no");
}

bool HovrikReadout::readHeadTargetsCalibrated()
{
    // The callback sends failure messages to the event display through report.
    return LiveOutput::headTargetsCalibrated(ioManager, [this](const QString &text) { report(text); });
}

bool HovrikReadout::readDeviceFilterActive(int row)
{
    if (backendVersions->protocolVersion < VersionTriple(1, 12, -1))
        return false;
    char value[IOManager::TextSize];
    // Rows count from 0 and bodies from 1: row 0 asks for "b01". A failed query counts as not
    // active.
    return ioManager->getString(value, "body filter6d_enabled hovrik b%.2d", row + 1) == 0 && LiveOutput::replyIs(value, "yes");
}

void HovrikReadout::onUpdateFilterActiveStatus(int iBodyIdx)
{
    // Out-of-range indices are ignored, and a body that is not calibrated is never marked active.
    if (iBodyIdx < 0 || iBodyIdx >= deviceFilterActive.size())
        return;
    deviceFilterActive[iBodyIdx] = listFlag(deviceCalibrated, iBodyIdx) && readDeviceFilterActive(iBodyIdx);
}

// ---------------------------------------------------------------------------
// Drawing (GUI thread, dataMutex held)

void HovrikReadout::onUpdateReadout()
{
    // Held for the whole redraw, including any rebuild and its controller queries. Meanwhile the
    // data thread's try_lock fails and its lines are dropped, so deviceRows cannot change under
    // the table.
    std::lock_guard<std::mutex> lock(dataMutex);
    QTableWidget *t = ui->tableWidget;
    // A change in row count, e.g. from 0 after a start to 3 parsed devices, rebuilds the items and
    // reads the per-device flags again.
    if (int(deviceRows.size()) != t->rowCount())
        rebuildTable();
    // Columns 15 to 18 hold b7, b8 and the spacers beside them; once a line reports more than six
    // buttons, they are shown.
    if (maxButtonCount > 6)
        for (int c = 15; c <= 18; ++c)
            t->showColumn(c);
    // Stops at the smaller of the two counts.
    for (int r = 0; r < t->rowCount() && r < int(deviceRows.size()); ++r)
        drawRow(r, deviceRows[size_t(r)]);
}

void HovrikReadout::rebuildTable()
{
    QTableWidget *t = ui->tableWidget;
    t->clearContents();
    // Runs with dataMutex held, so the size of deviceRows cannot change while the rows are
    // created.
    t->setRowCount(int(deviceRows.size()));

    // On failure the count becomes 0 and none of the three lists is updated, so they keep their
    // earlier values.
    if (getCount(ioManager, &numberOfDevices, CountLimit::Numbered, "hovrik number_of_devices") != 0) {
        report(tr("Error: Unable to get number of Hovriks"));
        numberOfDevices = 0;
    }
    char value[IOManager::TextSize];
    // Only the first numberOfDevices flags are refreshed; setListFlag drops indices past a list's
    // size.
    for (int i = 0; i < numberOfDevices; ++i)
        setListFlag(deviceCalibrated, i,
                    ioManager->getString(value, "body calibrated hovrik b%2.2d", i + 1) == 0 && LiveOutput::replyIs(value, "yes"));
    for (int i = 0; i < numberOfDevices; ++i)
        setListFlag(deviceAssigned, i,
                    ioManager->getString(value, "hovrik device b%2.2d", i + 1) == 0 && !LiveOutput::replyIs(value, "none"));
    readMultiUserState();
    for (int i = 0; i < numberOfDevices; ++i)
        setListFlag(deviceFilterActive, i, readDeviceFilterActive(i));

    // Shown only when more than six buttons have been seen.
    for (int c = 15; c <= 18; ++c)
        t->setColumnHidden(c, maxButtonCount <= 6);

    for (int r = 0; r < t->rowCount(); ++r) {
        // Under MultiUser every row reads "MUF"; otherwise the rows read F1, F2 and so on.
        QTableWidgetItem *device = new QTableWidgetItem(multiuserActive ? QStringLiteral("MUF")
                                                                        : QStringLiteral("F%1").arg(r + 1));
        device->setTextAlignment(Qt::AlignCenter);
        t->setItem(r, ColumnDevice, device);
        if (headShown) {
            // Queried once per row while the head is shown; drawRow uses the last answer.
            headTargetsCalibrated = readHeadTargetsCalibrated();
            QTableWidgetItem *head = new QTableWidgetItem(QStringLiteral("MUH"));
            head->setTextAlignment(Qt::AlignCenter);
            t->setItem(r, ColumnHead, head);
            t->setColumnHidden(ColumnHead, false);
            t->setColumnWidth(ColumnHead, HeadColumnWidth);
        } else {
            t->setItem(r, ColumnHead, new QTableWidgetItem());
            // Hidden, not narrowed: the header keeps a minimum width, which
            // would show a cut "head".
            t->setColumnHidden(ColumnHead, true);
        }
        // Empty items for b1 to b8 so drawRow can colour them.
        for (int c = ColumnFirstButton; c <= 18; c += 2)
            t->setItem(r, c, new QTableWidgetItem());
        // Calibrated rows show "-" in columns 20 to 28 until values arrive; other rows get a
        // blank.
        const QString fill = listFlag(deviceCalibrated, r) ? QStringLiteral("-") : QStringLiteral(" ");
        for (int c = ColumnJoystickX; c <= 28; ++c) {
            QTableWidgetItem *item = new QTableWidgetItem(fill);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            t->setItem(r, c, item);
        }
    }
}

void HovrikReadout::drawRow(int r, const HovrikRow &e)
{
    QTableWidget *t = ui->tableWidget;
    // Creates a missing item, so drawing never uses an empty cell, even in a column rebuildTable
    // did not fill.
    const auto cell = [t, r](int c) {
        QTableWidgetItem *item = t->item(r, c);
        if (!item) {
            item = new QTableWidgetItem();
            t->setItem(r, c, item);
        }
        return item;
    };
    if (listFlag(deviceCalibrated, r) || multiuserActive) {
        // A quality of -1 turns the device cell red and leaves the last values in place. Under
        // MultiUser, the cell instead goes back to the base colour when any of the first
        // numberOfDevices bodies is uncalibrated.
        if (e.quality == -1) {
            QColor colour(Qt::red);
            if (multiuserActive)
                for (int i = 0; i < numberOfDevices; ++i)
                    if (!listFlag(deviceCalibrated, i))
                        colour = baseColour();
            cell(ColumnDevice)->setBackground(colour);
        } else {
            // Any other quality turns the cell green and rewrites position and angles;
            // ReadoutLines::anglesFromRotation derives the angles from the rotation.
            cell(ColumnDevice)->setBackground(QColor(Qt::green));
            for (int k = 0; k < 3; ++k)
                cell(ColumnX + k)->setText(twoDecimals(e.position[k]));
            float angles[3];
            ReadoutLines::anglesFromRotation(e.rotation, angles);
            for (int k = 0; k < 3; ++k)
                cell(ColumnRx + k)->setText(twoDecimals(angles[k]));
        }
        // Head cell: green while the head target is seen, red when head targets are calibrated but
        // unseen, base colour otherwise.
        QColor head = baseColour();
        if (headShown && headTargetSeen)
            head = QColor(Qt::green);
        else if (headShown && headTargetsCalibrated)
            head = QColor(Qt::red);
        cell(ColumnHead)->setBackground(head);
        cell(ColumnFilter)->setText(listFlag(deviceFilterActive, r) ? tr("active") : QString());
    } else {
        cell(ColumnDevice)->setBackground(baseColour());
    }
    // In assigned rows, button columns beyond the device's count show "-": with a buttonCount of
    // 6, b7 and b8 read "-".
    if (listFlag(deviceAssigned, r)) {
        for (int k = 1; k <= 8; ++k) {
            QTableWidgetItem *button = cell(2 * k + 2);
            button->setText(k <= e.buttonCount ? QString() : QStringLiteral("-"));
            button->setTextAlignment(Qt::AlignCenter);
        }
    }
    // Pressed buttons turn blue; at most eight are drawn, whatever buttonCount says.
    for (int k = 1; k <= e.buttonCount && k <= 8; ++k)
        cell(2 * k + 2)->setBackground(e.buttons[k - 1] ? QColor(Qt::blue) : baseColour());
    // Joystick values are written only when at least two axes arrive.
    if ((listFlag(deviceAssigned, r) || multiuserActive) && e.joystickCount > 1) {
        cell(ColumnJoystickX)->setText(QString::number(e.joystick[0], 'f', 2));
        cell(ColumnJoystickY)->setText(QString::number(e.joystick[1], 'f', 2));
    }
}

#include "moc_hovrikreadout.cpp"
