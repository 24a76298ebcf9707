/*
 * Builds the output settings dialog: one ChannelAsRouter per channel, each shown by a
 * ChannelWidget tab, plus the router switch that is read from and written to the controller's
 * "output net_via_router" parameter. While routing is active, receiveData hands every delivered
 * line to every router, and updateSubscriptions subscribes only the output types that some channel
 * has checked. deferedRouterActiveToggled starts or stops the routers; it is emitted false and
 * then true around each reload of the channels. accept checks for conflicts and bad input before
 * hiding, then commits every router and writes the switch only when the operator toggled it.
 */
#include "networkdialog.h"

#include "backendversions.h"
#include "busnames.h"
#include "channelasrouter.h"
#include "channelwidget.h"
#include "iomanager.h"
#include "sockio.h"

#include <QApplication>
#include <QHostInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTabBar>

namespace {

// The translated pieces fill %1 to %4 in order, so "only if" is the bold part of the second
// paragraph.
QString routerWhatsThis()
{
    return QStringLiteral(
        "<html><body style=\"font-size:8pt;\">"
        "<p><img src=\":/act_as_router_whatsthis.png\" /></p>"
        "<p></p>"
        "<p>%1</p>"
        "<p></p>"
        "<p>%2<b>%3</b>%4</p>"
        "</body></html>")
        .arg(NetworkDialog::tr("This option means that Milvor2 is a router for the tracking data."),
             NetworkDialog::tr("Use this mode "), NetworkDialog::tr("only if"),
             NetworkDialog::tr(" the Controller and the tracking data receiving application are not in the same "
                               "network."));
}

}

void NetworkDialogTabWidget::changeTabTitleFontColor(int index, QColor colour)
{
    tabBar()->setTabTextColor(index, colour);
}

NetworkDialog::NetworkDialog(QWidget *parentWindow, IOManager *connection, const BackendVersions *versions)
    : QDialog(parentWindow), m_connection(connection), m_versions(versions), m_parentWindow(parentWindow)
{
    ui.setupUi(this);
    ui.checkBox_actAsRouter->setWhatsThis(routerWhatsThis());
    m_lockIcon = QIcon(QStringLiteral(":/lock.png"));

    m_tabWidget = new NetworkDialogTabWidget(this);
    m_tabWidget->setObjectName(QStringLiteral("tabWidget"));
    m_tabWidget->setMinimumHeight(300);
    m_tabWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    ui.layout_tabWidget->addWidget(m_tabWidget);

    // Router and widget are appended together, so m_routers.at(i) and m_widgets.at(i) always
    // belong to the same tab; accept relies on this pairing.
    for (int i = 0; i < ChannelCount; ++i) {
        auto router = new ChannelAsRouter(connection, i, versions);
        connect(this, &NetworkDialog::deferedRouterActiveToggled, router, &ChannelAsRouter::updateRouterActiveState);
        auto widget = new ChannelWidget(connection, router, versions);
        connect(widget, &ChannelWidget::changeChannelTabTitleFontColor, m_tabWidget,
                &NetworkDialogTabWidget::changeTabTitleFontColor);
        // Pending edits in the form, such as the host text, reach the channel when the router
        // commits.
        connect(router, &Channel::committingChanges, widget, &ChannelWidget::flushChangesToChannel);
        connect(widget, &ChannelWidget::checkBox_active_channel_toggled, this,
                &NetworkDialog::onCheckBox_active_channel_toggled);
        m_tabWidget->addTab(widget, tr("Channel %1").arg(i + 1));
        m_routers.append(router);
        m_widgets.append(widget);
    }

    // loadRouterState sets m_routerActive from the controller before registration, so the first
    // deliveries already see the right state.
    loadRouterState();
    // m_registered records whether leaveConnection still has work to do; shutdown and the
    // destructor both check it.
    if (m_connection) {
        m_connection->registerReceiver(BusTarget::NetworkDialog, this);
        m_connection->addRequester(this);
        m_registered = true;
    }
    // Routing starts with the module, not only when the dialog opens.
    if (ui.checkBox_actAsRouter->isChecked()) {
        loadChannels();
        updateSubscriptions();
        emit deferedRouterActiveToggled(true);
    }
}

NetworkDialog::~NetworkDialog()
{
    // Cleared first, so any receiveData call that starts from now on skips the routers.
    m_routerActive = false;
    if (m_registered)
        leaveConnection();
    // A delivery that began before the flag fell may still hand lines on.
    while (m_deliveriesInProgress.load() > 0)
        sockioSleepMs(10);
    // The pages show the channels' models: they go first. Each router's
    // destructor waits for its worker.
    delete m_tabWidget;
    m_tabWidget = nullptr;
    for (int i = m_routers.size() - 1; i >= 0; --i)
        delete m_routers.at(i);
    m_routers.clear();
}

