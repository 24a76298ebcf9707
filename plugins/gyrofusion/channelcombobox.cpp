/*
 * Implements two combo boxes for radio channels: one whose popup is a grid of channel numbers, and
 * one that writes a sensor's channel to the controller. ChannelComboBox uses its grid's model as
 * its own model, so a grid cell is shown by choosing the cell's column as model column and its row
 * as current index. Current-item changes and focus-out of the grid keep m_remembered as the cell
 * the operator picked. Activation reads that cell's channel and passes it to the owner.
 * SensorChannelCombo reads the sensor's channel before writing, then may drop the old entry and
 * have the owner rebuild its table.
 */
#include "channelcombobox.h"

#include "busnames.h"
#include "inertialsettingsdlg.h"
#include "iomanager.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QHeaderView>
#include <QPalette>
#include <QTableWidget>

ChannelComboBox::ChannelComboBox(InertialSettingsDlg *owner, const QString &transceiverId)
    : QComboBox(owner), m_table(new QTableWidget(this)), m_id(transceiverId), m_owner(owner)
{
    buildChannelTable();
    setModel(m_table->model());
    setView(m_table);
    connect(m_table, &QTableWidget::currentItemChanged, this, &ChannelComboBox::updateCurrentItem);
    // QComboBox emits activated only for the operator's pick, not for setCurrentIndex, so the
    // display changes made by showCell never reach the owner.
    connect(this, QOverload<int>::of(&QComboBox::activated), this, &ChannelComboBox::setChannelOfTransceiver);
    // Focus-out of the grid, which comes when the popup closes, is handled in eventFilter.
    m_table->installEventFilter(this);
}

ChannelComboBox::~ChannelComboBox()
{
    // Undone before the base destructor deletes the child grid.
    m_table->removeEventFilter(this);
}

void ChannelComboBox::buildChannelTable()
{
    // Rounds the cell count up to whole rows: with 10 columns and m_last 25, cells = 10 * (34 /
    // 10) = 30, giving 3 rows.
    const int cells = m_columns * ((m_last + m_columns - 1) / m_columns);
    const int rows = cells / m_columns;
    // clearContents deletes every item, so a pointer kept from the old grid would dangle.
    m_remembered = nullptr;
    m_table->clearContents();
    m_table->setRowCount(rows);
    m_table->setColumnCount(m_columns);
    for (int n = 1; n <= cells; ++n) {
        QTableWidgetItem *item = new QTableWidgetItem;
        if (n >= m_first && n <= m_last) {
            item->setText(QString::number(n));
            item->setData(Qt::UserRole, n);
        } else {
            // Cells outside first..last get no text and no UserRole channel, so cellOf never finds
            // them and setChannelOfTransceiver rejects them.
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        }
        // Channel n sits at row (n-1)/columns and column (n-1)%columns, so channel 12 goes to row
        // 1, column 1.
        m_table->setItem((n - 1) / m_columns, (n - 1) % m_columns, item);
    }
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectItems);
}

void ChannelComboBox::setChannelRange(int first, int last)
{
    // Accepts only 1 <= first <= last <= 1000; anything else leaves the grid and its marks as they
    // were.
    if (first <= 0 || last < first || last > 1000)
        return;
    m_first = first;
    m_last = last;
    buildChannelTable();
}

QTableWidgetItem *ChannelComboBox::cellOf(int channel) const
{
    // Matches by text with a full scan, so blank padding cells never match.
    const QString text = QString::number(channel);
    for (int r = 0; r < m_table->rowCount(); ++r)
        for (int c = 0; c < m_table->columnCount(); ++c) {
            QTableWidgetItem *item = m_table->item(r, c);
            if (item && item->text() == text)
                return item;
        }
    return nullptr;
}

void ChannelComboBox::showCell(const QTableWidgetItem *cell)
{
    // The combo model is the grid's model, so channel 12 with 10 columns shows as model column 1,
    // row 1.
    setModelColumn(cell->column());
    setCurrentIndex(cell->row());
}

void ChannelComboBox::setChannel(int channel)
{
    QTableWidgetItem *cell = cellOf(channel);
    // A channel outside the grid's range changes nothing.
    if (!cell)
        return;
    m_currentChannel = channel;
    m_remembered = cell;
    m_table->setCurrentItem(cell);
    showCell(cell);
}

void ChannelComboBox::setMarkSuggestedChannel(int channel)
{
    QTableWidgetItem *cell = cellOf(channel);
    if (!cell)
        return;
    // The mark stays until setMarkedChannels repaints the cell or buildChannelTable replaces it.
    cell->setBackground(QBrush(Qt::green, Qt::SolidPattern));
    QFont font = cell->font();
    font.setWeight(75);
    cell->setFont(font);
}

void ChannelComboBox::setMarkedChannels(const QList<int> &channels)
{
    const QPalette palette = QApplication::palette();
    for (int c = m_first; c <= m_last; ++c) {
        QTableWidgetItem *cell = cellOf(c);
        // The cell shown stays as it is.
        if (!cell || (cell->row() == currentIndex() && cell->column() == modelColumn()))
            continue;
        // Every other in-range cell loses any earlier mark: listed channels get the palette's
        // Disabled base colour, the others the Active one, and a green suggested mark is painted
        // over.
        cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        const QPalette::ColorGroup group = channels.contains(c) ? QPalette::Disabled : QPalette::Active;
        cell->setBackground(QBrush(palette.color(group, QPalette::Base), Qt::SolidPattern));
    }
}

