#ifndef MILVOR2_CHANNELCOMBOBOX_H
#define MILVOR2_CHANNELCOMBOBOX_H

// The radio channel cells of the Settings table.
//
// ChannelComboBox chooses a transceiver's channel from a grid popup of
// channel numbers, with the suggested channel in bold green and channels a
// scan found busy greyed. It keeps showing the channel in use until its
// owner has changed it; with an empty transceiver id it is a plain chooser
// that never calls the owner.
//
// SensorChannelCombo chooses one radio sensor's channel and writes it at
// once, but only while armed: filling it from the controller sends nothing.
//
// Either may be deleted (deferred) by the table rebuild its own choice
// starts.

#include <QComboBox>
#include <QList>
#include <QPointer>
#include <QString>

class InertialSettingsDlg;
class IOManager;
class QTableWidget;
class QTableWidgetItem;

class ChannelComboBox : public QComboBox
{
    Q_OBJECT
public:
    ChannelComboBox(InertialSettingsDlg *owner, const QString &transceiverId);
    ~ChannelComboBox() override;

    QString transceiverId() const { return m_id; }
    // Ignored unless first > 0 and last >= first; rebuilds the grid (and
    // drops every mark).
    void setChannelRange(int first, int last);
    int currentChannel() const { return m_currentChannel; }
    QTableWidget *channelTable() const { return m_table; }
    // The cell a choice applies, or null.
    QTableWidgetItem *rememberedCell() const { return m_remembered; }
    // The cell of channel n in the grid, or null.
    QTableWidgetItem *cellOf(int channel) const;

public slots:
    void setChannel(int channel);
    void setMarkSuggestedChannel(int channel);
    void setMarkedChannels(const QList<int> &channels);
    void updateCurrentItem(QTableWidgetItem *cur, QTableWidgetItem *prev);
    void setChannelOfTransceiver(int);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showPopup() override;

private:
    void buildChannelTable();
    void showCell(const QTableWidgetItem *cell);

    QTableWidget *m_table;
    QTableWidgetItem *m_remembered = nullptr;
    int m_columns = 10;
    int m_first = 2;
    int m_last = 25;
    QString m_id;
    QPointer<InertialSettingsDlg> m_owner;
    int m_currentChannel = -1;
};

class SensorChannelCombo : public QComboBox
{
    Q_OBJECT
public:
    SensorChannelCombo(IOManager *ioManager, InertialSettingsDlg *owner, const QString &sensorId);

    QString sensorId() const { return m_id; }
    void setArmed(bool armed) { m_armed = armed; }
    bool isArmed() const { return m_armed; }
    // Selects the item of this channel (none when there is none) without
    // signals.
    void selectChannelQuietly(int channel);

public slots:
    void onCurrentIndexChanged(const QString &text);

private:
    QPointer<InertialSettingsDlg> m_owner;
    IOManager *m_io;
    QString m_id;
    bool m_armed = false;
};

#endif
