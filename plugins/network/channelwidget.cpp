/*
 * Edits one Channel on a form. The spin boxes write port and divisor into the channel as they
 * change, the host field reaches it when editing finishes or through flushChangesToChannel, and
 * the type table shows the channel's own model. Whenever the channel emits updated,
 * updateFromChannel fills the form from it with the spin boxes silenced, so the fill writes
 * nothing back. destinationProblem classifies a host and its address, and checkInput turns the
 * answer into a warning and a pass or fail.
 */
#include "channelwidget.h"

#include "backendversions.h"
#include "channel.h"
#include "sockio.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QPalette>
#include <QRegExpValidator>
#include <QStandardItemModel>

namespace {

// Used only to build the range ends that the comparisons below test against.
uint32_t ipOf(unsigned b1, unsigned b2, unsigned b3, unsigned b4)
{
    return sockioJoinIp(b1, b2, b3, b4);
}

// The names of this computer that the operator must not type: the check box
// stands for them.
bool isLoopbackText(const QString &hostText)
{
    return hostText.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
           || hostText == QLatin1String("127.0.0.1");
}

}

DestinationProblem destinationProblem(const QString &hostText, uint32_t address, bool multicast, bool thisComputer)
{
    if (hostText.isEmpty())
        return DestinationProblem::EmptyHost;
    // With thisComputer a loopback name passes, because the field then holds the monitor address.
    if (!thisComputer && isLoopbackText(hostText))
        return DestinationProblem::Localhost;
    if (address == 0 && multicast)
        return DestinationProblem::UnresolvedMulticast;
    if (multicast)
        return address >= ipOf(224, 0, 1, 0) && address <= ipOf(239, 255, 255, 255) ? DestinationProblem::None
                                                                                    : DestinationProblem::NotMulticast;
    if (address == 0)
        return DestinationProblem::Unresolved;
    return address >= ipOf(224, 0, 0, 0) && address <= ipOf(239, 255, 255, 255) ? DestinationProblem::MulticastAsHost
                                                                                : DestinationProblem::None;
}

ChannelWidget::ChannelWidget(IOManager *connection, Channel *channel, const BackendVersions *versions, QWidget *parent)
    : QWidget(parent),
      m_connection(connection),
      m_versions(versions),
      m_channel(channel),
      m_hostValidator(new QRegExpValidator(QRegExp(QStringLiteral("([A-Z]|[a-z]|-|[.]|[0-9])*")), this)),
      m_multicastValidator(new QRegExpValidator(QRegExp(QStringLiteral("^([0-9]|\\.)*$")), this))
{
    ui.setupUi(this);
    // setModel gives the view a new selection model but leaves the old one alive, so it is deleted
    // here.
    QItemSelectionModel *previous = ui.tableView->selectionModel();
    ui.tableView->setModel(channel->model());
    delete previous;
    ui.tableView->horizontalHeader()->setSectionsClickable(false);
    ui.lineEdit_host->setValidator(m_hostValidator);

    // Every spin box change reaches the channel at once, and the channel's setters drop invalid or
    // unchanged values.
    connect(ui.spinBox_port, QOverload<int>::of(&QSpinBox::valueChanged), channel, &Channel::setPort);
    connect(ui.spinBox_sendDataDivisor, QOverload<int>::of(&QSpinBox::valueChanged), channel,
            &Channel::setDataDivisor);
    connect(channel, &Channel::updated, this, &ChannelWidget::updateFromChannel);
    connect(ui.tableView, &QTableView::doubleClicked, this, &ChannelWidget::tableViewItemDoubleClicked);

    // Everything starts disabled until updateFromChannel or the active check box enables it.
    for (QWidget *control : {static_cast<QWidget *>(ui.label_host), static_cast<QWidget *>(ui.label_port),
                             static_cast<QWidget *>(ui.lineEdit_host), static_cast<QWidget *>(ui.spinBox_port),
                             static_cast<QWidget *>(ui.checkBox_my_ip), static_cast<QWidget *>(ui.checkBox_multicast),
                             static_cast<QWidget *>(ui.label_sendDataDivisor),
                             static_cast<QWidget *>(ui.spinBox_sendDataDivisor), static_cast<QWidget *>(ui.tableView)})
        control->setEnabled(false);
}

