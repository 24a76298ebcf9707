/*
 * Runs the room adjustment dialog, which holds a "Coarse" tab at index 0 and a "Fine" CooTrans tab
 * at index 1. It reads and writes the controller's extra rotation, translation and scaling through
 * IOManager parameter strings. Three copies are kept: opening holds the replies at open, current
 * is shared with the Fine tab as its record, and saved is current as loaded. update_and_exec
 * checks the controller, loads both tabs, starts tracking and runs the dialog. Apply writes only
 * what was edited. Cancel writes back what Apply changed during this opening. While shown, the
 * dialog subscribes to data lines and passes them to the Fine tab when it is current.
 */
#include "spacealigndlg2g.h"

#include "backendversions.h"
#include "coarseadjustment.h"
#include "controllercount.h"
#include "cootrans.h"
#include "iomanager.h"
#include "roomconversions.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Data line kinds subscribed in showEvent and dropped again in hideEvent and the destructor.
const char *const LineKinds[] = {"ts", "6dmt2", "6dmt", "6df2", "6df"};

}

// The Fine tab gets the address of current, so its commits change this dialog's transformation.
// receiveData relies on Fine being inserted at index 1. connectSlotsByName binds the OK, Apply and
// Cancel buttons and the tab widget's currentChanged.
SpacealignDlg2g::SpacealignDlg2g(IOManager *io, QWidget *parent, const BackendVersions *versions)
    : QDialog(parent), io(io), versions(versions), mainWindow(parent),
      cameraModel(new QStandardItemModel(0, 4, this))
{
    Q_INIT_RESOURCE(spacealignpictures); // the matching library's pictures, the lock among them
    lockIcon = QIcon(QStringLiteral(":/lock.png"));
    buildForm();
    if (io)
        io->addRequester(this);
    cameraModel->setHorizontalHeaderLabels({tr("Camera"), tr("x [mm]"), tr("y [mm]"), tr("z [mm]")});
    fine = new CooTrans(io, versions, &current, this, mainWindow);
    coarse = new CoarseAdjustment(io, versions, this);
    coarse->setCameraModel(cameraModel);
    tabWidget->insertTab(0, coarse, tr("&Coarse"));
    tabWidget->insertTab(1, fine, tr("&Fine"));
    connect(coarse, &CoarseAdjustment::do_btn_apply_enable, this, &SpacealignDlg2g::ondo_btn_apply_enable);
    connect(fine, &CooTrans::do_btn_apply_enable, this, &SpacealignDlg2g::ondo_btn_apply_enable);
    tabWidget->setCurrentIndex(0);
    QMetaObject::connectSlotsByName(this);
}

SpacealignDlg2g::~SpacealignDlg2g()
{
    // No line may reach a deleted dialog, whatever the host did before.
    if (io) {
        for (const char *kind : LineKinds)
            io->unsubscribeData(kind, this);
        io->removeRequester(this);
    }
}

void SpacealignDlg2g::buildForm()
{
    setObjectName(QStringLiteral("SpacealignDlgClass"));
    setWindowTitle(tr("Room Adjustment"));
    resize(995, 787);
    setMinimumSize(600, 0);
    setSizeGripEnabled(true);
    tabWidget = new QTabWidget(this);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    QFrame *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    btn_ok = new QPushButton(tr("OK"), this);
    btn_ok->setObjectName(QStringLiteral("btn_ok"));
    btn_ok->setWhatsThis(tr("Accept changes and close dialog"));
    btn_apply = new QPushButton(tr("&Apply"), this);
    btn_apply->setObjectName(QStringLiteral("btn_apply"));
    btn_apply->setWhatsThis(tr("Apply changes"));
    btn_apply->setAutoDefault(false);
    btn_cancel = new QPushButton(tr("Cancel"), this);
    btn_cancel->setObjectName(QStringLiteral("btn_cancel"));
    btn_cancel->setWhatsThis(tr("Discard changes and close dialog"));
    for (QPushButton *b : {btn_ok, btn_apply, btn_cancel})
        b->setFixedSize(77, 22);
    label_error = new QLabel(this);
    label_error->setObjectName(QStringLiteral("label_error"));
    label_error->hide();

    QVBoxLayout *layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);
    layout->addWidget(tabWidget);
    layout->addWidget(line);
    QHBoxLayout *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addStretch();
    buttons->addWidget(btn_ok);
    buttons->addWidget(btn_apply);
    buttons->addWidget(btn_cancel);
    layout->addLayout(buttons);
    layout->addWidget(label_error);
    setTabOrder(tabWidget, btn_ok);
    setTabOrder(btn_ok, btn_apply);
    setTabOrder(btn_apply, btn_cancel);
}

