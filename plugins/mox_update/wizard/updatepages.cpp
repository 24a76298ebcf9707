/*
 * Builds three pages of the update wizard: an intro page listing the pending update steps, a page
 * that runs them with progress, and a finish page reporting the controller's versions. Every page
 * reaches one shared UpdateInventory through inventoryOf. The intro page reloads that inventory
 * each time it is shown, and its check boxes write each row's selected flag back into it.
 * UpdatePage::startUpdate then walks the inventory's rows, sending the controller rows that
 * isTaken accepts and every camera row, and reportSuccess ends with a restart question or a
 * shutdown of the application. The finish page rereads the master controller's info and releases
 * the inventory when it is destroyed.
 */
#include "updatepages.h"

#include "backendversions.h"
#include "busnames.h"
#include "iomanager.h"
#include "updateinventory.h"

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWizard>

namespace {

// Protocol thresholds. Below the first, reportSuccess only tells the operator to restart by hand;
// below the second, isTaken leaves out every slave row.
const VersionTriple RestartQuestionProtocol(0, 17, -1);
const VersionTriple CascadeProtocol(1, 7, -1);

// Creates the label as a child of parent, names it, appends it to the layout and returns it for
// callers that keep or style it.
QLabel *addLabel(QWidget *parent, QBoxLayout *layout, const char *name, const QString &text)
{
    QLabel *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    layout->addWidget(label);
    return label;
}

// Every page goes through here, always with the program folder path rather than the appDirPath the
// page was built with.
UpdateInventory *inventoryOf(IOManager *io, BackendVersions *versions)
{
    return UpdateInventory::instance(io, MoxProgramFolder::path(), versions);
}

// A row the update page runs: selected, possible, and for a slave only from
// protocol 1.7 and with a name.
bool isTaken(const MoxDisplay *row, const BackendVersions *versions)
{
    if (!row->selected || !row->isPossible())
        return false;
    // For example, a selected and possible slave row is skipped at protocol 1.6, when its name is
    // empty, or when versions is null.
    if (row->controller && row->controller->isSlave)
        return versions && versions->protocolVersion >= CascadeProtocol && !row->controller->name.isEmpty();
    return true;
}

}

// ---- IntroPage

IntroPage::IntroPage(IOManager *io, QWidget *parent, const QString &appDirPath, BackendVersions *versions)
    : MoxWizardPage(io, parent, appDirPath, versions)
{
    setMinimumSize(660, 360);
    setMaximumSize(10000, 10000);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    QVBoxLayout *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    // Empty labels here and further down serve only as vertical gaps.
    addLabel(this, layout, "label", QString());
    lbl_uptodate = addLabel(this, layout, "lbl_uptodate", tr("Your Controller is not up-to-date"));
    lbl_uptodate->setMinimumHeight(44);
    lbl_uptodate->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    lbl_uptodate->setWordWrap(true);
    lbl_lastUpdateFailed = addLabel(this, layout, "lbl_lastUpdateFailed",
        tr("<font color=red>Obviously the last update failed. Please apply the update again!</font>"));
    lbl_lastUpdateFailed->setTextFormat(Qt::RichText);
    lbl_helpsYou = addLabel(this, layout, "lbl_helpsYou", tr("This assistant can update your Controller."));
    lbl_helpsYou->setWordWrap(true);
    addLabel(this, layout, "label_2", QString());
    lbl_stepsToDo = addLabel(this, layout, "lbl_stepsToDo", tr("Steps to do:"));
    tableWidget = new QTableWidget(this);
    tableWidget->setObjectName(QStringLiteral("tableWidget"));
    tableWidget->setMinimumHeight(135);
    layout->addWidget(tableWidget);
    QLabel *save = addLabel(this, layout, "label_sicConfigs",
        tr("<p><b>We recommend that you save all Milvor2 configurations before running this update!</b></p>"));
    save->setTextFormat(Qt::RichText);
    save->setWordWrap(true);
    QLabel *where = addLabel(this, layout, "label_sicConfigs2",
        tr("<p><b><span style=\"font-size:8pt;\">(Milvor2 -&gt; Configurations -&gt; Backup -&gt; Save)</span></b></p>"));
    where->setTextFormat(Qt::RichText);
    where->setWordWrap(true);
    lbl_pressNextButton = addLabel(this, layout, "lbl_pressNextButton", tr("Press <Next> to start the update"));
    lbl_pressNextButton->setTextFormat(Qt::PlainText);
    lbl_pressNextButton->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // Column 0 holds the check box and columns 1 to 6 the texts filled in showEvent; column 6
    // names the cascade member.
    tableWidget->setColumnCount(7);
    tableWidget->setRowCount(0);
    tableWidget->setHorizontalHeaderLabels({QStringLiteral("Update"), QStringLiteral("Type"), QStringLiteral("From"),
                                            QStringLiteral("To"), QStringLiteral("Possible?"),
                                            QStringLiteral("Reboot?"), QStringLiteral("Cascaded System")});
    tableWidget->verticalHeader()->hide();
    tableWidget->horizontalHeader()->setSectionsClickable(false);
    tableWidget->horizontalHeader()->setStretchLastSection(true);
    // No selection and no editing: the only change an operator can make is the check state of
    // column 0.
    tableWidget->setSelectionMode(QAbstractItemView::NoSelection);
    tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // cellChanged also fires when showEvent sets items; the filled flag keeps those changes from
    // reaching the inventory.
    connect(tableWidget, &QTableWidget::cellChanged, this, &IntroPage::on_tableWidget_cellChanged);
}

