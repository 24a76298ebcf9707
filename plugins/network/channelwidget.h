#ifndef MILVOR2_NETWORK_CHANNELWIDGET_H
#define MILVOR2_NETWORK_CHANNELWIDGET_H

// The form of one output channel, a tab page of the output settings dialog.
// Most edits reach the channel at once; the host text when editing ends or
// when the channel commits. checkInput is the dialog's check before OK.

#include <QColor>
#include <QModelIndex>
#include <QWidget>

#include <cstdint>

#include "ui_channelwidget.h"

struct BackendVersions;
class Channel;
class IOManager;
class QRegExpValidator;

// What checkInput finds wrong with a destination, before any question.
// The numbers are the check's order.
enum class DestinationProblem {
    None,
    EmptyHost,
    Localhost,
    Unresolved,          // the operator may ignore it (not for multicast)
    UnresolvedMulticast,
    NotMulticast,        // multicast outside 224.0.1.0 - 239.255.255.255
    MulticastAsHost,     // unicast inside 224.0.0.0 - 239.255.255.255
};
// address: the resolved destination (0 unresolved); the host text decides
// only the first two problems. thisComputer: the host is the address at which
// the controller reaches this computer, chosen with "this computer" rather
// than typed, so a loopback address is what it should be.
DestinationProblem destinationProblem(const QString &hostText, uint32_t address, bool multicast,
                                      bool thisComputer = false);

class ChannelWidget : public QWidget
{
    Q_OBJECT

public:
    ChannelWidget(IOManager *connection, Channel *channel, const BackendVersions *versions, QWidget *parent = nullptr);

    Channel *channel() const { return m_channel; }
    bool isActiveChecked() const { return ui.checkBox_active_channel->isChecked(); }
    bool checkInput();

signals:
    void changeChannelTabTitleFontColor(int index, QColor colour);
    void checkBox_active_channel_toggled();

public slots:
    void updateFromChannel();
    void flushChangesToChannel();
    void tableViewItemDoubleClicked(const QModelIndex &index);
    void on_checkBox_multicast_toggled(bool on);
    void on_checkBox_my_ip_toggled(bool on);
    void on_checkBox_active_channel_toggled(bool on);
    void on_lineEdit_host_editingFinished();

private:
    // The ranges the operator may type in; a controller value outside them
    // widens the range so the form shows it unchanged.
    static constexpr int OperatorPortMinimum = 1024;
    static constexpr int OperatorDivisorMaximum = 10;

    void setControlsEnabled(bool on);
    void updateTabColour();

    Ui::ChannelWidget ui;
    IOManager *m_connection;
    const BackendVersions *m_versions;
    Channel *m_channel;
    QRegExpValidator *m_hostValidator;
    QRegExpValidator *m_multicastValidator;
    bool m_myIpHandlerOn = true;
};

#endif
