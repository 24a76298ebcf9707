/*
 * Runs the network settings page for either the master controller or, when slaveIndex is above
 * zero, one cascaded slave, through IOManager text commands. update_and_exec fills the fields from
 * replies and clears their modified flags. The DHCP state read then is kept in m_dhcpActive, and
 * hasChanges compares the check box and the modified flags against it. applyChanges sends names
 * first and addresses second, and checks every address text before the first address command. A
 * reboot notice follows only a successful address command. While the page is shown, a timer polls
 * the master's CPU temperature.
 */
#include "networkpage.h"

#include "backendversions.h"
#include "busnames.h"
#include "controllersettingstexts.h"
#include "iomanager.h"
#include "ui_networkpage.h"

#include <QMessageBox>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionFrame>

#include <cstring>

using namespace ControllerSettingsTexts;

namespace {

// Ten seconds between CPU temperature polls; the timer runs only while the page is shown.
const int TemperaturePeriodMs = 10000;
// Address changes of a slave travel through the master to the slave.
const int SlaveAddressTimeoutMs = 10000;

// The 8-bit text of an address field as the controller gets it.
QByteArray addressText(const QLineEdit *edit)
{
    // simplified() trims the text and collapses inner whitespace before the 8-bit conversion.
    return edit->text().simplified().toLocal8Bit();
}

}

Network::Network(IOManager *commandManager, QWidget *parent, BackendVersions *backendVersions, int slaveIndex)
    : QWidget(parent),
      ui(new Ui::NetworkClass),
      m_commandManager(commandManager),
      m_backendVersions(backendVersions),
      m_slaveIndex(slaveIndex)
{
    ui->setupUi(this);
    // Protocol 0.13 or later enables the address and DHCP settings; below that, only host and
    // domain names are read and applied.
    m_extendedSettings = atLeast(0, 13);

    // The name pattern also matches an empty text, so the validator never blocks an empty name.
    // Address fields take only digits and dots, and isValidIpv4 checks the full shape on apply.
    const QRegularExpression name(QStringLiteral("([A-Z]|[a-z]|-|[.]|[0-9])*"));
    const QRegularExpression address(QStringLiteral("[0-9.]*"));
    ui->lineEdit_hostname->setValidator(new QRegularExpressionValidator(name, this));
    ui->lineEdit_domain->setValidator(new QRegularExpressionValidator(name, this));
    for (QLineEdit *edit : {ui->lineEdit_ip, ui->lineEdit_mask, ui->lineEdit_gateway, ui->lineEdit_nameserver})
        edit->setValidator(new QRegularExpressionValidator(address, this));

    // A whole MAC address (twelve of the widest hex digit), with the field's
    // frame and its text margins of 2 on either side.
    QLineEdit *mac = ui->lineEdit_ethernet;
    int digit = 0;
    for (const QChar c : QStringLiteral("0123456789ABCDEFabcdef"))
        digit = qMax(digit, mac->fontMetrics().horizontalAdvance(c));
    QStyleOptionFrame frame;
    frame.initFrom(mac);
    frame.lineWidth = mac->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, mac);
    // The frame width is the widget width less its contents rectangle width. Example: a digit of 8
    // px, a colon of 4 px and a frame of 6 px give 96 + 20 + 4 + 1 + 6 = 127 px.
    const int frameWidth = mac->width() - mac->style()->subElementRect(QStyle::SE_LineEditContents, &frame, mac).width();
    mac->setMinimumWidth(12 * digit + 5 * mac->fontMetrics().horizontalAdvance(QLatin1Char(':')) + 2 * 2 + 1
                         + frameWidth);

    connect(&m_temperatureTimer, &QTimer::timeout, this, &Network::update_cpu_temperature);
}

Network::~Network()
{
    delete ui;
}

bool Network::atLeast(int major, int minor) const
{
    // False when no backend versions were given, so every version-gated feature stays off.
    return m_backendVersions && m_backendVersions->protocolVersion >= VersionTriple(major, minor, -1);
}