IntroPage::~IntroPage() = default;

void IntroPage::showEvent(QShowEvent *event)
{
    MoxWizardPage::showEvent(event);
    // Stays cleared until the table is full, so the cellChanged signals raised by setItem are
    // ignored.
    filled = false;
    UpdateInventory *inventory = inventoryOf(io, backendVersions);
    inventory->reload();
    const QList<MoxDisplay *> &rows = inventory->rows();
    // Everything below comes from this inventory: nothing of an earlier
    // showing stays (the texts and labels of an up-to-date controller, the
    // rows of an earlier update).
    lbl_uptodate->setText(tr("Your Controller is not up-to-date"));
    lbl_helpsYou->setText(tr("This assistant can update your Controller."));
    lbl_stepsToDo->show();
    lbl_pressNextButton->show();
    tableWidget->setRowCount(rows.size());
    if (!rows.isEmpty()) {
        for (int i = 0; i < rows.size(); ++i) {
            const MoxDisplay *row = rows.at(i);
            QTableWidgetItem *check = new QTableWidgetItem;
            check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            // Every row starts checked in the table; the row's selected flag in the inventory is
            // not written while filling.
            check->setCheckState(Qt::Checked);
            tableWidget->setItem(i, 0, check);
            // Slave rows show the slave's hostname; all others, camera rows without a controller
            // included, show master.
            const QString cascade = row->controller && row->controller->isSlave ? row->controller->hostname()
                                                                                : QStringLiteral("master");
            const QStringList cells = {row->typeText(), versionText(row->fromVersion), versionText(row->toVersion),
                                       row->possibleText(), row->rebootText(), cascade};
            for (int c = 0; c < cells.size(); ++c)
                tableWidget->setItem(i, c + 1, new QTableWidgetItem(cells.at(c)));
            // The first row and every camera row are painted blue in all seven cells, each of
            // which was set just above.
            if (i == 0 || row->kind == MoxDisplay::Camera) {
                for (int c = 0; c < 7; ++c)
                    tableWidget->item(i, c)->setForeground(QBrush(Qt::blue));
            }
        }
    }
    // Also over an empty table: the column widths leave no room for a
    // cascade column on a single controller.
    tableWidget->setColumnHidden(6, inventory->controllers().size() <= 1);

    lbl_lastUpdateFailed->hide();
    // Counts as up to date only when both the controllers and the cameras are; then the table is
    // emptied and the next-button hint hidden.
    const bool current = inventory->isUpToDate(true) && inventory->camerasUpToDate();
    if (current) {
        lbl_uptodate->setText(tr("Your Controller is up-to-date"));
        lbl_helpsYou->setText(tr("No update necessary"));
        lbl_stepsToDo->hide();
        tableWidget->setRowCount(0);
        lbl_pressNextButton->hide();
    }
    if (inventory->lastUpdateFailed())
        lbl_lastUpdateFailed->show();

    // nextPageId stays 1 only when there are images to send, the system is not current and the
    // first row is possible; every other case sets 2.
    nextPageId = 1;
    // Camera images alone are something to update too.
    const bool noImages = inventory->images().isEmpty() && inventory->cameraImages().isEmpty();
    if (noImages || current || rows.isEmpty() || !rows.first()->isPossible())
        nextPageId = 2;

    if (!rows.isEmpty()) {
        // The text spans from the first row's starting version to the last row's target, so a
        // chain of steps reads as one jump.
        const QString from = versionText(rows.first()->fromVersion);
        const QString to = versionText(rows.last()->toVersion);
        if (inventory->cameraRowsBuilt()) {
            lbl_uptodate->setText(tr("The Milvor2 frontend has detected that the firmware of the cameras is an older "
                                     "version (%1) than the version installed (%2).").arg(from, to));
            lbl_helpsYou->setText(tr("This assistant can update your cameras."));
        } else {
            lbl_uptodate->setText(tr("The Milvor2 frontend has detected that the firmware on your Controller is an "
                                     "older version (%1) than the Milvor2 version installed on this workstation (%2).")
                                      .arg(from, to));
        }
    }
    // The window grows first, then the column widths are computed for the table's new width;
    // filled is set last so that only the operator's clicks count.
    growWindowToContents();
    setColumnWidths();
    filled = true;
}

