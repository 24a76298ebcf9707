#ifndef MILVOR2_RECORDING_H
#define MILVOR2_RECORDING_H

// Recording doubles of the callback interfaces, safe to call from any thread.

#include "messageboxprovider.h"
#include "messagereceiver.h"
#include "requester.h"

#include <QByteArray>
#include <QList>
#include <mutex>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class RecordingReceiver : public MessageReceiver
{
public:
    struct Message
    {
        int type;
        QByteArray sender;
        QByteArray text;
    };
    int receiveMessage(int type, const char *sender, const char *text) override;
    QList<Message> messages() const;
    QStringList texts() const;
    void clear();
    // Runs inside receiveMessage (after recording), in the sender's thread.
    std::function<void(const Message &)> onMessage;

private:
    mutable std::mutex m_mutex;
    QList<Message> m_messages;
};

class RecordingBoxProvider : public MessageBoxProvider
{
public:
    struct Box
    {
        int severity;
        QString title;
        QString text;
    };
    void openMessageBox(int severity, QString title, QString text) override;
    QList<Box> boxes() const;
    void clear();

    // By default every box counts as closed at once. With stayOpen, boxes
    // stay open (the operator has not answered) until closeBoxes().
    void setBoxesStayOpen(bool stayOpen);
    void closeBoxes();
    bool isMessageBoxOpen() const override;

private:
    mutable std::mutex m_mutex;
    QList<Box> m_boxes;
    bool m_stayOpen = false;
    int m_open = 0;
};

class RecordingRequester : public Requester
{
public:
    struct Line
    {
        QByteArray kind;
        QByteArray line;
        bool inGuiThread;
    };
    int receiveData(const char *lineKind, const char *line) override;
    void measurementStarted() override;
    void measurementStopped() override;

    QList<Line> lines() const;
    QStringList lineTexts() const;
    void clear();
    int started() const { return m_started; }
    int stopped() const { return m_stopped; }
    // Runs inside measurementStarted/Stopped (GUI thread).
    std::function<void()> onStarted;
    std::function<void()> onStopped;

private:
    mutable std::mutex m_mutex;
    QList<Line> m_lines;
    std::atomic<int> m_started{0};
    std::atomic<int> m_stopped{0};
};

#endif
