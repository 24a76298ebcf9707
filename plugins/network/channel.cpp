/*
 * Reads one output channel's settings from the controller as text queries, holds them for editing,
 * and writes the changed parts back. parseChannelDestination and dottedAddress convert between the
 * controller's answers and the channel's fields. setOutputTypes builds the type table, load ticks
 * rows in it from the controller, and commit sends only the rows whose check differs from their
 * stored UserRole flag. The setters mark the channel modified, and refreshSelection copies the
 * checked kinds into a locked set for readers outside the GUI thread. load has to follow
 * setOutputTypes, because it queries only rows already in the model.
 */
#include "channel.h"

#include "controllercount.h"
#include "backendversions.h"
#include "busnames.h"
#include "iomanager.h"
#include "sockio.h"


namespace {

// Gives the words the controller's boolean parameters take.
const char *yesNo(bool on)
{
    return on ? "yes" : "no";
}

}

ChannelDestination parseChannelDestination(const QByteArray &answer)
{
    ChannelDestination d;
    if (answer == "none")
        return d;
    d.none = false;
    const QList<QByteArray> words = answer.split(' ');
    d.multicast = !words.isEmpty() && words.at(0) == "multicast";
    if (words.size() > 1)
        d.host = QString::fromLatin1(words.at(1));
    if (words.size() > 2) {
        bool ok = false;
        const qlonglong port = words.at(2).toLongLong(&ok);
        // Taken unsigned, as the port setter takes it: negative is too large.
        d.port = !ok ? 0 : (port < 0 || port > 65535) ? -1 : int(port);
    }
    return d;
}

QString dottedAddress(uint32_t ip)
{
    unsigned b1, b2, b3, b4;
    sockioSplitIp(&b1, &b2, &b3, &b4, ip);
    return QStringLiteral("%1.%2.%3.%4").arg(b1).arg(b2).arg(b3).arg(b4);
}

// m_preferredOrder fixes the rows of known kinds ahead of every other kind, and m_hiddenKinds
// lists the kinds whose rows the form hides.
Channel::Channel(IOManager *connection, int index, const BackendVersions *versions)
    : m_connection(connection),
      m_versions(versions),
      m_index(index),
      m_hiddenKinds{QStringLiteral("2dmon")},
      m_preferredOrder{QStringLiteral("fr"),   QStringLiteral("ts"),    QStringLiteral("6dcal"), QStringLiteral("6d"),
                       QStringLiteral("3d"),   QStringLiteral("6df2"),  QStringLiteral("6dmt"),  QStringLiteral("6dmtr"),
                       QStringLiteral("gl"),   QStringLiteral("glcal"), QStringLiteral("6df")}
{
    // The operator's clicks in the table change the selection too.
    connect(&m_typeModel, &QStandardItemModel::itemChanged, this, &Channel::refreshSelection);
    // Starts from an empty table, so the model has its two columns and an empty selection before
    // any query.
    setOutputTypes(QList<OutputTypeEntry>());
}

Channel::~Channel() = default;

void Channel::post(const QString &text) const
{
    // Without a connection the message is dropped.
    if (m_connection)
        m_connection->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary,
                                  text.toLatin1().constData());
}

bool Channel::protocolAtLeast(int major, int minor) const
{
    // Without versions this is false, so the divisor queries and writes are skipped.
    return m_versions && m_versions->protocolVersion >= VersionTriple(major, minor, -1);
}