void IntroPage::on_tableWidget_cellChanged(int row, int column)
{
    // Ignored while showEvent fills the table.
    if (!filled || row < 0)
        return;
    UpdateInventory *inventory = inventoryOf(io, backendVersions);
    const QList<MoxDisplay *> &rows = inventory->rows();
    // Guards against a table row with no inventory row behind it.
    if (row >= rows.size())
        return;
    const QTableWidgetItem *item = tableWidget->item(row, column);
    // The row is selected exactly when the changed cell carries a checked state.
    rows.at(row)->selected = item && item->checkState() == Qt::Checked;
    bool cascade = false;
    int selected = 0;
    for (const MoxDisplay *r : rows) {
        cascade = cascade || (r->controller && r->controller->isSlave);
        selected += r->selected ? 1 : 0;
    }
    // Without any slave row, a partial choice is allowed silently.
    if (!cascade)
        return;
    // For example, with three rows a choice of one or two warns, while none or all three does not.
    if (selected >= 1 && selected < rows.size()) {
        QMessageBox::warning(this, tr("Warning"),
                             tr("You intend to update the Cascaded System only partially!\n\n")
                                 + tr("There's the risk of creating an inconsistent system\n")
                                 + tr("and the Cascaded System might not work properly thereafter!"),
                             QMessageBox::Ok);
    }
}

bool IntroPage::isCascade() const
{
    // False when no inventory exists yet; otherwise true with more than one controller.
    return UpdateInventory::exists() && inventoryOf(io, backendVersions)->controllers().size() > 1;
}

// Returns the widest of the header's size hint and each cell's delegate size hint, adding one
// pixel for the grid line when the grid is drawn.
int IntroPage::neededColumnWidth(int column) const
{
    // Every row, also those scrolled out of sight.
    int needed = tableWidget->horizontalHeader()->sectionSizeHint(column);
    QStyleOptionViewItem option;
    option.initFrom(tableWidget);
    option.font = tableWidget->font();
    option.widget = tableWidget;
    const int grid = tableWidget->showGrid() ? 1 : 0;
    for (int row = 0; row < tableWidget->rowCount(); ++row) {
        const QModelIndex index = tableWidget->model()->index(row, column);
        needed = qMax(needed, tableWidget->itemDelegate()->sizeHint(option, index).width() + grid);
    }
    return needed;
}

