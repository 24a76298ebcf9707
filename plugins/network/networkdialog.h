#ifndef MILVOR2_NETWORK_NETWORKDIALOG_H
#define MILVOR2_NETWORK_NETWORKDIALOG_H

// The output settings dialog: five channel tabs over routers, the router
// switch, and the forwarding of the data lines to the routers while routing
// is on.
//
// receiveData runs in the connection's data thread; everything else in the
// GUI thread. The router vector never changes after construction.

#include "messagereceiver.h"
#include "requester.h"

#include <QByteArray>
#include <QColor>
#include <QDialog>
#include <QIcon>
#include <QList>
#include <QSet>
#include <QTabWidget>
#include <QVector>

#include <atomic>

#include "channel.h"
#include "ui_networkdialog.h"

struct BackendVersions;
class ChannelAsRouter;
class ChannelWidget;
class IOManager;
class QKeyEvent;

class NetworkDialogTabWidget : public QTabWidget
{
    Q_OBJECT

public:
    using QTabWidget::QTabWidget;

public slots:
    void changeTabTitleFontColor(int index, QColor colour);
};

class NetworkDialog : public QDialog, public Requester, public MessageReceiver
{
    Q_OBJECT

public:
    enum { ChannelCount = 5 };

    NetworkDialog(QWidget *parentWindow, IOManager *connection, const BackendVersions *versions);
    // Leaves the bus and the data subscriptions (whether or not shutdown ran)
    // and waits until no delivery runs and every router's worker has ended.
    ~NetworkDialog() override;

    void shutdown();

    int receiveData(const char *lineKind, const char *line) override;
    void measurementStarted() override;
    void measurementStopped() override {}
    int receiveMessage(int type, const char *sender, const char *text) override;

    ChannelAsRouter *router(int index) const { return m_routers.at(index); }
    ChannelWidget *channelWidget(int index) const { return m_widgets.at(index); }
    NetworkDialogTabWidget *tabWidget() const { return m_tabWidget; }
    bool isRouting() const { return m_routerActive.load(); }

signals:
    void deferedRouterActiveToggled(bool on);

public slots:
    int update_and_exec();
    void onCheckBox_active_channel_toggled();
    void keyPressEvent(QKeyEvent *event) override;
    void on_checkBox_actAsRouter_toggled(bool on);
    void accept() override;

private:
    bool isConfigLocked();
    void loadRouterState();
    void loadChannels();
    void updateSubscriptions();
    void post(const QString &text);
    bool protocolAtLeast(int major, int minor) const;
    void leaveConnection();

    Ui::NetworkDialog ui;
    IOManager *m_connection;
    const BackendVersions *m_versions;
    QWidget *m_parentWindow;
    NetworkDialogTabWidget *m_tabWidget;
    QVector<ChannelAsRouter *> m_routers;
    QVector<ChannelWidget *> m_widgets;
    QList<OutputTypeEntry> m_outputTypes;
    bool m_locked = false;
    QIcon m_lockIcon;
    bool m_routerToggled = false;
    std::atomic<bool> m_routerActive{false};
    std::atomic<int> m_deliveriesInProgress{0};
    // Every kind ever subscribed and still subscribed: the destructor
    // unsubscribes them.
    QSet<QByteArray> m_subscribed;
    bool m_registered = false;
};

#endif