void NetworkDialog::leaveConnection()
{
    if (!m_connection)
        return;
    // The union of every kind subscribed so far and every current output type, so a kind
    // subscribed under an older type list is still removed.
    QSet<QByteArray> kinds = m_subscribed;
    for (const OutputTypeEntry &type : qAsConst(m_outputTypes))
        kinds.insert(type.id.toLatin1());
    for (const QByteArray &kind : qAsConst(kinds))
        m_connection->unsubscribeData(kind.constData(), this);
    m_subscribed.clear();
    m_connection->removeRequester(this);
    m_connection->unregisterReceiver(BusTarget::NetworkDialog, this);
    m_registered = false;
}

void NetworkDialog::shutdown()
{
    // After this, m_registered is false, so the destructor does not leave the connection a second
    // time.
    m_routerActive = false;
    emit deferedRouterActiveToggled(false);
    if (m_registered)
        leaveConnection();
}

void NetworkDialog::post(const QString &text)
{
    if (m_connection)
        m_connection->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary,
                                  text.toLatin1().constData());
}

bool NetworkDialog::protocolAtLeast(int major, int minor) const
{
    // Without known versions, every feature test fails.
    return m_versions && m_versions->protocolVersion >= VersionTriple(major, minor, -1);
}

int NetworkDialog::receiveData(const char *lineKind, const char *line)
{
    // Counted before the test, so the destructor that cleared the flag and
    // then sees no delivery knows none will reach a router.
    ++m_deliveriesInProgress;
    if (m_routerActive.load()) {
        for (ChannelAsRouter *router : qAsConst(m_routers))
            router->enqueue(lineKind, line);
    }
    --m_deliveriesInProgress;
    return 0;
}

void NetworkDialog::measurementStarted()
{
    // The empty kind makes each frame take the kind of its next line as the frame kind.
    if (!m_routerActive.load())
        return;
    for (ChannelAsRouter *router : qAsConst(m_routers))
        router->resetFrame(QByteArray());
}

int NetworkDialog::receiveMessage(int type, const char *sender, const char *text)
{
    // Only the OutputTypesChanged text is handled, and only while the router box is checked; a
    // null text is ignored.
    if (!text || qstrcmp(text, BusText::OutputTypesChanged) != 0 || !ui.checkBox_actAsRouter->isChecked())
        return 0;
    // The routers are stopped while the types, addresses and subscriptions are reloaded, then
    // started again.
    emit deferedRouterActiveToggled(false);
    loadChannels();
    updateSubscriptions();
    emit deferedRouterActiveToggled(true);
    return 0;
}

bool NetworkDialog::isConfigLocked()
{
    // The configuration counts as locked only when the query succeeds and answers exactly "no"; a
    // failed query or an older protocol leaves it unlocked.
    if (!protocolAtLeast(1, 9) || !m_connection)
        return false;
    char value[IOManager::TextSize];
    return m_connection->getString(value, "config is_changeable") == 0 && qstrcmp(value, "no") == 0;
}

void NetworkDialog::loadRouterState()
{
    // Below 1.4 the switch is forced off and disabled.
    if (!protocolAtLeast(1, 4)) {
        ui.checkBox_actAsRouter->setChecked(false);
        ui.checkBox_actAsRouter->setEnabled(false);
        m_routerToggled = false;
        return;
    }
    if (!m_locked)
        ui.checkBox_actAsRouter->setEnabled(true);
    char value[IOManager::TextSize];
    // Any failed query or any answer other than "yes" falls through to the off branch.
    if (m_connection && m_connection->getString(value, "output net_via_router") == 0 && qstrcmp(value, "yes") == 0) {
        ui.checkBox_actAsRouter->setChecked(true);
        // Each branch clears m_routerToggled, because setChecked fires the auto-connected toggled
        // slot, and a state loaded from the controller is not an operator change.
        m_routerToggled = false;
        m_routerActive = true;
        return;
    }
    ui.checkBox_actAsRouter->setChecked(false);
    m_routerToggled = false;
    m_routerActive = false;
    // Only in the off branch does the switch's enabled state depend on whether some channel is
    // active.
    onCheckBox_active_channel_toggled();
}

void NetworkDialog::onCheckBox_active_channel_toggled()
{
    bool anyActive = false;
    // The switch is enabled only when at least one tab has its active box checked.
    for (ChannelWidget *widget : qAsConst(m_widgets))
        anyActive = anyActive || widget->isActiveChecked();
    // Below 1.4 the controller has no router mode: the box stays off, even
    // when a channel is switched on.
    ui.checkBox_actAsRouter->setEnabled(!m_locked && anyActive && protocolAtLeast(1, 4));
}

void NetworkDialog::loadChannels()
{
    // The output types and the monitor address are queried once and then given to every router
    // before its load.
    Channel::queryOutputTypes(m_connection, &m_outputTypes);
    const QString monitorAddress = Channel::queryMonitorAddress(m_connection);
    const QString hostName = QHostInfo::localHostName();
    const QString domainName = QHostInfo::localDomainName();
    for (ChannelAsRouter *router : qAsConst(m_routers)) {
        router->setMyIp(monitorAddress);
        router->setHostName(hostName);
        router->setDomainName(domainName);
        router->setOutputTypes(m_outputTypes);
        router->load();
    }
}