void IntroPage::setColumnWidths()
{
    const bool cascade = isCascade();
    // The base split gives the type column two units and every other column one. At a width of 700
    // on a single controller the unit is 100 and the six columns fill it exactly; in a cascade at
    // 800 the first six take 700 and the seventh the rest.
    const int unit = tableWidget->width() / (cascade ? 8 : 7);
    const int last = cascade ? 6 : 5;
    // Six entries: on a single controller widths[5] belongs to the last column and is never used.
    QVector<int> widths = {unit, 2 * unit, unit, unit, unit, unit};
    QVector<int> needed;
    for (int c = 0; c <= last; ++c)
        needed.append(neededColumnWidth(c));
    // No column narrower than its title and texts: what a column lacks
    // comes from those with room to spare, the roomiest first. The last
    // visible column takes the rest.
    int used = 0;
    // Every column before the last gets at least its need, which may push the sum past the visible
    // width.
    for (int c = 0; c < last; ++c) {
        widths[c] = qMax(widths.at(c), needed.at(c));
        used += widths.at(c);
    }
    // The viewport follows a resize only later: its width from the table's.
    int shown = tableWidget->contentsRect().width();
    if (tableWidget->verticalScrollBar()->isVisible())
        shown -= tableWidget->verticalScrollBar()->width();
    // Example: a visible width of 700, columns before the last using 760 and a last column needing
    // 90 give an excess of 150.
    int excess = used + needed.at(last) - shown;
    const auto spare = [&](int c) { return widths.at(c) - needed.at(c); };
    // Each pass takes from the column with the most spare width, up to what is still missing. With
    // that excess of 150 and spares of 100 in column 1 and 30 in column 3, the passes take 100,
    // then 30, and stop with 20 left.
    while (excess > 0) {
        int roomiest = 0;
        for (int c = 1; c < last; ++c) {
            if (spare(c) > spare(roomiest))
                roomiest = c;
        }
        // Each pass either zeroes a column's spare or the excess, so the loop ends; it stops early
        // once no column has spare width.
        if (spare(roomiest) <= 0)
            break;
        const int taken = qMin(excess, spare(roomiest));
        widths[roomiest] -= taken;
        excess -= taken;
    }
    QHeaderView *header = tableWidget->horizontalHeader();
    for (int c = 0; c < last; ++c) {
        // Interactive lets the operator drag the columns wider or narrower afterwards.
        header->setSectionResizeMode(c, QHeaderView::Interactive);
        tableWidget->setColumnWidth(c, widths.at(c));
    }
    // The header stretches only its last section, hidden on a single
    // controller; a table too narrow for every text scrolls sideways
    // instead of cutting the last column.
    header->setStretchLastSection(excess <= 0);
    // On a single controller column 5 is the last visible one and stretches when everything fits;
    // in a cascade it stays Interactive and column 6 stretches instead.
    header->setSectionResizeMode(5, !cascade && excess <= 0 ? QHeaderView::Stretch : QHeaderView::Interactive);
    if (excess > 0)
        tableWidget->setColumnWidth(last, needed.at(last));
}

// The wizard opens wide enough for every column of the table and high enough
// for the texts at that width, as far as the screen allows; the operator may
// make it smaller again.
void IntroPage::growWindowToContents()
{
    QWidget *top = window();
    // Nothing to do while the page is its own window or has no layout.
    if (top == this || !layout())
        return;
    // The table's frame on both sides plus room for a vertical scroll bar are added to the column
    // needs.
    int tableWidth = 2 * tableWidget->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tableWidget);
    const int last = isCascade() ? 6 : 5;
    for (int c = 0; c <= last; ++c)
        tableWidth += neededColumnWidth(c);
    const QMargins margins = layout()->contentsMargins();
    // The page never gets narrower than now; the height is then the layout's height at that width,
    // never lower than now either.
    const int wantedWidth = qMax(width(), tableWidth + margins.left() + margins.right());
    const int wantedHeight = qMax(height(), layout()->totalHeightForWidth(wantedWidth));
    // The window grows by exactly what the page lacks, keeping the space the wizard puts around
    // the page.
    QSize size = top->size() + QSize(wantedWidth - width(), wantedHeight - height());
    if (const QScreen *screen = top->screen())
        size = size.boundedTo(screen->availableGeometry().size() - (top->frameGeometry().size() - top->size()));
    size = size.expandedTo(top->size());
    if (size != top->size())
        top->resize(size);
}

void IntroPage::resizeEvent(QResizeEvent *event)
{
    MoxWizardPage::resizeEvent(event);
    // Each resize recomputes the column split for the new table width.
    setColumnWidths();
}

// ---- UpdatePage

