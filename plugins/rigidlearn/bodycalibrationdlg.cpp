/*
 * Runs the body calibration dialog with a target library page and a custom page, and drives the
 * controller's tracking measurement around it. Each opening goes through update_and_exec. It
 * rebuilds the library page, stops any running measurement, reads the config lock and whether
 * tracking is available, then starts tracking when it may. An OpenRigidlearnDialog message from
 * another module comes in through the receiver and is remembered as the opener. That opener gets a
 * reopen message when reject closes the dialog. Checks of the controller's protocol version decide
 * which queries and commands are sent.
 */
#include "bodycalibrationdlg.h"
#include "ui_bodycalibrationdialog.h"

#include "backendversions.h"
#include "busnames.h"
#include "controllertext.h"
#include "custombodycalibration.h"
#include "iomanager.h"
#include "rigidlearnmessagereceiver.h"
#include "rigidlearnresources.h"
#include "targetlibrary.h"

#include <QKeyEvent>

using ControllerText::getText;

BodyCalibrationDlg::BodyCalibrationDlg(IOManager *io, QWidget *parent, BackendVersions *versions)
    : QDialog(parent), ui(new Ui::BodyCalibrationDialog), m_io(io), m_mainWindow(parent), m_versions(versions)
{
    initRigidlearnResources();
    ui->setupUi(this);
    m_lockIcon = QIcon(QStringLiteral(":/lock.png"));
    // The pages from the designer form are discarded, and the two pages built below replace them.
    while (ui->tabWidget->count() > 0) {
        QWidget *page = ui->tabWidget->widget(0);
        ui->tabWidget->removeTab(0);
        delete page;
    }
    // The custom page is added first here. Every rebuildTargetLibrary adds the library first and
    // the custom page second, so once shown the library is at index 0 and the custom page at 1.
    m_custom = new CustomBodyCalibration(io, this, versions);
    ui->tabWidget->addTab(m_custom, QStringLiteral("C&ustom"));
    m_library = new TargetLibrary(io, this, versions);
    ui->tabWidget->addTab(m_library, QStringLiteral("&Target Library"));

    m_receiver = new RigidlearnMessageReceiver(this);
    m_io->registerReceiver(BusTarget::RigidlearnModule, m_receiver);
    // Queued: the dialog runs from the event loop, after the sender's
    // sendMessage has returned.
    connect(m_receiver, &RigidlearnMessageReceiver::OpenRigidlearnDialog, this,
            &BodyCalibrationDlg::onReceiveOpenRigidlearnDialog, Qt::QueuedConnection);
}

BodyCalibrationDlg::~BodyCalibrationDlg()
{
    delete ui;
}

bool BodyCalibrationDlg::atLeast(int major, int minor) const
{
    // Without version information every check fails. The patch part -1 is the lowest patch level.
    return m_versions && m_versions->protocolVersion >= VersionTriple(major, minor, -1);
}

void BodyCalibrationDlg::rebuildTargetLibrary()
{
    // Removing the custom tab and deleting the library page, whose tab goes with it, empties the
    // tab widget. The two tabs added afterwards therefore land at index 0 and 1.
    ui->tabWidget->removeTab(ui->tabWidget->indexOf(m_custom));
    delete m_library;
    m_library = new TargetLibrary(m_io, this, m_versions);
    ui->tabWidget->addTab(m_library, QStringLiteral("&Target Library"));
    ui->tabWidget->addTab(m_custom, QStringLiteral("C&ustom"));
}

bool BodyCalibrationDlg::readConfigLocked()
{
    // Before protocol 1.9 the lock is not queried and counts as off. A failed query or any answer
    // but "no" also counts as unlocked.
    if (!atLeast(1, 9))
        return false;
    QString changeable;
    return getText(m_io, QStringLiteral("config is_changeable"), &changeable) && changeable == QLatin1String("no");
}

bool BodyCalibrationDlg::trackingAvailable()
{
    // The default runs the other way here. Before protocol 0.17, or when the query fails, tracking
    // counts as available, and only an explicit "no" turns it off.
    if (!atLeast(0, 17))
        return true;
    QString available;
    return !(getText(m_io, QStringLiteral("tracking available"), &available) && available == QLatin1String("no"));
}

