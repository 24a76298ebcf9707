/*
 * Runs the controller settings dialog. The constructor creates the master network page and the
 * time page once. update_and_exec runs on each opening: it counts the available cascade slaves,
 * rebuilds the stacked widget as the network view (master page alone, or tabs with new slave
 * pages) followed by the time view, reloads every page from the controller and disables editing
 * when the configuration is locked. accept applies the network pages in order and then the time
 * page, and sends the bus event only when all of them succeed; reject restores the NTP server. The
 * button slots rely on stacked index 0 being the network view and 1 the time view.
 */
#include "controllersettings2gdialog.h"

#include "controllercount.h"
#include "backendversions.h"
#include "busnames.h"
#include "iomanager.h"
#include "networkpage.h"
#include "timepage.h"
#include "ui_controllersettings2gdialog.h"

#include <QApplication>
#include <QLayout>
#include <QTabWidget>

#include <cstring>

// The lock picture lives in this static library; the plugin that links it
// must register it.
static void initControllerSettingsResources()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, so it sits in this global free function;
    // the constructor calls it before loading the icon.
    Q_INIT_RESOURCE(controllersettings);
}

ControllerSettings2GDialog::ControllerSettings2GDialog(IOManager *commandManager, QWidget *moduleParent,
                                                       BackendVersions *backendVersions)
    : QDialog(moduleParent),
      ui(new Ui::ControllerSettings2GDialogClass),
      m_commandManager(commandManager),
      m_backendVersions(backendVersions),
      m_moduleParent(moduleParent)
{
    initControllerSettingsResources();
    ui->setupUi(this);
    m_lockIcon = QIcon(QStringLiteral(":/lock.png"));
    m_masterPage = new Network(commandManager, this, backendVersions, Network::Master);
    m_masterPage->hide();
    m_timePage = new Time(commandManager, this, backendVersions);
    m_timePage->hide();
    // Both ways of closing stop the time page's timer.
    connect(this, &QDialog::accepted, m_timePage, &Time::stop_timer);
    connect(this, &QDialog::rejected, m_timePage, &Time::stop_timer);
}

ControllerSettings2GDialog::~ControllerSettings2GDialog()
{
    delete ui;
}

bool ControllerSettings2GDialog::atLeast(int major, int minor) const
{
    // Without backend versions this is false, so every version-gated query is skipped and defaults
    // apply.
    return m_backendVersions && m_backendVersions->protocolVersion >= VersionTriple(major, minor, -1);
}

int ControllerSettings2GDialog::countAvailableSlaves()
{
    if (!atLeast(1, 7))
        return 0;
    int connected = 0;
    // A failed count is taken as no slaves.
    if (getCount(m_commandManager, &connected, CountLimit::Numbered, "cascade number_of_connected_slaves") != 0)
        connected = 0;
    int available = 0;
    for (int i = 1; i <= connected; ++i) {
        char slave[IOManager::TextSize];
        char answer[IOManager::TextSize];
        // Slaves are named by a two-digit index, e.g. 3 gives "d03". A failed query skips that
        // slave instead of stopping.
        if (m_commandManager->getString(slave, "cascade connected_slave d%2.2d", i) != 0)
            continue;
        if (m_commandManager->getString(answer, "cascade connected_slave_available %s", slave) == 0
            && std::strcmp(answer, "yes") == 0)
            ++available;
    }
    return available;
}

int ControllerSettings2GDialog::update_and_exec()
{
    const int available = countAvailableSlaves();

    // removeWidget does not delete, so the master and time pages survive this clearing.
    while (ui->stackedWidget->count() > 0) {
        QWidget *page = ui->stackedWidget->widget(0);
        ui->stackedWidget->removeWidget(page);
        page->hide();
    }
    // The master page moves out of the old tab widget before it goes.
    m_masterPage->setParent(this);
    m_masterPage->hide();
    // Slave pages are created again on each opening, so the old ones are deleted here.
    qDeleteAll(m_slavePages);
    m_slavePages.clear();
    // m_networkTabs is a QPointer and null when the last opening had no slaves; deleting null does
    // nothing.
    delete m_networkTabs;
    // The form's placeholder, shown until the first opening.
    delete ui->page_1;
    ui->page_1 = nullptr;

    if (available < 1) {
        ui->stackedWidget->addWidget(m_masterPage);
    } else {
        m_networkTabs = new QTabWidget;
        m_networkTabs->addTab(m_masterPage, tr("Master"));
        for (int k = 1; k <= available; ++k) {
            Network *page = new Network(m_commandManager, this, m_backendVersions, k);
            m_slavePages.append(page);
            m_networkTabs->addTab(page, tr("Slave %1").arg(k));
        }
        ui->stackedWidget->addWidget(m_networkTabs);
    }
    // Added last, so the time view is index 1 in both layouts, as on_pushButton_time_clicked
    // expects.
    ui->stackedWidget->addWidget(m_timePage);
    ui->stackedWidget->setCurrentIndex(0);

    m_timePage->update_and_exec();
    m_masterPage->update_and_exec();
    for (Network *page : m_slavePages)
        page->update_and_exec();

    // The dialog opens on the network view, where Apply does not apply.
    ui->pushButton_apply->hide();
    ui->pushButton_apply->setEnabled(false);
    // The form's own minimum is too small for the pages' fields with some
    // fonts: never smaller than they need.
    const QSize needed = layout()->totalMinimumSize().expandedTo(minimumSize());
    setMinimumSize(needed);
    resize(size().expandedTo(needed));

    // The lock is read again on every opening; the lock icon marks a locked configuration.
    m_locked = isConfigLocked();
    if (m_locked)
        setWindowIcon(m_lockIcon);
    else
        setWindowIcon(m_moduleParent ? m_moduleParent->windowIcon() : QIcon());
    setControlsDisabled(m_locked);
    return exec();
}