void SpacealignDlg2g::message(const char *text) const
{
    if (io)
        io->sendMessage("standard", "Milvor2", 1, text);
}

// Without versions, this is always false, so every protocol-gated step is skipped. Otherwise it is
// true unless protocolVersion is below (major, minor, -1).
bool SpacealignDlg2g::protocolAtLeast(int major, int minor) const
{
    return versions && !(versions->protocolVersion < VersionTriple(major, minor, -1));
}

// currentTab is read atomically because on_tabWidget_currentChanged sets it on the GUI thread. A
// return of 0 means the line was not passed on.
int SpacealignDlg2g::receiveData(const char *lineKind, const char *line)
{
    // Data thread: the tab widget is not asked here.
    if (currentTab.load() != 1 || !fine)
        return 0;
    return fine->forwardData(lineKind, line);
}

void SpacealignDlg2g::setFineAngles(double rx, double ry, double rz)
{
    fine->setAngles(rx, ry, rz);
}

void SpacealignDlg2g::getFineAngles(double *rx, double *ry, double *rz) const
{
    fine->getAngles(rx, ry, rz);
}

// A failed read leaves that field of the replies empty; there is no message.
RoomReplies SpacealignDlg2g::readExtraTransform()
{
    RoomReplies replies;
    char value[IOManager::TextSize];
    if (io->getString(value, "tracking extra_rotation") == 0)
        replies.rotation = QByteArray(value);
    if (io->getString(value, "tracking extra_translation") == 0)
        replies.translation = QByteArray(value);
    if (io->getString(value, "tracking extra_scaling") == 0)
        replies.scaling = QByteArray(value);
    return replies;
}

// Below protocol 0.16 nothing is sent, and the result is empty. Each entry ties a requested write
// to the field of the result it fills. Empty parameters are skipped, a successful write is copied
// into acknowledged, and a failure is only reported. The result therefore lists exactly what the
// controller accepted.
RoomWrites SpacealignDlg2g::writeExtraTransform(const RoomWrites &writes)
{
    RoomWrites acknowledged;
    if (!protocolAtLeast(0, 16))
        return acknowledged;
    const struct
    {
        const QByteArray &parameter;
        QByteArray &done;
        const char *failure;
    } parameters[] = {{writes.rotation, acknowledged.rotation, "Error: Unable to set room adjustment rotation"},
                      {writes.translation, acknowledged.translation, "Error: Unable to set room adjustment translation"},
                      {writes.scaling, acknowledged.scaling, "Error: Unable to set room adjustment scaling"}};
    for (const auto &p : parameters) {
        if (p.parameter.isEmpty())
            continue;
        if (io->setParameter("%s", p.parameter.constData()) == 0)
            p.done = p.parameter;
        else
            message(p.failure);
    }
    return acknowledged;
}

// Before protocol 0.17, tracking counts as available. After it, tracking is unavailable only when
// the read succeeds and replies "no"; a failed read counts as available.
bool SpacealignDlg2g::isTrackingAvailable()
{
    if (!protocolAtLeast(0, 17))
        return true;
    char value[IOManager::TextSize];
    return !(io->getString(value, "tracking available") == 0 && qstrcmp(value, "no") == 0);
}

// From protocol 1.18, this needs at least two cameras with has_room true; failed reads count as no
// room. With cameras c01 false, c02 true and c03 true, it returns true at c03. Older protocols
// fail only when some camera's room reads "none", so zero cameras pass there but fail from 1.18.
bool SpacealignDlg2g::hasValidRoom()
{
    int cameras = 0;
    if (getCount(io, &cameras, CountLimit::Cameras, "camera number_of_cameras") != 0) {
        message("Error: Unable to get number of cameras");
        return false;
    }
    if (protocolAtLeast(1, 18)) {
        int withRoom = 0;
        for (int c = 1; c <= cameras; ++c) {
            bool hasRoom = false;
            if (io->getBool(&hasRoom, "tracking has_room c%02d", c) == 0 && hasRoom && ++withRoom >= 2)
                return true;
        }
        return false;
    }
    char value[IOManager::TextSize];
    for (int c = 1; c <= cameras; ++c)
        if (io->getString(value, "tracking room c%2.2d", c) == 0 && qstrcmp(value, "none") == 0)
            return false;
    return true;
}