void ChannelWidget::setControlsEnabled(bool on)
{
    ui.tableView->setEnabled(on);
    ui.label_host->setEnabled(on);
    ui.label_port->setEnabled(on);
    ui.spinBox_port->setEnabled(on);
    ui.checkBox_my_ip->setEnabled(on);
    ui.checkBox_multicast->setEnabled(on);
    // The host field stays disabled while "this computer" is ticked.
    ui.lineEdit_host->setEnabled(on && !ui.checkBox_my_ip->isChecked());
    // The divisor controls are enabled only from protocol 1.6 on, the same test Channel uses
    // before it reads or writes the divisor.
    const bool divisor = on && m_versions && m_versions->protocolVersion >= VersionTriple(1, 6, -1);
    ui.label_sendDataDivisor->setEnabled(divisor);
    ui.spinBox_sendDataDivisor->setEnabled(divisor);
}

void ChannelWidget::updateTabColour()
{
    const QPalette palette = QApplication::palette();
    // The tab text uses the disabled colour when the form is disabled or the channel is inactive.
    const bool shown = isEnabled() && ui.checkBox_active_channel->isChecked();
    emit changeChannelTabTitleFontColor(m_channel->index(),
                                        palette.color(shown ? QPalette::Active : QPalette::Disabled, QPalette::Text));
}

void ChannelWidget::updateFromChannel()
{
    // What the controller holds is shown as it is and never written back:
    // the ranges grow to hold it, and no handler sees the fill.
    const QSignalBlocker quietPort(ui.spinBox_port);
    const QSignalBlocker quietDivisor(ui.spinBox_sendDataDivisor);
    ui.lineEdit_host->setText(m_channel->host());
    // A controller port below OperatorPortMinimum lowers the minimum to that port, so the value is
    // shown rather than clamped.
    ui.spinBox_port->setMinimum(qMin(OperatorPortMinimum, m_channel->port()));
    ui.spinBox_port->setValue(m_channel->port());
    ui.checkBox_multicast->setChecked(m_channel->multicast());
    // The handler is switched off so that ticking the box during the fill does not rewrite the
    // host field.
    m_myIpHandlerOn = false;
    ui.checkBox_my_ip->setChecked(m_channel->isThisComputer(m_channel->host()));
    m_myIpHandlerOn = true;
    ui.spinBox_sendDataDivisor->setMaximum(qMax(OperatorDivisorMaximum, m_channel->divisor()));
    ui.spinBox_sendDataDivisor->setValue(m_channel->divisor());
    ui.checkBox_active_channel->setChecked(m_channel->active());
    setControlsEnabled(m_channel->active());
    updateTabColour();
    const QList<int> hidden = m_channel->hiddenRows();
    // Rows are hidden by the indices the channel computed from its hidden kinds.
    for (int row = 0; row < m_channel->model()->rowCount(); ++row)
        ui.tableView->setRowHidden(row, hidden.contains(row));
}

void ChannelWidget::on_checkBox_active_channel_toggled(bool on)
{
    m_channel->setActive(on);
    setControlsEnabled(on);
    updateTabColour();
    emit checkBox_active_channel_toggled();
}

void ChannelWidget::on_checkBox_multicast_toggled(bool on)
{
    m_channel->setMulticast(on);
    // Turning multicast on unticks "this computer". A host that is not all digits and dots is
    // saved in the channel and cleared from the field. Turning multicast off refills an empty
    // field from the channel.
    if (on) {
        ui.checkBox_my_ip->setChecked(false);
        QString text = ui.lineEdit_host->text();
        int position = 0;
        if (m_multicastValidator->validate(text, position) != QValidator::Acceptable) {
            // The channel keeps the name, so turning multicast off brings it back.
            m_channel->setHost(ui.lineEdit_host->text());
            ui.lineEdit_host->clear();
        }
        ui.lineEdit_host->setValidator(m_multicastValidator);
    } else {
        ui.lineEdit_host->setValidator(m_hostValidator);
        if (ui.lineEdit_host->text().isEmpty())
            ui.lineEdit_host->setText(m_channel->host());
        m_myIpHandlerOn = false;
        ui.checkBox_my_ip->setChecked(m_channel->isThisComputer(m_channel->host()));
        m_myIpHandlerOn = true;
    }
}