void NetworkDialog::updateSubscriptions()
{
    if (!m_connection)
        return;
    for (const OutputTypeEntry &type : qAsConst(m_outputTypes)) {
        bool wanted = false;
        // A type is wanted only when routing is checked and at least one router checks that type;
        // every other type is unsubscribed, even one that was never subscribed.
        if (ui.checkBox_actAsRouter->isChecked())
            for (ChannelAsRouter *router : qAsConst(m_routers))
                wanted = wanted || router->isTypeChecked(type.id);
        const QByteArray kind = type.id.toLatin1();
        if (wanted) {
            m_connection->subscribeData(kind.constData(), this);
            m_subscribed.insert(kind);
        } else {
            m_connection->unsubscribeData(kind.constData(), this);
            m_subscribed.remove(kind);
        }
    }
}

int NetworkDialog::update_and_exec()
{
    // The lock is determined before loadRouterState, which enables the switch only when the
    // configuration is not locked.
    m_locked = isConfigLocked();
    if (m_locked) {
        setWindowIcon(m_lockIcon);
        ui.pushButton_ok->setEnabled(false);
        ui.checkBox_actAsRouter->setEnabled(false);
    } else {
        setWindowIcon(m_parentWindow ? m_parentWindow->windowIcon() : QIcon());
        ui.pushButton_ok->setEnabled(true);
    }
    for (ChannelWidget *widget : qAsConst(m_widgets))
        widget->setEnabled(!m_locked);
    loadRouterState();
    loadChannels();
    return exec();
}

void NetworkDialog::keyPressEvent(QKeyEvent *event)
{
    // F9 cycles through the tabs and wraps around: with 5 tabs, index 4 goes to 0. The count test
    // avoids a modulo by zero.
    if (event->key() == Qt::Key_F9 && m_tabWidget->count() > 0) {
        m_tabWidget->setCurrentIndex((m_tabWidget->currentIndex() + 1) % m_tabWidget->count());
        return;
    }
    QDialog::keyPressEvent(event);
}

void NetworkDialog::on_checkBox_actAsRouter_toggled(bool)
{
    // This only records the change; accept writes it to the controller.
    m_routerToggled = true;
}

void NetworkDialog::accept()
{
    for (ChannelAsRouter *a : qAsConst(m_routers)) {
        // Every ordered pair of distinct routers is tested, so each clash can be asked about from
        // both sides.
        for (int j = 0; j < m_routers.size(); ++j) {
            ChannelAsRouter *b = m_routers.at(j);
            if (a == b || !Channel::sameDestination(*a, *b))
                continue;
            const QMessageBox::StandardButton answer = QMessageBox::question(
                this, tr("Conflicting channels"),
                tr("Channel %1 and %2 have same destination!\n\nDeactivate channel %3?")
                    .arg(a->index() + 1)
                    .arg(b->index() + 1)
                    .arg(b->index() + 1),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
            // Answering No cancels the whole accept and leaves the dialog open with nothing
            // committed.
            if (answer != QMessageBox::Yes)
                return;
            b->setActive(false);
            // Index j is valid for m_widgets because both vectors are filled in the same order.
            m_widgets.at(j)->updateFromChannel();
        }
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Checked while the dialog still shows: hiding a modal dialog ends its
    // run, and the operator has to correct the failing tab in it.
    for (int i = 0; i < m_widgets.size(); ++i) {
        if (!m_widgets.at(i)->checkInput()) {
            m_tabWidget->setCurrentIndex(i);
            QApplication::restoreOverrideCursor();
            return;
        }
    }
    hide();

    int changed = 0;
    for (ChannelAsRouter *router : qAsConst(m_routers)) {
        // When at least two routers were modified, every channel is first switched off on the
        // controller before any commit. For example, with channels 2 and 4 modified, the count
        // reaches 2 at channel 4.
        if (router->isModified() && ++changed == 2) {
            for (ChannelAsRouter *each : qAsConst(m_routers))
                each->setActiveOnController(false);
            break;
        }
    }
    for (ChannelAsRouter *router : qAsConst(m_routers))
        router->commit();

    if (m_routerToggled) {
        const bool on = ui.checkBox_actAsRouter->isChecked();
        // m_routerActive follows the switch even when setting the parameter fails. Below 1.4 or
        // without a connection it stays unchanged, while the subscriptions and the routers still
        // follow the switch.
        if (protocolAtLeast(1, 4) && m_connection) {
            if (m_connection->setParameter("output net_via_router %s", on ? "yes" : "no") != 0)
                post(QStringLiteral("Error: Unable to set value act as router"));
            m_routerActive = on;
        }
        updateSubscriptions();
        emit deferedRouterActiveToggled(on);
    }
    QApplication::restoreOverrideCursor();
    QDialog::accept();
}

#include "moc_networkdialog.cpp"