// Locked only on protocol 1.9 or later when the read succeeds with "no"; any other outcome means
// not locked.
bool SpacealignDlg2g::isConfigLocked()
{
    if (!protocolAtLeast(1, 9))
        return false;
    char value[IOManager::TextSize];
    return io->getString(value, "config is_changeable") == 0 && qstrcmp(value, "no") == 0;
}

int SpacealignDlg2g::startMeasurement()
{
    char reply[IOManager::TextSize];
    if (io->sendCommand(reply, "milvor2 tracking start") != 0) {
        message("Error: Unable to start tracking");
        return 1;
    }
    return 0;
}

// Returns 0 without sending anything unless the status is "mea"; 1 means the status read or the
// stop command failed.
int SpacealignDlg2g::stopMeasurement()
{
    char value[IOManager::TextSize];
    if (io->getString(value, "status active") != 0) {
        message("Error: Unable to check tracking status");
        return 1;
    }
    if (qstrcmp(value, "mea") != 0)
        return 0;
    char reply[IOManager::TextSize];
    if (io->sendCommand(reply, "milvor2 tracking stop") != 0) {
        message("Error: Unable to stop tracking");
        return 1;
    }
    return 0;
}

// The rows are always cleared first, so below protocol 0.9 or on a failed count the table is left
// empty. A camera whose room reads "none" or fails to read shows zeros. The first three
// space-separated numbers fill x, y and z with two decimals: "12.5 -3 400 ..." shows 12.50, -3.00,
// 400.00, and camera 3 is labelled "c03".
void SpacealignDlg2g::updateCameraTable()
{
    cameraModel->removeRows(0, cameraModel->rowCount());
    if (!protocolAtLeast(0, 9))
        return;
    int cameras = 0;
    if (getCount(io, &cameras, CountLimit::Cameras, "camera number_of_cameras") != 0) {
        message("Error: Unable to get number of cameras");
        return;
    }
    cameraModel->setRowCount(cameras);
    const QByteArray zeros = "0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 ";
    for (int c = 1; c <= cameras; ++c) {
        char value[IOManager::TextSize];
        QByteArray text;
        if (io->getString(value, "tracking room c%2.2d", c) != 0) {
            message("Error: Unable to get room cal of camera");
            text = zeros;
        } else {
            text = value;
            if (text == "none")
                text = zeros;
        }
        const QList<QByteArray> sections = text.split(' ');
        cameraModel->setItem(c - 1, 0, new QStandardItem(QStringLiteral("c%1").arg(c, 2, 10, QLatin1Char('0'))));
        for (int k = 0; k < 3; ++k) {
            QStandardItem *item = new QStandardItem(QString::number(sections.value(k).toDouble(), 'f', 2));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            cameraModel->setItem(c - 1, k + 1, item);
        }
    }
}

// Cancel is never disabled here, so the dialog can always be closed.
void SpacealignDlg2g::setUsable(bool usable)
{
    tabWidget->setEnabled(usable);
    btn_ok->setEnabled(usable);
    btn_apply->setEnabled(usable);
}

// opened stays false during setup, so switching to tab 0 does not refresh the Coarse tab too
// early. If tracking is unavailable or there is no valid room, the Fine fields are reset and the
// dialog is still shown, but disabled. A locked configuration shows the lock icon and disables
// input, yet it still loads. From protocol 0.16, the controller's replies are kept in opening for
// Cancel, and current and saved start from them. Apply stays off until a tab enables it.
int SpacealignDlg2g::update_and_exec()
{
    opened = false;
    tabWidget->setCurrentIndex(0);
    if (!io)
        return QDialog::Rejected;
    if (!isTrackingAvailable() || !hasValidRoom()) {
        fine->resetAll();
        setUsable(false);
        label_error->clear();
        label_error->hide();
        return exec();
    }
    updateCameraTable();
    if (isConfigLocked()) {
        setWindowIcon(lockIcon);
        setUsable(false);
    } else {
        setWindowIcon(mainWindow ? mainWindow->windowIcon() : QIcon());
        setUsable(true);
    }
    label_error->clear();
    label_error->hide();
    if (protocolAtLeast(0, 16)) {
        btn_apply->setEnabled(false);
        fine->clearTranslationBases();
        fine->clearAngleBases();
        opening = readExtraTransform();
        current = transformFromReplies(opening);
        saved = current;
        fine->loadFromRecord(opening);
        coarse->loadCoarse();
    } else {
        setUsable(false);
        label_error->clear();
        label_error->hide();
    }
    setMinimumHeight(700);
    setMinimumWidth(1000);
    startMeasurement();
    opened = true;
    return exec();
}

