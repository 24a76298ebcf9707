#include "channelcombobox.h"

#include "inertialsettingsdlg.h"

ChannelComboBox::ChannelComboBox(InertialSettingsDlg *owner, const QString &transceiverId)
    : QComboBox(owner), m_owner(owner), m_id(transceiverId)
{
    connect(this, QOverload<int>::of(&QComboBox::activated), this, &ChannelComboBox::onActivated);
}

void ChannelComboBox::setChannelRange(int first, int last)
{
    if (first <= 0 || last < first || last - first > 1000)
        return;
    const QSignalBlocker block(this);
    clear();
    for (int c = first; c <= last; ++c)
        addItem(QString::number(c), c);
    setCurrentIndex(findData(m_channel));
}

void ChannelComboBox::setChannel(int channel)
{
    m_channel = channel;
    const QSignalBlocker block(this);
    setCurrentIndex(findData(channel));
}

void ChannelComboBox::setMarkSuggestedChannel(int channel)
{
    m_suggested = channel;
}

void ChannelComboBox::setMarkedChannels(const QList<int> &channels)
{
    m_marked = channels;
}

void ChannelComboBox::onActivated(int index)
{
    bool ok = false;
    const int channel = itemData(index).toInt(&ok);
    if (ok && m_owner && !m_id.isEmpty())
        m_owner->change_transceiver_channel(m_id, channel);
}

SensorChannelCombo::SensorChannelCombo(IOManager *ioManager, InertialSettingsDlg *owner, const QString &sensorId)
    : QComboBox(owner), m_io(ioManager), m_owner(owner), m_id(sensorId)
{
}

void SensorChannelCombo::selectChannelQuietly(int channel)
{
    const QSignalBlocker block(this);
    setCurrentIndex(findText(QString::number(channel)));
}