bool ControllerSettings2GDialog::isConfigLocked()
{
    if (!atLeast(1, 9))
        return false;
    char value[IOManager::TextSize];
    return m_commandManager->getString(value, "config is_changeable") == 0 && std::strcmp(value, "no") == 0;
}

void ControllerSettings2GDialog::setControlsDisabled(bool disabled)
{
    ui->pushButton_ok->setEnabled(!disabled);
    for (int i = 0; i < ui->stackedWidget->count(); ++i) {
        QWidget *page = ui->stackedWidget->widget(i);
        // Tab pages are disabled one by one, so the user can still switch between them.
        if (auto tabs = qobject_cast<QTabWidget *>(page)) {
            // The tab bar stays usable.
            for (int t = 0; t < tabs->count(); ++t)
                tabs->widget(t)->setEnabled(!disabled);
        } else {
            page->setEnabled(!disabled);
        }
    }
}

void ControllerSettings2GDialog::on_pushButton_network_clicked()
{
    ui->stackedWidget->setCurrentIndex(0);
    ui->pushButton_apply->hide();
}

void ControllerSettings2GDialog::on_pushButton_time_clicked()
{
    ui->stackedWidget->setCurrentIndex(1);
    ui->pushButton_apply->show();
}

void ControllerSettings2GDialog::on_pushButton_apply_clicked()
{
    // Apply only acts while the time view is shown.
    if (ui->stackedWidget->currentIndex() != 1)
        return;
    m_timePage->onApplyChanges();
    ui->pushButton_apply->setEnabled(false);
}

void ControllerSettings2GDialog::on_pushButton_ok_clicked()
{
    accept();
}

void ControllerSettings2GDialog::on_pushButton_cancel_clicked()
{
    reject();
}

void ControllerSettings2GDialog::stayOpen()
{
    // Every path through accept calls this exactly once after setting the wait cursor, which keeps
    // the override cursor balanced.
    QApplication::restoreOverrideCursor();
    // A locked configuration stays locked.
    setControlsDisabled(m_locked);
}

void ControllerSettings2GDialog::accept()
{
    // Controls stay disabled while the synchronous commands run.
    setControlsDisabled(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);

    bool anyChange = m_masterPage->hasChanges();
    for (int i = 0; !anyChange && i < m_slavePages.size(); ++i)
        anyChange = m_slavePages.at(i)->hasChanges();
    // With nothing changed, the dialog closes without sending any command or bus message.
    if (!anyChange && !m_timePage->hasChanges()) {
        stayOpen();
        QDialog::accept();
        return;
    }

    QList<Network *> pages{m_masterPage};
    pages += m_slavePages;
    bool failed = false;
    // The list index equals the tab index (master 0, slave k at k), which lets the check below
    // switch to the offending tab.
    for (int index = 0; index < pages.size(); ++index) {
        Network *page = pages.at(index);
        // An empty hostname or domain stops the run before this page applies; pages already
        // applied stay applied.
        if (page->checkHostnameEmpty() || page->checkDomainEmpty()) {
            if (m_networkTabs)
                m_networkTabs->setCurrentIndex(index);
            stayOpen();
            return;
        }
        // A failed apply does not stop the later pages from applying.
        if (!page->applyChanges())
            failed = true;
    }
    // The time page applies only after every network page succeeded, and only when it has changes.
    if (failed || (m_timePage->hasChanges() && !m_timePage->applyChanges())) {
        stayOpen();
        return;
    }
    m_commandManager->sendMessage(BusTarget::GlobalEvent, BusSender::ControllerSettingsModule, BusType::Ordinary,
                                  BusText::ActiveConfigurationChanged);
    stayOpen();
    QDialog::accept();
}

void ControllerSettings2GDialog::reject()
{
    // The NTP server is restored before the dialog closes.
    m_timePage->restoreNtpServer();
    QDialog::reject();
}

#include "moc_controllersettings2gdialog.cpp"