void ChannelComboBox::updateCurrentItem(QTableWidgetItem *cur, QTableWidgetItem *prev)
{
    // Keeps the cell being left as remembered and displays the new one.
    m_remembered = prev;
    if (cur && cur != prev)
        showCell(cur);
}

bool ChannelComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_table && event->type() == QEvent::FocusOut) {
        QTableWidgetItem *choice = m_table->currentItem();
        // The popup closing puts the grid's current cell back on the channel in use, with the same
        // row and column formula as buildChannelTable, or on none while no channel has been set
        // (m_currentChannel starts at -1).
        if (m_currentChannel > 0)
            m_table->setCurrentCell((m_currentChannel - 1) / m_columns, (m_currentChannel - 1) % m_columns);
        else
            m_table->setCurrentItem(nullptr);
        // The operator's choice, not the cell shown again.
        m_remembered = choice;
    }
    return QComboBox::eventFilter(watched, event);
}

void ChannelComboBox::setChannelOfTransceiver(int)
{
    // Only a grid cell with a positive UserRole channel counts, so padding cells and a missing
    // choice do nothing.
    if (!m_remembered)
        return;
    bool ok = false;
    const int channel = m_remembered->data(Qt::UserRole).toInt(&ok);
    if (!ok || channel <= 0)
        return;
    m_currentChannel = channel;
    // With an empty id the combo only displays the choice; otherwise the owner changes the
    // channel, which may rebuild the owner's table and delete this combo, so nothing follows the
    // call.
    if (m_id.isEmpty())
        showCell(m_remembered);
    else if (m_owner)
        m_owner->change_transceiver_channel(m_id, channel);
}

void ChannelComboBox::showPopup()
{
    QComboBox::showPopup();
    // Sizes run after Qt has placed the popup; the columns first shrink to fit their numbers.
    m_table->resizeColumnsToContents();
    QFrame *frame = findChild<QFrame *>();
    if (!frame)
        return;
    int width = 0, height = 0;
    for (int c = 0; c < m_table->columnCount(); ++c)
        width += m_table->columnWidth(c);
    for (int r = 0; r < m_table->rowCount(); ++r)
        height += m_table->rowHeight(r);
    // The frame becomes exactly the grid's summed column widths and row heights plus twice both
    // line widths. It is then placed under the combo's bottom edge.
    const int border = 2 * (frame->lineWidth() + m_table->lineWidth());
    frame->resize(width + border, height + border);
    frame->move(mapToGlobal(QPoint(2 * frame->lineWidth(), this->height())));
}

SensorChannelCombo::SensorChannelCombo(IOManager *ioManager, InertialSettingsDlg *owner, const QString &sensorId)
    : QComboBox(owner), m_owner(owner), m_io(ioManager), m_id(sensorId)
{
    // The text is taken from the index because the int form of the signal is the one connected.
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { onCurrentIndexChanged(itemText(index)); });
}

void SensorChannelCombo::selectChannelQuietly(int channel)
{
    // Blocking signals keeps onCurrentIndexChanged from writing. A channel with no item gives
    // index -1, which clears the selection.
    const QSignalBlocker block(this);
    setCurrentIndex(findText(QString::number(channel)));
}

void SensorChannelCombo::onCurrentIndexChanged(const QString &text)
{
    bool ok = false;
    const int channel = text.toInt(&ok);
    // Non-numeric text, a disarmed combo or a missing IOManager sends nothing.
    if (!m_armed || !ok || !m_io)
        return;
    const QByteArray id = m_id.toLatin1();
    const auto report = [this](const char *message) {
        m_io->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary, message);
    };
    int current = 0;
    // A nonzero return means the read failed. An unchanged choice, such as picking 12 while the
    // sensor is on 12, writes nothing.
    if (m_io->getInt(&current, "inertial sensor_radio_channel %s", id.constData()) != 0) {
        report(tr("Error: Unable to get radio channel of sensor").toLatin1().constData());
        return;
    }
    if (text == QString::number(current))
        return;
    m_io->prepareNextCommand(false, 10000, true);
    // A failed write is reported, but the old entry is still handled and the owner's table still
    // rebuilt.
    if (m_io->setParameter("inertial sensor_radio_channel %s %d", id.constData(), channel) != 0)
        report(tr("Error: Unable to set radio channel of sensor").toLatin1().constData());
    if (!m_owner || m_id.isEmpty())
        return;
    QStringList usbChannels;
    m_owner->usb_transceiver_channels(usbChannels);
    // The old channel's item is removed unless a USB transceiver uses that channel. The match is
    // exact, so removing 1 never hits 12, and signals are blocked so the removal writes nothing.
    if (!usbChannels.contains(QString::number(current))) {
        const QSignalBlocker block(this);
        const int old = findText(QString::number(current), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (old >= 0)
            removeItem(old);
    }
    // Last step, because the rebuild may delete this combo.
    m_owner->update_table();
}

#include "moc_channelcombobox.cpp"