void ChannelWidget::on_checkBox_my_ip_toggled(bool on)
{
    // Ignored during fills that set the box from the channel.
    if (!m_myIpHandlerOn)
        return;
    ui.lineEdit_host->setEnabled(!on);
    if (on) {
        // A field that already names this computer is kept; otherwise it receives the monitor
        // address.
        if (!m_channel->isThisComputer(ui.lineEdit_host->text()))
            ui.lineEdit_host->setText(m_channel->myIp());
        // "this computer" and multicast exclude each other.
        ui.checkBox_multicast->setChecked(false);
    }
}

void ChannelWidget::on_lineEdit_host_editingFinished()
{
    m_channel->setHost(ui.lineEdit_host->text());
}

// Pushes host text that editingFinished has not yet delivered.
void ChannelWidget::flushChangesToChannel()
{
    m_channel->setHost(ui.lineEdit_host->text());
}

// A double-click on the identifier toggles it like its check box, which also rebuilds the
// selection through itemChanged. Disabled rows, such as fr and types that are not available, stay
// as they are.
void ChannelWidget::tableViewItemDoubleClicked(const QModelIndex &index)
{
    if (index.column() != 0)
        return;
    QStandardItem *item = m_channel->model()->item(index.row(), 0);
    if (!item || !item->isEnabled() || !item->isCheckable())
        return;
    item->setCheckState(item->checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked);
}

bool ChannelWidget::checkInput()
{
    // An inactive channel always passes.
    if (!ui.checkBox_active_channel->isChecked())
        return true;
    const QString title = tr("Network Settings");
    const int number = m_channel->index() + 1;
    const QString text = ui.lineEdit_host->text();
    const bool multicast = ui.checkBox_multicast->isChecked();
    // With "this computer" the field holds the monitor address, which is a
    // loopback address when the controller runs on this machine.
    const bool thisComputer = ui.checkBox_my_ip->isChecked() && m_channel->isThisComputer(text);
    uint32_t address = 0;
    // A loopback name without "this computer" is not resolved, because destinationProblem rejects
    // it as Localhost before it looks at the address.
    if (!text.isEmpty() && (thisComputer || !isLoopbackText(text)))
        address = text == m_channel->host() ? m_channel->ip() : sockioResolveHost(text.toLatin1().constData());

    switch (destinationProblem(text, address, multicast, thisComputer)) {
    case DestinationProblem::None:
        return true;
    case DestinationProblem::EmptyHost:
        QMessageBox::warning(this, title, tr("Invalid empty host for channel %1").arg(number), QMessageBox::Cancel);
        return false;
    case DestinationProblem::Localhost:
        QMessageBox::warning(this, title,
                             tr("If you intend this computer to be the destination host of channel %1 please \n"
                                "use the 'this computer' check box instead of '%2'.")
                                 .arg(number)
                                 .arg(text),
                             QMessageBox::Cancel);
        return false;
    case DestinationProblem::UnresolvedMulticast:
        QMessageBox::warning(this, title,
                             tr("Multicast ip cannot resolve host name '%1' for channel %2").arg(text).arg(number),
                             QMessageBox::Cancel);
        return false;
    case DestinationProblem::Unresolved:
        // Ignore passes: the channel then has no address and sends nothing.
        return QMessageBox::warning(this, title, tr("Cannot resolve host name '%1' for channel %2").arg(text).arg(number),
                                    QMessageBox::Ignore | QMessageBox::Cancel, QMessageBox::Cancel)
               == QMessageBox::Ignore;
    case DestinationProblem::NotMulticast:
        QMessageBox::warning(this, title,
                             tr("Invalid multicast ip address '%1' for channel %2\nMulticast ip addresses are valid\n"
                                "from 224.0.1.0 to 239.255.255.255.")
                                 .arg(text)
                                 .arg(number),
                             QMessageBox::Cancel);
        return false;
    case DestinationProblem::MulticastAsHost:
        QMessageBox::warning(this, title,
                             tr("Invalid host '%1' for channel %2\nValid hosts don't include multicast ip addresses\n"
                                "from 224.0.0.0 to 239.255.255.255.")
                                 .arg(text)
                                 .arg(number),
                             QMessageBox::Cancel);
        return false;
    }
    // Reached only for a value outside the enum.
    return false;
}

#include "moc_channelwidget.cpp"