int BodyCalibrationDlg::update_and_exec()
{
    rebuildTargetLibrary();
    // Stopping first means try_start_tracking at the end finds an idle status and starts afresh.
    try_stop_tracking();
    m_locked = readConfigLocked();
    bool startTracking = true;
    // A locked configuration turns off the library without checking tracking, but tracking is
    // still started below.
    if (m_locked) {
        setWindowIcon(m_lockIcon);
        m_custom->setConfigLocked(true);
        m_library->setConfigLocked(true);
        m_library->setTargetLibraryEnabled(false);
    } else {
        setWindowIcon(m_mainWindow ? m_mainWindow->windowIcon() : QIcon());
        m_custom->setConfigLocked(false);
        m_library->setConfigLocked(false);
        m_library->setTargetLibraryEnabled(true);
        if (!trackingAvailable()) {
            ui->label_error->setText(tr("<b><font color=red>Tracking is not available!</font></b>"));
            ui->label_error->show();
            m_library->setTargetLibraryEnabled(false);
            m_custom->setControlsEnabled(false, QString());
            startTracking = false;
        } else {
            ui->label_error->clear();
            ui->label_error->hide();
            m_library->setTargetLibraryEnabled(true);
            m_custom->setControlsEnabled(true, QString());
        }
    }
    if (startTracking) {
        // Through page 0 to page 1, so that the custom page is refreshed.
        ui->tabWidget->setCurrentIndex(0);
        ui->tabWidget->setCurrentIndex(1);
        m_library->refreshStatus();
        try_start_tracking();
    }
    // exec blocks in a nested event loop until the dialog closes. reject does the closing work.
    return exec();
}

void BodyCalibrationDlg::try_start_tracking()
{
    QString status;
    // Starts only from an idle status ("none" or "err") and only when tracking answers exactly
    // "yes". Any failed query leaves things as they are.
    if (!getText(m_io, QStringLiteral("status active"), &status)
        || (status != QLatin1String("none") && status != QLatin1String("err")))
        return;
    QString available;
    if (!getText(m_io, QStringLiteral("tracking available"), &available) || available != QLatin1String("yes"))
        return;
    // The reply buffer is zeroed before the call, and nothing here reads it afterwards.
    char reply[IOManager::TextSize] = {0};
    m_io->sendCommand(reply, "milvor2 tracking start");
}

void BodyCalibrationDlg::try_stop_tracking()
{
    QString status;
    // The mirror of try_start_tracking: a failed query or an idle status sends nothing.
    if (!getText(m_io, QStringLiteral("status active"), &status) || status == QLatin1String("none")
        || status == QLatin1String("err"))
        return;
    char reply[IOManager::TextSize] = {0};
    m_io->sendCommand(reply, "milvor2 tracking stop");
}

void BodyCalibrationDlg::set_pushButton_exit_enabled(bool b)
{
    ui->pushButton_exit->setEnabled(b);
}

void BodyCalibrationDlg::set_only_tab_with_index_enabled(int index, bool b)
{
    // Pages are matched by pointer rather than by position. The page at index is left as it is.
    for (int i = 0; i < ui->tabWidget->count(); ++i) {
        if (i == index)
            continue;
        QWidget *page = ui->tabWidget->widget(i);
        if (page == m_library)
            m_library->setTargetLibraryEnabled(b);
        else if (page == m_custom)
            m_custom->setControlsEnabled(b, QString());
    }
}

void BodyCalibrationDlg::onReceiveOpenRigidlearnDialog(QString src, QString msg)
{
    // The sender is kept so that reject can answer it. The library page is rebuilt here and again
    // inside update_and_exec.
    m_openerName = src;
    m_openerMessage = msg;
    rebuildTargetLibrary();
    m_custom->setOpenRequest(m_openerName, m_openerMessage);
    update_and_exec();
}

void BodyCalibrationDlg::reject()
{
    // From protocol 1.11 on, the tracked-status reset is sent on every close attempt, even when
    // the check below keeps the dialog open.
    if (atLeast(1, 11)) {
        char reply[IOManager::TextSize] = {0};
        m_io->sendCommand(reply, "milvor2 targetlib reset_target_status_tracked");
    }
    // A page runs a calibration: the dialog stays.
    if (!ui->pushButton_exit->isEnabled())
        return;
    try_stop_tracking();
    QDialog::reject();
    // Only a dialog opened by a message answers its opener. The name is cleared so that a later
    // plain opening sends nothing.
    if (!m_openerName.isEmpty()) {
        m_io->sendMessage(m_openerName.toLatin1().constData(), BusTarget::RigidlearnModule, BusType::Ordinary,
                          BusText::Reopen);
        m_openerName.clear();
    }
    m_openerMessage.clear();
    m_custom->setOpenRequest(QString(), QString());
}

void BodyCalibrationDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F6 || event->key() == Qt::Key_F7) {
        // F6 and F7 both toggle. From the library page they go to 1; from any other page they go
        // to 0.
        ui->tabWidget->setCurrentIndex(ui->tabWidget->currentIndex() != 0 ? 0 : 1);
        return;
    }
    QDialog::keyPressEvent(event);
}

void BodyCalibrationDlg::on_tabWidget_currentChanged(int index)
{
    // Only the custom page at index 1 is refreshed and focused. This also runs on the forced page
    // switch in update_and_exec.
    if (index != 1)
        return;
    m_custom->refresh();
    m_custom->setFocus();
}

#include "moc_bodycalibrationdlg.cpp"