void Network::reportEvent(const char *text)
{
    m_commandManager->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary, text);
}

void Network::warning(const QString &title, const QString &text)
{
    QMessageBox::warning(this, title, text, QMessageBox::Ok);
}

QList<QLineEdit *> Network::editableFields() const
{
    return {ui->lineEdit_hostname, ui->lineEdit_domain, ui->lineEdit_ip,
            ui->lineEdit_mask,     ui->lineEdit_gateway, ui->lineEdit_nameserver};
}

// --- reading ------------------------------------------------------------------

int Network::update_and_exec()
{
    // Clearing the flags first makes hasChanges see only edits made after this read.
    for (QLineEdit *edit : editableFields())
        edit->setModified(false);
    if (m_slaveIndex > 0) {
        readSlave();
        return 0;
    }
    readMaster();
    // A master without extended settings returns -1; every other path returns 0.
    return m_extendedSettings ? 0 : -1;
}

void Network::readMaster()
{
    char value[IOManager::TextSize];
    // Starts as true and is cleared only in the static branch, so a master without extended
    // settings keeps it true; hasChanges never reads it in that case.
    m_dhcpActive = true;
    ui->lineEdit_hostname->setText(m_commandManager->getString(value, "system hostname") == 0 ? QString::fromLocal8Bit(value)
                                                                                             : QString());
    if (m_commandManager->getString(value, "system domainname") == 0) {
        ui->lineEdit_domain->setText(QString::fromLocal8Bit(value));
        // Readable again after a failed opening.
        ui->lineEdit_domain->setEnabled(true);
    } else {
        ui->lineEdit_domain->clear();
        // A failed read leaves the domain field empty and disabled until a later read succeeds.
        ui->lineEdit_domain->setEnabled(false);
    }
    ui->frame_ext_menu->setVisible(m_extendedSettings);
    ui->frame_ext_menu_2->setVisible(m_extendedSettings);
    ui->frame_cpuTemp->setVisible(atLeast(1, 22));
    if (!m_extendedSettings)
        return;

    const bool netRead = m_commandManager->getString(value, "system net") == 0;
    const QString net = netRead ? QString::fromLocal8Bit(value) : QString();
    if (netRead && net == QLatin1String("dhcp")) {
        ui->checkBox_dhcp->setCheckState(Qt::Checked);
        // Called directly because setCheckState emits stateChanged only when the state changes,
        // and the enabling of the address fields must follow every read.
        on_checkBox_dhcp_stateChanged(Qt::Checked);
        StaticAddress current;
        // Protocol 1.21 adds the address the DHCP lease gave. Without it, or on a failed or short
        // reply, the address fields are cleared, nameserver included, though the nameserver read
        // below may fill it again.
        if (atLeast(1, 21) && m_commandManager->getString(value, "system ethernet_ip") == 0
            && dhcpAddress(QString::fromLocal8Bit(value), &current)) {
            ui->lineEdit_ip->setText(current.address);
            ui->lineEdit_mask->setText(current.mask);
            ui->lineEdit_gateway->setText(current.gateway);
        } else {
            for (QLineEdit *edit : {ui->lineEdit_ip, ui->lineEdit_mask, ui->lineEdit_nameserver, ui->lineEdit_gateway})
                edit->clear();
        }
    } else {
        ui->checkBox_dhcp->setCheckState(Qt::Unchecked);
        on_checkBox_dhcp_stateChanged(Qt::Unchecked);
        m_dhcpActive = false;
        // A reply of "none" disables mask and gateway; a failed read leaves all address texts as
        // they were.
        if (netRead && net == QLatin1String("none")) {
            ui->lineEdit_mask->setEnabled(false);
            ui->lineEdit_gateway->setEnabled(false);
        } else if (netRead) {
            const StaticAddress current = staticAddress(net);
            ui->lineEdit_ip->setText(current.address);
            ui->lineEdit_mask->setText(current.mask);
            ui->lineEdit_gateway->setText(current.gateway);
        }
    }

    // A nameserver of "none" shows as an empty field, matching what validAddress sends for an
    // empty one.
    if (m_commandManager->getString(value, "system nameserver") == 0 && std::strcmp(value, "none") != 0)
        ui->lineEdit_nameserver->setText(QString::fromLocal8Bit(value));
    else
        ui->lineEdit_nameserver->clear();

    updateEthernetMac();
    update_cpu_temperature();
}

