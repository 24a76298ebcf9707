#ifndef MILVOR2_CHANNELCOMBOBOX_H
#define MILVOR2_CHANNELCOMBOBOX_H

// The radio channel cells of the Settings table: a transceiver's channel
// (ChannelComboBox) and a radio sensor's channel (SensorChannelCombo).
// Filling either from the controller selects without signals; only the
// operator's choice reaches the dialog.

#include <QComboBox>
#include <QList>
#include <QString>

class InertialSettingsDlg;
class IOManager;

class ChannelComboBox : public QComboBox
{
    Q_OBJECT
public:
    ChannelComboBox(InertialSettingsDlg *owner, const QString &transceiverId);

    QString transceiverId() const { return m_id; }
    // The channels the transceiver offers, first..last; an empty or
    // reversed range keeps the channels shown so far.
    void setChannelRange(int first, int last);
    void setChannel(int channel);
    int channel() const { return m_channel; }
    void setMarkSuggestedChannel(int channel);
    int suggestedChannel() const { return m_suggested; }
    void setMarkedChannels(const QList<int> &channels);
    QList<int> markedChannels() const { return m_marked; }

private:
    void onActivated(int index);

    InertialSettingsDlg *m_owner;
    QString m_id;
    int m_channel = 0;
    int m_suggested = 0;
    QList<int> m_marked;
};

class SensorChannelCombo : public QComboBox
{
    Q_OBJECT
public:
    SensorChannelCombo(IOManager *ioManager, InertialSettingsDlg *owner, const QString &sensorId);

    QString sensorId() const { return m_id; }
    // Writes follow the operator's choice only while armed.
    void setArmed(bool armed) { m_armed = armed; }
    bool isArmed() const { return m_armed; }
    // Selects the item of this channel (none when there is none) without
    // signals.
    void selectChannelQuietly(int channel);

private:
    IOManager *m_io;
    InertialSettingsDlg *m_owner;
    QString m_id;
    bool m_armed = false;
};

#endif
