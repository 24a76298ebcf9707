/*
 * Each recorder appends under its own mutex, and each reader returns a copy taken under it, so a
 * test can read while other threads report.
 */
#include "recording.h"

#include <QCoreApplication>
#include <QThread>

int RecordingReceiver::receiveMessage(int type, const char *sender, const char *text)
{
    // A null sender or text is stored as an empty array rather than dereferenced.
    Message m{type, QByteArray(sender ? sender : ""), QByteArray(text ? text : "")};
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_messages.append(m);
    }
    // The lock is released before the hook runs, so it may call messages() or clear() without
    // deadlocking on the non-recursive mutex.
    if (onMessage)
        onMessage(m);
    return 0;
}

QList<RecordingReceiver::Message> RecordingReceiver::messages() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_messages;
}

QStringList RecordingReceiver::texts() const
{
    QStringList out;
    // Works on a copy from messages(), reading each text as Latin-1.
    for (const Message &m : messages())
        out << QString::fromLatin1(m.text);
    return out;
}

void RecordingReceiver::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_messages.clear();
}

void RecordingBoxProvider::openMessageBox(int severity, QString title, QString text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_boxes.append(Box{severity, title, text});
    // Without stayOpen, boxes are recorded but never counted as open, so isMessageBoxOpen stays
    // false.
    if (m_stayOpen)
        ++m_open;
}

void RecordingBoxProvider::setBoxesStayOpen(bool stayOpen)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stayOpen = stayOpen;
}

void RecordingBoxProvider::closeBoxes()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Closes all boxes at once, whatever their count; the recorded list stays.
    m_open = 0;
}

bool RecordingBoxProvider::isMessageBoxOpen() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_open > 0;
}

QList<RecordingBoxProvider::Box> RecordingBoxProvider::boxes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_boxes;
}

void RecordingBoxProvider::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only the record is cleared; boxes still open stay counted.
    m_boxes.clear();
}

int RecordingRequester::receiveData(const char *lineKind, const char *line)
{
    // Decided before locking: true only when an application exists and the call comes from its
    // thread.
    const bool gui = QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.append(Line{QByteArray(lineKind), QByteArray(line), gui});
    return 0;
}

void RecordingRequester::measurementStarted()
{
    // The counters are atomic rather than under the mutex, and the hook runs after counting.
    ++m_started;
    if (onStarted)
        onStarted();
}

void RecordingRequester::measurementStopped()
{
    ++m_stopped;
    if (onStopped)
        onStopped();
}

QList<RecordingRequester::Line> RecordingRequester::lines() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

QStringList RecordingRequester::lineTexts() const
{
    QStringList out;
    for (const Line &l : lines())
        out << QString::fromLatin1(l.line);
    return out;
}

void RecordingRequester::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.clear();
}