// A failure never aborts the loop. A failed name skips that index, a failed description becomes
// empty, and a failed availability counts as "no". If the count query fails, the function still
// returns 0, with an empty list.
int Channel::queryOutputTypes(IOManager *connection, QList<OutputTypeEntry> *types)
{
    types->clear();
    if (!connection)
        return -1;
    // A local poster, because this function is static and has no m_connection.
    auto post = [connection](const QString &text) {
        connection->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary,
                                text.toLatin1().constData());
    };
    int count = 0;
    if (getCount(connection, &count, CountLimit::Numbered, "output number_of_types") != 0) {
        post(QStringLiteral("Error: Unable to get number of output types"));
        count = 0;
    }
    char value[IOManager::TextSize];
    for (int i = 1; i <= count; ++i) {
        if (connection->getString(value, "output type t%02d", i) != 0) {
            post(QStringLiteral("Error: Unable to get output type t%1").arg(i, 2, 10, QLatin1Char('0')));
            continue;
        }
        OutputTypeEntry entry;
        entry.id = QString::fromLatin1(value);
        const QByteArray id = entry.id.toLatin1();
        if (connection->getString(value, "output type_desc %s", id.constData()) != 0) {
            value[0] = '\0';
            post(QStringLiteral("Error: Unable to get type description"));
        }
        // Double quotes are stripped from the description.
        entry.description = QString::fromLatin1(value).remove(QLatin1Char('"'));
        if (connection->getString(value, "output available %s", id.constData()) != 0) {
            qstrcpy(value, "no");
            post(QStringLiteral("Error: Unable to get output availability of %1").arg(entry.id));
        }
        entry.available = qstrcmp(value, "yes") == 0;
        types->append(entry);
    }
    return 0;
}

QString Channel::queryMonitorAddress(IOManager *connection)
{
    if (!connection)
        return QString();
    char value[IOManager::TextSize];
    if (connection->getString(value, "output net chmon") != 0)
        return QString();
    const QStringList words = QString::fromLatin1(value).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words.size() > 1 ? words.at(1) : QString();
}

// Reserves one row for each preferred kind, appends the other kinds in arrival order, and then
// removes empty rows. For example, types fr, xyz and 3d land on rows 0, 11 and 4, and end as rows
// 0 (fr), 1 (3d) and 2 (xyz).
void Channel::setOutputTypes(const QList<OutputTypeEntry> &types)
{
    m_typeModel.clear();
    m_typeModel.setColumnCount(2);
    m_typeModel.setHorizontalHeaderLabels({tr("Identifier"), tr("Description")});
    m_typeModel.setRowCount(m_preferredOrder.size() + types.size());
    int nextOther = m_preferredOrder.size();
    {
        // Blocked so that refreshSelection does not run on a half-built table; it runs once at the
        // end.
        const QSignalBlocker quiet(&m_typeModel);
        for (const OutputTypeEntry &type : types) {
            // A repeated preferred kind lands on the same row and replaces the earlier items. A
            // repeated other kind gets a row of its own.
            int row = m_preferredOrder.indexOf(type.id);
            if (row < 0)
                row = nextOther++;
            auto id = new QStandardItem(type.id);
            id->setCheckable(true);
            id->setCheckState(Qt::Unchecked);
            // UserRole holds the state last read from or written to the controller, and
            // typesDiffer and commit compare the check state against it.
            id->setData(false, Qt::UserRole);
            id->setEditable(false);
            // The operator can never toggle fr or a type that is not available.
            id->setEnabled(type.available && type.id != QLatin1String("fr"));
            auto description = new QStandardItem(type.description);
            // Records availability here, because load queries only rows where it is true.
            description->setData(type.available, Qt::UserRole);
            description->setEditable(false);
            m_typeModel.setItem(row, 0, id);
            m_typeModel.setItem(row, 1, description);
        }
    }
    // Walks backwards so that a removal does not shift rows still to be checked.
    for (int row = m_typeModel.rowCount() - 1; row >= 0; --row) {
        const QStandardItem *id = m_typeModel.item(row, 0);
        if (!id || id->text().isEmpty())
            m_typeModel.removeRow(row);
    }
    m_hiddenRows.clear();
    // Computed after the removals, so the indices match the final table.
    for (int row = 0; row < m_typeModel.rowCount(); ++row)
        if (m_hiddenKinds.contains(m_typeModel.item(row, 0)->text()))
            m_hiddenRows.append(row);
    refreshSelection();
}

