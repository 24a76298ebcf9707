/*
 * Collects controller messages and bus texts into a capped, time-stamped view and appends each
 * line to a daily log file, optionally mirrored to a second folder. A poll timer runs get_msg,
 * faster while the widget is visible. Bus messages arrive through receiveMessage and are queued to
 * the GUI thread when they come from another thread. Every path ends in addEvent, which stamps,
 * shows and writes the line. A daily timer, also run once at construction, deletes logs older than
 * ten days.
 */
#include "eventdisplay.h"

#include "eventloghost.h"
#include "iomanager.h"

#include <cstring>

#include <QContextMenuEvent>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QScrollBar>
#include <QTextStream>
#include <QThread>
#include <QVBoxLayout>

#include <memory>

namespace {
const char FilePrefix[] = "events-";
const char FileSuffix[] = ".log";
const int PollShownMs = 100;
const int PollHiddenMs = 1000;
// One day in milliseconds.
const int CleanupMs = 86400000;
const int KeptDays = 10;
}

TextBrowser::TextBrowser(QWidget *parent) : QTextEdit(parent)
{
    setReadOnly(true);
    // Beyond 200 blocks the oldest are dropped, so the view's memory stays bounded.
    document()->setMaximumBlockCount(200);
    m_clear = new QAction(tr("Clear"), this);
    connect(m_clear, &QAction::triggered, this, &QTextEdit::clear);
}

void TextBrowser::contextMenuEvent(QContextMenuEvent *event)
{
    // The standard menu is freed on return, while the Clear action belongs to the browser and is
    // reused for every menu.
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    menu->addSeparator();
    m_clear->setEnabled(!document()->isEmpty());
    menu->addAction(m_clear);
    menu->exec(event->globalPos());
}

EventDisplay::EventDisplay(IOManager *io, const QString &logFolder, const QString &secondLogFolder,
                           const QString &controllerHost, QWidget *parent)
    : QWidget(parent), m_io(io), m_logFolder(logFolder), m_secondLogFolder(secondLogFolder),
      m_host(controllerHost)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_browser = new TextBrowser(this);
    layout->addWidget(m_browser);
    setWhatsThis(tr("This windows shows all Controller warnings and error messages."));

    // A first poll runs right away; the timer then uses the hidden interval until showEvent
    // switches it.
    get_msg();
    connect(&m_pollTimer, &QTimer::timeout, this, &EventDisplay::get_msg);
    m_pollTimer.start(PollHiddenMs);
    onDeleteOldLogFiles();
    connect(&m_cleanupTimer, &QTimer::timeout, this, &EventDisplay::onDeleteOldLogFiles);
    m_cleanupTimer.start(CleanupMs);
}

int EventDisplay::receiveMessage(int, const char *sender, const char *text)
{
    const QString event = QStringLiteral("(%1) %2").arg(QString::fromLatin1(sender), QString::fromLatin1(text));
    // The bus delivers in the sender's thread; widgets live in the GUI thread.
    if (QThread::currentThread() == thread())
        addEvent(event);
    else
        QMetaObject::invokeMethod(this, "addEvent", Qt::QueuedConnection, Q_ARG(QString, event));
    return 0;
}

void EventDisplay::stopPolling()
{
    m_pollTimer.stop();
}

void EventDisplay::get_msg()
{
    // A call that finds the lock held, including a re-entrant call on the same thread, returns at
    // once instead of waiting.
    if (!m_pollLock.tryLock())
        return;
    // At most MaxMessagesPerPoll replies are fetched per tick, and none while the IO manager
    // reports itself busy.
    for (int i = 0; i < MaxMessagesPerPoll && !m_io->isBusy(); ++i) {
        char reply[IOManager::TextSize];
        m_io->prepareNextCommand(false, -1, true);
        if (m_io->sendCommand(reply, "milvor2 getmsg") < 0)
            break;
        // The ok reply means no message is waiting, and any reply starting with the err prefix
        // ends the poll too.
        if (strcmp(reply, "milvor2 ok") == 0 || strncmp(reply, "milvor2 err", 11) == 0)
            break;
        // The message text starts after the 11-character reply prefix; shorter replies give an
        // empty text, which addEvent drops.
        addEvent(QString::fromLatin1(strlen(reply) > 11 ? reply + 11 : ""));
    }
    m_pollLock.unlock();
}

void EventDisplay::addEvent(const QString &text)
{
    if (text.isEmpty())
        return;
    const QDateTime now = QDateTime::currentDateTime();
    // Each line is the local date and time joined by 'T', then ": " and the text.
    const QString line = now.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('T')
                         + now.toString(QStringLiteral("hh:mm:ss")) + QStringLiteral(": ") + text;
    m_browser->append(line);
    writeEventLog(m_logFolder, line);
    if (!m_secondLogFolder.isEmpty())
        writeEventLog(m_secondLogFolder, line);
    m_browser->verticalScrollBar()->setValue(m_browser->verticalScrollBar()->maximum());
}

QString EventDisplay::logFilePath(const QString &folder, const QDate &date) const
{
    // The ISO date sits right after the prefix, at the fixed offset that deleteOldEventLogs
    // compares.
    return folder + QLatin1Char('/') + QLatin1String(FilePrefix) + date.toString(QStringLiteral("yyyy-MM-dd"))
           + QLatin1Char('_') + eventLogHostText(m_host) + QLatin1String(FileSuffix);
}

void EventDisplay::writeEventLog(const QString &folder, const QString &line)
{
    // The file is opened per line, so a new day's file begins on its own at midnight. When the
    // folder or file cannot be opened, the line is shown but not written.
    if (!QDir().mkpath(folder))
        return;
    QFile file(logFilePath(folder, QDate::currentDate()));
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return;
    QTextStream(&file) << line << '\n';
}

void EventDisplay::onDeleteOldLogFiles()
{
    const QDate today = QDate::currentDate();
    deleteOldEventLogs(m_logFolder, today);
    if (!m_secondLogFolder.isEmpty())
        deleteOldEventLogs(m_secondLogFolder, today);
}

void EventDisplay::deleteOldEventLogs(const QString &folder, const QDate &today)
{
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return;
    // ISO dates sort correctly as strings: a file dated exactly ten days back is kept, and one
    // eleven days back is removed.
    const QString cutoff = today.addDays(-KeptDays).toString(QStringLiteral("yyyy-MM-dd"));
    const int prefix = int(strlen(FilePrefix));
    const QStringList files = dir.entryList({QStringLiteral("events-*.log")}, QDir::Files);
    for (const QString &name : files) {
        if (name.mid(prefix, 10) < cutoff)
            dir.remove(name);
    }
}

bool EventDisplay::isFolderWritable(const QString &folder)
{
    if (!QDir().mkpath(folder))
        return false;
    // An old probe is removed first. The result is true only when the folder exists, three bytes
    // were written and the probe could be removed again.
    const QString probe = folder + QStringLiteral("/dummy82362.txt");
    if (QFile::exists(probe) && !QFile::remove(probe))
        return false;
    QFile file(probe);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const bool written = file.write("123") == 3;
    file.close();
    return QFile::remove(probe) && written;
}

void EventDisplay::showEvent(QShowEvent *event)
{
    // Visible: poll every 100 ms; hidden: every second.
    m_pollTimer.setInterval(PollShownMs);
    QWidget::showEvent(event);
}

void EventDisplay::hideEvent(QHideEvent *event)
{
    m_pollTimer.setInterval(PollHiddenMs);
    QWidget::hideEvent(event);
}

#include "moc_eventdisplay.cpp"