void Network::readSlave()
{
    char value[IOManager::TextSize];
    // The slave index goes into the command zero-padded to two digits, so index 3 asks for d03. A
    // failed read keeps the name from an earlier read.
    if (m_commandManager->getString(value, "cascade connected_slave d%2.2d", m_slaveIndex) == 0)
        m_slaveName = value;
    const char *slave = m_slaveName.constData();
    ui->lineEdit_hostname->setText(m_commandManager->getString(value, "system hostname_slave %s", slave) == 0
                                       ? QString::fromLocal8Bit(value)
                                       : QString());
    ui->lineEdit_domain->setText(m_commandManager->getString(value, "system domainname_slave %s", slave) == 0
                                     ? QString::fromLocal8Bit(value)
                                     : QString());

    const bool netRead = m_commandManager->getString(value, "system net_slave %s", slave) == 0;
    const QString net = netRead ? QString::fromLocal8Bit(value) : QString();
    if (netRead && net == QLatin1String("dhcp")) {
        m_dhcpActive = true;
        ui->checkBox_dhcp->setCheckState(Qt::Checked);
        on_checkBox_dhcp_stateChanged(Qt::Checked);
        ui->lineEdit_ip->clear();
        ui->lineEdit_mask->clear();
        ui->lineEdit_gateway->clear();
    } else {
        m_dhcpActive = false;
        ui->checkBox_dhcp->setCheckState(Qt::Unchecked);
        on_checkBox_dhcp_stateChanged(Qt::Unchecked);
        // A failed read also lands here with no words: the address field then shows the slave
        // name, and mask and gateway stay empty.
        const StaticAddress current = slaveAddress(net, QString::fromLocal8Bit(m_slaveName));
        ui->lineEdit_ip->setText(current.address);
        ui->lineEdit_mask->setText(current.mask);
        ui->lineEdit_gateway->setText(current.gateway);
    }
    // Only frame_ext_menu_2 and the temperature frame are hidden here; frame_ext_menu keeps
    // whatever visibility it had.
    ui->frame_ext_menu_2->hide();
    ui->frame_cpuTemp->hide();
}

void Network::on_checkBox_dhcp_stateChanged(int state)
{
    const bool editable = state == Qt::Unchecked;
    for (QLineEdit *edit : {ui->lineEdit_ip, ui->lineEdit_mask, ui->lineEdit_gateway, ui->lineEdit_nameserver})
        edit->setEnabled(editable);
}

void Network::updateEthernetMac()
{
    // Protocol 1.1 or later reports the MAC; a failed read is reported and empties the field.
    if (!isMaster() || !atLeast(1, 1))
        return;
    char value[IOManager::TextSize];
    if (m_commandManager->getString(value, "system ethernet_mac") != 0) {
        reportEvent("Error: Unable to get info ethernet MAC");
        value[0] = '\0';
    }
    ui->lineEdit_ethernet->setText(QString::fromLocal8Bit(value));
}

void Network::update_cpu_temperature()
{
    if (!isMaster() || !atLeast(1, 22))
        return;
    // The poll skips its turn while another command waits for its reply.
    if (m_commandManager->isBusy())
        return;
    char value[IOManager::TextSize];
    if (m_commandManager->getString(value, "system temperature_cpu") != 0) {
        reportEvent("Error: Unable to get info CPU temperature");
        // An empty reply parses as zeros, so a failed read shows "not supported" with empty
        // fields.
        value[0] = '\0';
    }
    const CpuTemperature t = cpuTemperature(QString::fromLocal8Bit(value));
    if (!t.supported) {
        ui->label_cpuTempNotSupportet->setText(QStringLiteral("not supported"));
        ui->lineEdit_cpuTemp->clear();
        ui->lineEdit_maxCpuTemp->clear();
        return;
    }
    ui->label_cpuTempNotSupportet->clear();
    ui->lineEdit_cpuTemp->setText(temperatureText(t.current));
    ui->lineEdit_maxCpuTemp->setText(temperatureText(t.maximum));
    // Each field is coloured against the same critical temperature, so the maximum may turn red
    // while the current value stays plain.
    ui->lineEdit_cpuTemp->setStyleSheet(temperatureStyle(t.current, t.critical));
    ui->lineEdit_maxCpuTemp->setStyleSheet(temperatureStyle(t.maximum, t.critical));
}