// A port of -1 keeps the current port, and "none" resets the port to DefaultPort.
void Channel::load()
{
    char value[IOManager::TextSize];
    ChannelDestination destination;
    // An unreadable destination counts as none.
    if (m_connection && m_connection->getString(value, "output net ch%02d", m_index + 1) == 0)
        destination = parseChannelDestination(QByteArray(value));
    if (destination.none) {
        m_multicast = false;
        setHost(QString());
        if (port() != DefaultPort)
            m_modified = true;
        m_port = DefaultPort;
    } else {
        m_multicast = destination.multicast;
        setHost(destination.host);
        if (destination.port >= 0 && destination.port != port()) {
            m_port = destination.port;
            m_modified = true;
        }
    }

    // A failed query leaves the channel inactive.
    bool active = false;
    if (m_connection && m_connection->getString(value, "output net_active ch%02d", m_index + 1) == 0)
        active = qstrcmp(value, "yes") == 0;
    m_active = active;

    int divisor = 1;
    // Before protocol 1.6 the divisor is never queried and stays 1; a failed query also falls back
    // to 1.
    if (protocolAtLeast(1, 6) && m_connection->getInt(&divisor, "output net_divisor ch%02d", m_index + 1) != 0) {
        post(QStringLiteral("Error: Unable to get value send data divisor"));
        divisor = 1;
    }
    m_divisor = divisor;

    // Only available types are asked about, and a row is only ever ticked here, never unticked.
    for (int row = 0; row < m_typeModel.rowCount(); ++row) {
        QStandardItem *id = m_typeModel.item(row, 0);
        const QStandardItem *description = m_typeModel.item(row, 1);
        if (!description || !description->data(Qt::UserRole).toBool() || !m_connection)
            continue;
        const QByteArray kind = id->text().toLatin1();
        if (m_connection->getString(value, "output active ch%02d %s", m_index + 1, kind.constData()) != 0) {
            post(QStringLiteral("Error: Unable to get output active of channel %1 and %2")
                     .arg(m_index + 1)
                     .arg(id->text()));
            continue;
        }
        if (qstrcmp(value, "yes") == 0) {
            // Blocked so that each tick does not rebuild the selection; refreshSelection runs once
            // after the loop.
            const QSignalBlocker quiet(&m_typeModel);
            id->setCheckState(Qt::Checked);
            id->setData(true, Qt::UserRole);
        }
    }
    refreshSelection();
    // Cleared last, so everything load set counts as the controller's state rather than as an
    // edit.
    m_modified = false;
    emit updated();
}

void Channel::commit()
{
    // Emitted first, even without a connection, so that listeners can push pending edits into the
    // channel before its values are read.
    emit committingChanges();
    const int number = m_index + 1;
    if (!m_connection)
        return;
    m_connection->setParameter("output net_active ch%02d %s", number, yesNo(active()));
    // The active flag is always written. Types, destination and divisor are written only for an
    // active channel that has changes.
    if (!(typesDiffer() || m_modified) || !active())
        return;

    for (int row = 0; row < m_typeModel.rowCount(); ++row) {
        QStandardItem *id = m_typeModel.item(row, 0);
        const bool checked = id->checkState() == Qt::Checked;
        // Only rows whose check differs from the controller state are sent, and UserRole is
        // updated to match, so a second commit sends no types.
        if (checked == id->data(Qt::UserRole).toBool())
            continue;
        {
            // Blocked because changing UserRole would otherwise fire itemChanged and rebuild the
            // selection for nothing.
            const QSignalBlocker quiet(&m_typeModel);
            id->setData(checked, Qt::UserRole);
        }
        const QByteArray kind = id->text().toLatin1();
        m_connection->setParameter("output active ch%02d %s %s", number, kind.constData(), yesNo(checked));
    }

    const QByteArray host = m_host.toLatin1();
    // Three forms: multicast with the host, udp my_ip when the host names this computer, and
    // otherwise udp with the host.
    if (m_multicast)
        m_connection->setParameter("output net ch%02d multicast '%s' %d", number, host.constData(), port());
    else if (isThisComputer(m_host))
        m_connection->setParameter("output net ch%02d udp my_ip %d", number, port());
    else
        m_connection->setParameter("output net ch%02d udp '%s' %d", number, host.constData(), port());

    if (protocolAtLeast(1, 6) && m_connection->setParameter("output net_divisor ch%02d %d", number, divisor()) != 0)
        post(QStringLiteral("Error: Unable to set value send data divisor"));
    m_modified = false;
}

