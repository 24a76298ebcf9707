#ifndef MILVOR2_EVENTDISPLAY_H
#define MILVOR2_EVENTDISPLAY_H

#include "messagereceiver.h"

#include <QAction>
#include <QMutex>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

class IOManager;

// A read-only view that keeps the newest 200 lines and offers "Clear".
class TextBrowser : public QTextEdit
{
    Q_OBJECT
public:
    explicit TextBrowser(QWidget *parent = nullptr);
    QAction *clearAction() const { return m_clear; }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QAction *m_clear;
};

// The controller's messages and every text sent to "standard" on the bus,
// with time stamps, shown and appended to daily event logs.
class EventDisplay : public QWidget, public MessageReceiver
{
    Q_OBJECT
public:
    EventDisplay(IOManager *io, const QString &logFolder, const QString &secondLogFolder,
                 const QString &controllerHost, QWidget *parent = nullptr);

    int receiveMessage(int type, const char *sender, const char *text) override;

    // Ends the polling of the controller's messages (shutdown); bus
    // messages are still shown and the daily cleanup goes on.
    void stopPolling();
    TextBrowser *browser() const { return m_browser; }
    QString logFilePath(const QString &folder, const QDate &date) const;

    // The second log folder is used only when it can be written.
    static bool isFolderWritable(const QString &folder);
    static void deleteOldEventLogs(const QString &folder, const QDate &today);
    // Bound on the messages fetched by one poll, so an endlessly erring
    // controller cannot hold the GUI thread.
    enum { MaxMessagesPerPoll = 100 };

public slots:
    void get_msg();
    void onDeleteOldLogFiles();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    void addEvent(const QString &text);

private:
    void writeEventLog(const QString &folder, const QString &line);

    IOManager *m_io;
    TextBrowser *m_browser;
    QTimer m_pollTimer;
    QTimer m_cleanupTimer;
    QMutex m_pollLock;
    QString m_logFolder;
    QString m_secondLogFolder;
    QString m_host;
};

#endif