void Network::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_temperatureTimer.start(TemperaturePeriodMs);
}

void Network::hideEvent(QHideEvent *event)
{
    // A field left empty at hiding loses its modified flag. It then no longer counts in
    // hasChanges, and the apply methods skip it.
    for (QLineEdit *edit : editableFields())
        if (edit->text().isEmpty())
            edit->setModified(false);
    m_temperatureTimer.stop();
    QWidget::hideEvent(event);
}

// --- edits --------------------------------------------------------------------

bool Network::hasChanges()
{
    // Name edits count even without extended settings; the DHCP state counts only with them.
    if (ui->lineEdit_hostname->isModified() || ui->lineEdit_domain->isModified())
        return true;
    if (!m_extendedSettings)
        return false;
    const Qt::CheckState state = ui->checkBox_dhcp->checkState();
    // Checked while DHCP was off is a change, and checked while it was on, or partially checked,
    // is none. Unchecked while DHCP was on is a switch to static, and unchecked while it was off
    // depends on the four address fields.
    if (state == Qt::Checked && !m_dhcpActive)
        return true;
    if (state != Qt::Unchecked)
        return false;
    if (m_dhcpActive)
        return true;
    return ui->lineEdit_ip->isModified() || ui->lineEdit_mask->isModified() || ui->lineEdit_gateway->isModified()
        || ui->lineEdit_nameserver->isModified();
}

// Returns true when the hostname is empty, after warning and moving focus to it.
bool Network::checkHostnameEmpty()
{
    if (!ui->lineEdit_hostname->text().isEmpty())
        return false;
    warning(tr("Warning"), tr("Hostname cannot be empty. Please enter a valid hostname."));
    ui->lineEdit_hostname->setFocus(Qt::OtherFocusReason);
    return true;
}

bool Network::checkDomainEmpty()
{
    if (!ui->lineEdit_domain->text().isEmpty())
        return false;
    warning(tr("Warning"), tr("Domain name cannot be empty. Please enter a valid name."));
    ui->lineEdit_domain->setFocus(Qt::OtherFocusReason);
    return true;
}

// --- applying -----------------------------------------------------------------

bool Network::applyChanges()
{
    if (!hasChanges())
        return true;
    if (m_slaveIndex > 0) {
        if (!applySlaveNames())
            return false;
        if (!m_extendedSettings)
            return true;
        bool rebootNeeded = false;
        const bool result = applySlaveAddress(rebootNeeded);
        if (rebootNeeded && result) {
            // The page now holds SlaveApplied instead of a slave index; the check on the master
            // path returns true for it before the master confirmation.
            m_slaveIndex = SlaveApplied;
            QMessageBox::information(this, tr("Information"),
                                     tr("Please reboot Cascaded System to activate the new IP settings."), QMessageBox::Ok);
        }
        return result;
    }
    if (m_slaveIndex == SlaveApplied)
        return true;

    // The confirmation comes before any master command; Cancel returns false with nothing sent.
    const QMessageBox::StandardButton answer = QMessageBox::warning(
        this, tr("Network Settings"),
        tr("Changing the Controller settings will not only affect your profile but global Controller settings. Your "
           "Controller may become unreachable with wrong IP settings. \n\n Continue ?"),
        QMessageBox::Ok | QMessageBox::Cancel);
    if (answer != QMessageBox::Ok)
        return false;
    if (!applyMasterNames())
        return false;
    if (!m_extendedSettings)
        return true;
    bool rebootNeeded = false;
    const bool result = applyMasterAddress(rebootNeeded);
    if (rebootNeeded && result)
        QMessageBox::information(this, tr("Information"), tr("Please reboot your Controller to activate the new IP settings."),
                                 QMessageBox::Ok);
    return result;
}