void Channel::setActiveOnController(bool on)
{
    if (!m_connection)
        return;
    if (m_connection->setParameter("output net_active ch%02d %s", m_index + 1, yesNo(on)) != 0)
        post(on ? QStringLiteral("Error: Unable to activate channel") : QStringLiteral("Error: Unable to deactivate channel"));
}

// Matches the stored IP text, the host name, or host.domain. The comparisons are case-sensitive,
// and an empty host name matches nothing.
bool Channel::isThisComputer(const QString &text) const
{
    if (text == m_myIp)
        return true;
    if (!m_hostName.isEmpty() && text == m_hostName)
        return true;
    return !m_hostName.isEmpty() && !m_domainName.isEmpty()
           && text == m_hostName + QLatin1Char('.') + m_domainName;
}

bool Channel::sameDestination(const Channel &a, const Channel &b)
{
    // Two channels never count as the same unless both are active, even when their addresses
    // match.
    return a.active() && b.active() && a.ip() == b.ip() && a.port() == b.port();
}

bool Channel::typesDiffer() const
{
    for (int row = 0; row < m_typeModel.rowCount(); ++row) {
        const QStandardItem *id = m_typeModel.item(row, 0);
        if (id && (id->checkState() == Qt::Checked) != id->data(Qt::UserRole).toBool())
            return true;
    }
    return false;
}

// Answers for the first row with that kind; an unknown kind gives false.
bool Channel::isTypeChecked(const QString &kind) const
{
    for (int row = 0; row < m_typeModel.rowCount(); ++row) {
        const QStandardItem *id = m_typeModel.item(row, 0);
        if (id && id->text() == kind)
            return id->checkState() == Qt::Checked;
    }
    return false;
}

bool Channel::isKindSelected(const QByteArray &kind) const
{
    // Locked because the data thread calls this while the GUI thread may swap the set.
    std::lock_guard<std::mutex> lock(m_selectionLock);
    return m_selectedKinds.contains(kind);
}

// The data thread never reads the model: it sees this copy, replaced whole.
void Channel::refreshSelection()
{
    // The new set is built outside the lock and swapped in under it, so readers wait only for the
    // swap.
    QSet<QByteArray> seen;
    QSet<QByteArray> selected;
    for (int row = 0; row < m_typeModel.rowCount(); ++row) {
        const QStandardItem *id = m_typeModel.item(row, 0);
        if (!id)
            continue;
        const QByteArray kind = id->text().toLatin1();
        // The first row of a kind decides, as in isTypeChecked.
        if (seen.contains(kind))
            continue;
        seen.insert(kind);
        if (id->checkState() == Qt::Checked)
            selected.insert(kind);
    }
    std::lock_guard<std::mutex> lock(m_selectionLock);
    m_selectedKinds.swap(selected);
}

void Channel::setPort(int port)
{
    // The unsigned cast rejects negative values and values above 65535 in one test, and an
    // unchanged port is not an edit.
    if (unsigned(port) > 65535u || port == m_port)
        return;
    m_port = port;
    m_modified = true;
}

void Channel::setActive(bool on)
{
    if (on == m_active)
        return;
    m_active = on;
    m_modified = true;
}

void Channel::setMulticast(bool on)
{
    if (on == m_multicast)
        return;
    m_multicast = on;
    m_modified = true;
}

void Channel::setDataDivisor(int divisor)
{
    // Zero and negative divisors are ignored.
    if (divisor <= 0 || divisor == m_divisor)
        return;
    m_divisor = divisor;
    m_modified = true;
}

void Channel::setIp(uint ip)
{
    // Marks the channel modified even when the address is unchanged.
    m_ip = ip;
    m_host = dottedAddress(ip);
    m_modified = true;
}

void Channel::setHost(QString text)
{
    // The same text is resolved again while the address is still 0, so an unresolved name is
    // retried on each call.
    if (text == m_host && m_ip != 0)
        return;
    m_ip = sockioResolveHost(text.toLatin1().constData());
    m_host = text;
    m_modified = true;
}

#include "moc_channel.cpp"