void SpacealignDlg2g::onDataChanged(bool changed)
{
    btn_apply->setEnabled(changed);
}

void SpacealignDlg2g::ondo_btn_apply_enable(bool enable)
{
    btn_apply->setEnabled(enable);
}

// The record is committed, then tracking is stopped for the writes. Only the pending parameters
// are sent, and the Fine tab takes back what was acknowledged. The camera table is re-read.
// Tracking restarts unless OK is about to close the dialog.
void SpacealignDlg2g::on_btn_apply_clicked()
{
    fine->commitToRecord();
    stopMeasurement();
    // Only what the operator changed: a value the boxes cannot show as it
    // is stays at the controller.
    fine->takeWritten(writeExtraTransform(fine->pendingWrites()));
    updateCameraTable();
    btn_apply->setEnabled(false);
    if (!okInProgress)
        startMeasurement();
}

// okInProgress keeps the Apply path from restarting tracking just before accept closes the dialog.
void SpacealignDlg2g::on_btn_ok_clicked()
{
    okInProgress = true;
    on_btn_apply_clicked();
    okInProgress = false;
    accept();
}

void SpacealignDlg2g::on_btn_cancel_clicked()
{
    // A disabled tab widget means nothing could be edited, so the dialog just stops tracking and
    // closes. Otherwise, edits in the Fine fields or writes made by Apply during this opening need
    // confirmation; No keeps the dialog open. Confirmed undo writes are sent, and current goes
    // back to saved.
    if (tabWidget->isEnabled()) {
        // What Apply changed during this opening, to be put back as the
        // controller gave it.
        const RoomWrites undo = undoWrites(opening, readExtraTransform());
        if (!fine->isUnchanged() || !undo.isEmpty()) {
            if (QMessageBox::warning(this, tr("Room Adjustment"), tr("Discard changes?"),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                != QMessageBox::Yes)
                return;
        }
        if (!undo.isEmpty()) {
            current = saved;
            writeExtraTransform(undo);
        }
    }
    stopMeasurement();
    reject();
}

void SpacealignDlg2g::on_tabWidget_currentChanged(int index)
{
    // Stored for receiveData on the data thread. Returning to the Coarse tab after opening
    // refreshes it from the angles with its reacting flag off, so the refresh is not taken as an
    // edit.
    currentTab = index;
    if (index == 0 && opened && coarse) {
        coarse->reacting = false;
        coarse->refreshFromAngles();
        coarse->reacting = true;
    }
}

void SpacealignDlg2g::keyPressEvent(QKeyEvent *event)
{
    // Escape goes through Cancel, so its confirmation and undo writes happen instead of a plain
    // reject.
    if (event->key() == Qt::Key_Escape) {
        on_btn_cancel_clicked();
        return;
    }
    // F5 switches between the two tabs: from Fine to Coarse, and from any other tab to Fine.
    if (event->key() == Qt::Key_F5) {
        tabWidget->setCurrentIndex(tabWidget->currentIndex() == 1 ? 0 : 1);
        return;
    }
    QDialog::keyPressEvent(event);
}

void SpacealignDlg2g::showEvent(QShowEvent *event)
{
    if (io)
        for (const char *kind : LineKinds)
            io->subscribeData(kind, this);
    QDialog::showEvent(event);
}

void SpacealignDlg2g::hideEvent(QHideEvent *event)
{
    if (io)
        for (const char *kind : LineKinds)
            io->unsubscribeData(kind, this);
    QDialog::hideEvent(event);
}

void SpacealignDlg2g::closeEvent(QCloseEvent *event)
{
    // Tracking is stopped however the window is closed, not only through Cancel.
    if (io)
        stopMeasurement();
    QDialog::closeEvent(event);
}

#include "moc_spacealigndlg2g.cpp"