bool Network::applyMasterNames()
{
    // Only modified names are sent. A failed hostname stops before the domain, while a failed
    // domain leaves an already-set hostname in place. The domain goes in single quotes, the
    // hostname bare.
    if (ui->lineEdit_hostname->isModified()
        && m_commandManager->setParameter("system hostname %s", ui->lineEdit_hostname->text().toLocal8Bit().constData()) != 0) {
        reportEvent("Error: Unable to set system hostname");
        return false;
    }
    if (ui->lineEdit_domain->isModified()
        && m_commandManager->setParameter("system domainname '%s'", ui->lineEdit_domain->text().toLocal8Bit().constData())
               != 0) {
        reportEvent("Error: Unable to set system domainname");
        return false;
    }
    return true;
}

bool Network::applySlaveNames()
{
    // m_slaveName comes from readSlave, so a read must come before any slave command.
    const char *slave = m_slaveName.constData();
    if (ui->lineEdit_hostname->isModified()
        && m_commandManager->setParameter("system hostname_slave %s %s", slave,
                                          ui->lineEdit_hostname->text().toLocal8Bit().constData())
               != 0) {
        reportEvent("Error: Unable to set slave hostname");
        return false;
    }
    if (ui->lineEdit_domain->isModified()
        && m_commandManager->setParameter("system domainname_slave %s '%s'", slave,
                                          ui->lineEdit_domain->text().toLocal8Bit().constData())
               != 0) {
        reportEvent("Error: Unable to set slave domainname");
        return false;
    }
    return true;
}

bool Network::validAddress(Address *out, bool withNameserver)
{
    // Address and mask are required, since an empty text splits into one part and fails
    // isValidIpv4. Fields are checked in order, and the first failure warns and stops.
    out->address = addressText(ui->lineEdit_ip);
    if (!isValidIpv4(out->address)) {
        warning(tr("Warning"), tr("'%1' is not a valid IPv4 address.").arg(QString::fromLocal8Bit(out->address)));
        return false;
    }
    out->mask = addressText(ui->lineEdit_mask);
    if (!isValidIpv4(out->mask)) {
        warning(tr("Warning"), tr("'%1' is not a valid subnet mask.").arg(QString::fromLocal8Bit(out->mask)));
        return false;
    }
    out->gateway = addressText(ui->lineEdit_gateway);
    if (!out->gateway.isEmpty() && !isValidIpv4(out->gateway)) {
        warning(tr("Warning gateway"), tr("'%1' is not a valid IPv4 address. Please enter a valid IPv4 address into the "
                                          "'gateway' field or leave it empty.")
                                           .arg(QString::fromLocal8Bit(out->gateway)));
        return false;
    }
    // "none" is what readMaster maps back to an empty gateway, so an empty field round-trips as
    // empty.
    if (out->gateway.isEmpty())
        out->gateway = "none";
    if (!withNameserver)
        return true;
    out->nameserver = addressText(ui->lineEdit_nameserver);
    if (!out->nameserver.isEmpty() && !isValidIpv4(out->nameserver)) {
        warning(tr("Warning nameserver"), tr("'%1' is not a valid IPv4 address. Please enter a valid IPv4 address into "
                                             "the 'nameserver' field or leave it empty.")
                                              .arg(QString::fromLocal8Bit(out->nameserver)));
        return false;
    }
    if (out->nameserver.isEmpty())
        out->nameserver = "none";
    return true;
}