UpdatePage::UpdatePage(IOManager *io, QWidget *wizard, const QString &appDirPath, BackendVersions *versions)
    : MoxWizardPage(io, wizard, appDirPath, versions), updateWizard(qobject_cast<QWizard *>(wizard)),
      model(versions ? versions->model : QString())
{
    setObjectName(QStringLiteral("UpdatePageClass"));
    setMinimumSize(660, 310);
    QVBoxLayout *layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);
    addLabel(this, layout, "label", QString());
    label_mox = addLabel(this, layout, "label_mox", tr("Update"));
    label_mox2 = addLabel(this, layout, "label_mox2", QString());
    layout->addItem(new QSpacerItem(20, 85, QSizePolicy::Minimum, QSizePolicy::Expanding));
    lbl_what = addLabel(this, layout, "lbl_what", QString());
    QHBoxLayout *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(6);
    addLabel(this, row, "label_2", tr("Status:"));
    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    // This value shows only until the page appears; showEvent resets it to 0.
    progressBar->setValue(24);
    row->addWidget(progressBar);
    layout->addLayout(row);
    lbl_message = addLabel(this, layout, "lbl_message", QString());
    layout->addItem(new QSpacerItem(20, 84, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

void UpdatePage::showEvent(QShowEvent *event)
{
    MoxWizardPage::showEvent(event);
    progressBar->setValue(0);
}

// The third argument is ignored, as is the second argument of showStep.
void UpdatePage::showProgress(QString text, int percent, QString)
{
    lbl_message->setText(text);
    progressBar->setValue(percent);
}

void UpdatePage::showStep(QString text, QString)
{
    lbl_what->setText(text);
}

void UpdatePage::setWizardButtonsEnabled(bool enabled)
{
    // updateWizard is null when the parent was not a QWizard; then the buttons are left alone.
    if (!updateWizard)
        return;
    for (const QWizard::WizardButton which : {QWizard::BackButton, QWizard::NextButton, QWizard::CancelButton}) {
        // A button the wizard lacks is skipped.
        if (QAbstractButton *button = updateWizard->button(which))
            button->setEnabled(enabled);
    }
}

void UpdatePage::startUpdate()
{
    {
        // The box lives in its own block, so it is gone before the update begins.
        QMessageBox box(QMessageBox::Information, tr("Milvor2"), tr("Don't stop the update process until it is finished!"),
                        QMessageBox::Ok, this, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
        box.exec();
    }
    // Redraws the wizard where the closed box was, before the update runs.
    if (updateWizard)
        updateWizard->repaint();
    // Back, Next and Cancel stay disabled until the update is over.
    setWizardButtonsEnabled(false);

    UpdateInventory *inventory = inventoryOf(io, backendVersions);
    // A cascade means more than one controller; this picks the texts below and in reportSuccess.
    const bool cascaded = inventory->controllers().size() > 1;
    const QList<MoxDisplay *> rows = inventory->rows();
    sectionsDone = 0;
    cameraImagesDone = 0;
    remainingSeconds = 0;
    totalSections = 0;
    // The counters are reset for each run, and totalSections counts only the sections of rows that
    // isTaken accepts.
    for (const MoxDisplay *row : rows) {
        if (isTaken(row, backendVersions))
            totalSections += row->sections.size();
    }

    int failures = 0;
    int taken = 0;
    for (MoxDisplay *row : rows) {
        // Camera rows are sent without the isTaken check.
        if (row->kind == MoxDisplay::Camera) {
            label_mox->setText(tr("Update cameras"));
            label_mox2->clear();
            // A camera row counts only for an image sent whole and acknowledged.
            const int sentBefore = cameraImagesDone;
            failures += updateCamera(row);
            taken += cameraImagesDone - sentBefore;
            continue;
        }
        if (!isTaken(row, backendVersions))
            continue;
        ++taken;
        const QString host = row->controller->hostname();
        if (cascaded) {
            label_mox->setText(tr("Update Cascaded System"));
            label_mox2->setText(row->controller->isSlave ? tr("slave %1").arg(host) : tr("master %1").arg(host));
        } else {
            label_mox->setText(tr("Update Controller %1").arg(host));
            label_mox2->clear();
        }
        // The results of all rows are summed into failures; a failed row does not stop the rows
        // after it.
        failures += updateController(row);
    }
    setEnabled(true);

    if (failures != 0) {
        // Only a sum of exactly -300 picks the camera heading; any other non-zero sum picks the
        // general one.
        const QString head = failures == -300 ? tr("Camera update failed!\n") : tr("Update failed!\n");
        QMessageBox::critical(this, tr("Milvor2"), head + tr("Please restart the Controller and try again."),
                              QMessageBox::Ok);
    } else if (taken == 0) {
        // Nothing was sent: no success to report and nothing to restart.
        showProgress(tr("No update was carried out."), 0, QString());
        QMessageBox::information(this, tr("Milvor2"), tr("No update was carried out."), QMessageBox::Ok);
        setWizardButtonsEnabled(true);
        emit go_to_finish_page();
        return;
    } else {
        // The wizard buttons come back once reportSuccess returns, also when it moved on to the
        // finish page.
        reportSuccess(cascaded, inventory->cameraRowsBuilt());
    }
    setWizardButtonsEnabled(true);
}

// From "AppReadyToShutdown" on the inventory is gone (the module's shutdown
// releases it inside that sendMessage): only the values taken before count.
void UpdatePage::reportSuccess(bool cascaded, bool cameraRows)
{
    // Matches only the exact text ZENTIQ.
    const bool zentiq = model == QLatin1String("ZENTIQ");
    // Without versions, or with an older protocol, there is no restart question: the operator
    // restarts by hand and the application closes.
    if (!backendVersions || backendVersions->protocolVersion < RestartQuestionProtocol) {
        QMessageBox::information(this, tr("Milvor2"),
                                 (cascaded ? tr("The Cascaded System is updated successfully.\n")
                                           : tr("The Controller is updated successfully.\n"))
                                     + tr("Please restart the Controller.\n") + tr("Milvor2 will be closed now."),
                                 QMessageBox::Ok);
        io->sendMessage(BusTarget::MainWindow, BusSender::UpdateWizard, BusType::Ordinary, BusText::AppReadyToShutdown);
        emit closeTheApplication();
        return;
    }
    QString text, informative;
    // A cascade wins over ZENTIQ, and ZENTIQ over camera rows.
    if (cascaded) {
        text = tr("The Cascaded system is updated successfully and must be restarted.");
        informative = tr("Do you want to restart the Cascaded System now?\n(This restart may take a few minutes. Do not "
                         "switch off the Cascaded System during restart.)\n\n");
    } else if (zentiq) {
        text = tr("The ZENTIQ is updated successfully and must be restarted.");
        informative = tr("Do you want to shut down the ZENTIQ now?\n\nAfter pressing yes, please wait until the ZENTIQ "
                         "power LED turns off,\nthen manually power cycle the ZENTIQ.");
    } else if (cameraRows) {
        text = tr("The cameras are updated successfully and must be restarted manually!");
        informative = tr("Please turn off the Controller and any connected POE+ switches.");
    } else {
        text = tr("The Controller is updated successfully and must be restarted.");
        informative = tr("Do you want to restart the Controller now?\n(This restart may take a few minutes. Do not "
                         "switch off the Controller during restart.)\n\n");
    }
    // Camera rows and a ZENTIQ get no closing note.
    if (!cameraRows && !zentiq)
        informative += tr("If yes Milvor2 will be closed");
    QMessageBox box(this);
    box.setIcon(QMessageBox::Information);
    box.setWindowTitle(QStringLiteral("Milvor2"));
    box.setText(text);
    box.setInformativeText(informative);
    // With camera rows only Ok is offered, so exec never returns Yes and the wizard goes to the
    // finish page.
    if (cameraRows) {
        box.setStandardButtons(QMessageBox::Ok);
    } else {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
    }
    if (box.exec() == QMessageBox::Yes) {
        io->sendMessage(BusTarget::MainWindow, BusSender::UpdateWizard, BusType::Ordinary, BusText::AppReadyToShutdown);
        // A zeroed buffer of IOManager::TextSize chars for the controller's reply.
        char reply[IOManager::TextSize] = {0};
        // A ZENTIQ is shut down; any other controller is rebooted.
        io->sendCommand(reply, "%s", zentiq ? "milvor2 system shutdown" : "milvor2 system reboot");
        emit sendShowFeature();
        emit closeTheApplication();
        return;
    }
    // No leads to the finish page without a restart.
    emit go_to_finish_page();
}

// ---- FinishPage

FinishPage::FinishPage(IOManager *io, QWidget *wizard, const QString &appDirPath, BackendVersions *versions)
    : MoxWizardPage(io, wizard, appDirPath, versions)
{
    setObjectName(QStringLiteral("FinishPageClass"));
    setMinimumSize(660, 310);
    QVBoxLayout *layout = new QVBoxLayout(this);
    addLabel(this, layout, "label_3", QString());
    lbl_message = addLabel(this, layout, "lbl_message", tr("Congratulations! Your Controller is up-to-date."));
    layout->addItem(new QSpacerItem(20, 30, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // Shared by both section titles.
    QFont headline(QStringLiteral("MS Shell Dlg 2"), 10);
    headline.setBold(false);

    QGridLayout *frontEnd = new QGridLayout;
    frontEnd->setObjectName(QStringLiteral("gridLayout_2"));
    QLabel *title = new QLabel(tr("Milvor2"), this);
    title->setObjectName(QStringLiteral("label_2"));
    title->setFont(headline);
    frontEnd->addWidget(title, 0, 0);
    QLabel *caption = new QLabel(tr("Version:"), this);
    caption->setObjectName(QStringLiteral("label_4"));
    frontEnd->addWidget(caption, 1, 0);
    lbl_milvor2Version = new QLabel(tr("0.0.0"), this);
    lbl_milvor2Version->setObjectName(QStringLiteral("lbl_milvor2Version"));
    frontEnd->addWidget(lbl_milvor2Version, 1, 1);
    layout->addLayout(frontEnd);
    layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    QGridLayout *controller = new QGridLayout;
    controller->setObjectName(QStringLiteral("gridLayout"));
    QLabel *controllerTitle = new QLabel(tr("Controller"), this);
    controllerTitle->setObjectName(QStringLiteral("label_6"));
    controllerTitle->setFont(headline);
    controller->addWidget(controllerTitle, 0, 0);
    QLabel *firmware = new QLabel(tr("Firmware version:"), this);
    firmware->setObjectName(QStringLiteral("label"));
    controller->addWidget(firmware, 1, 0);
    lbl_currentFirmwareVersion = new QLabel(tr("0.0.0"), this);
    lbl_currentFirmwareVersion->setObjectName(QStringLiteral("lbl_currentFirmwareVersion"));
    controller->addWidget(lbl_currentFirmwareVersion, 1, 1);
    QLabel *systemCaption = new QLabel(tr("System version:"), this);
    systemCaption->setObjectName(QStringLiteral("lbl_currentSystemVersion_2"));
    controller->addWidget(systemCaption, 2, 0);
    lbl_currentSystemVersion = new QLabel(tr("0.0"), this);
    lbl_currentSystemVersion->setObjectName(QStringLiteral("lbl_currentSystemVersion"));
    controller->addWidget(lbl_currentSystemVersion, 2, 1);
    layout->addLayout(controller);
    layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    setFinalPage(true);
    // The system version row is built but kept hidden.
    systemCaption->hide();
    lbl_currentSystemVersion->hide();
}

FinishPage::~FinishPage()
{
    // The shared inventory lives until this page is destroyed.
    UpdateInventory::release();
}

void FinishPage::onSendModulParentVersion(QString version)
{
    lbl_milvor2Version->setText(version);
}

void FinishPage::showEvent(QShowEvent *event)
{
    MoxWizardPage::showEvent(event);
    UpdateInventory *inventory = inventoryOf(io, backendVersions);
    // The first controller is taken as the master; the list is expected not to be empty.
    MoxController *master = inventory->controllers().first();
    // Reread so that the versions reflect the controller after the update.
    master->readInfo();
    // Counts as current when the system version is at least the newest and the controller version
    // is not below the newest.
    const bool current = master->systemVersion >= inventory->newestSystemVersion()
        && !(master->controllerVersion < inventory->newestControllerVersion());
    lbl_message->setText(current ? QStringLiteral("<font color=black>Congratulations! Your Controller is up-to-date</font>")
                                 : QStringLiteral("<font color=red>Your Controller is not up-to-date</font>"));
    // The label captioned Firmware version shows the master's system version.
    lbl_currentFirmwareVersion->setText(versionText(master->systemVersion));
}

#include "moc_updatepages.cpp"