bool Network::applyMasterAddress(bool &rebootNeeded)
{
    if (ui->checkBox_dhcp->checkState() == Qt::Checked) {
        // Already on DHCP: nothing is sent and no reboot follows.
        if (m_dhcpActive)
            return true;
        // Set before sending, but applyChanges shows the reboot notice only when the result is
        // true.
        rebootNeeded = true;
        if (m_commandManager->setParameter("system net dhcp") != 0) {
            reportEvent("Error: Unable to set system net dhcp");
            return false;
        }
        return true;
    }

    // Every text is checked before the first command goes out.
    Address address;
    if (!validAddress(&address, true))
        return false;
    // Leaving DHCP sends the full static address even if no field was edited, such as the leased
    // address shown by readMaster.
    const bool addressChanged = m_dhcpActive || ui->lineEdit_ip->isModified() || ui->lineEdit_mask->isModified()
                             || ui->lineEdit_gateway->isModified();
    if (addressChanged) {
        rebootNeeded = true;
        if (m_commandManager->setParameter("system net ip %s %s %s", address.address.constData(),
                                           address.mask.constData(), address.gateway.constData())
            != 0) {
            reportEvent("Error: Unable to set system net ip");
            return false;
        }
    }
    // The nameserver goes out only when edited, and never if the address command failed.
    if (!ui->lineEdit_nameserver->isModified())
        return true;
    rebootNeeded = true;
    if (m_commandManager->setParameter("system nameserver %s", address.nameserver.constData()) != 0) {
        reportEvent("Error: Unable to set system nameserver");
        return false;
    }
    return true;
}

bool Network::applySlaveAddress(bool &rebootNeeded)
{
    // With nothing changed, no confirmation and no command follow.
    if (!hasChanges())
        return true;
    const char *slave = m_slaveName.constData();
    if (ui->checkBox_dhcp->checkState() == Qt::Checked) {
        if (m_dhcpActive)
            return true;
        // Switching to DHCP asks first; Cancel returns false before any command.
        if (!confirmSlaveAddressChange())
            return false;
        rebootNeeded = true;
        // Only the next command gets the longer slave timeout.
        m_commandManager->prepareNextCommand(false, SlaveAddressTimeoutMs, true);
        if (m_commandManager->setParameter("system net_slave %s dhcp", slave) != 0) {
            reportEvent("Error: Unable to set system net dhcp");
            return false;
        }
        return true;
    }

    // Leaving DHCP needs the full address command even with no field edited, but asks no
    // confirmation; only an edited IP address asks.
    if (m_dhcpActive)
        rebootNeeded = true;
    if (ui->lineEdit_ip->isModified()) {
        if (!confirmSlaveAddressChange())
            return false;
        rebootNeeded = true;
    }
    Address address;
    // Validation comes after the confirmation, so a confirmed change can still stop at a bad
    // address. The slave path sends no nameserver.
    if (!validAddress(&address, false))
        return false;
    if (ui->lineEdit_mask->isModified() || ui->lineEdit_gateway->isModified())
        rebootNeeded = true;
    // Nothing that needs the address command changed; with only the nameserver edited, the slave
    // path returns here and sends nothing.
    if (!rebootNeeded)
        return true;
    m_commandManager->prepareNextCommand(false, SlaveAddressTimeoutMs, true);
    if (m_commandManager->setParameter("system net_slave %s ip %s %s %s", slave, address.address.constData(),
                                       address.mask.constData(), address.gateway.constData())
        != 0) {
        // Not confirmed by the master: no success, no reboot notice.
        rebootNeeded = false;
        reportEvent("Error: Unable to set system net ip");
        return false;
    }
    return true;
}

bool Network::confirmSlaveAddressChange()
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Warning"),
                    QStringLiteral("You intend to update the IP settings of the Cascaded System slave.\n"
                                   "This action removes the slave from the Cascaded System\n"
                                   "and there's a risk that the Controller cannot be reached after reboot!"),
                    QMessageBox::Ok | QMessageBox::Cancel, this);
    box.setInformativeText(QStringLiteral("Continue?"));
    box.setDefaultButton(QMessageBox::Cancel);
    // Cancel is the default button, so Enter alone does not confirm; only Ok returns true.
    return box.exec() == QMessageBox::Ok;
}

#include "moc_networkpage.cpp"
