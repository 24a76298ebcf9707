/*
 * Runs text commands to the controller behind a gate of six permits, which lets one command
 * through at a time. It formats get and set queries, matches each reply against the expected
 * prefix and parses the values. A caller may prepare the next command (asynchronous, timeout,
 * quiet) with prepareNextCommand. The gate then keeps one permit back until that command ends,
 * either in executeCommand or, for a pending reply, in waitAsyncReply, which returns all six.
 * Error replies open one message box at a time; when a box is already open, they go to the
 * "standard" receivers instead. Named message receivers and measurement listeners are called from
 * copies, so they may change their lists meanwhile.
 */
#include "iomanager.h"

#include "messageboxprovider.h"
#include "messagereceiver.h"
#include "requester.h"
#include "sockio.h"
#include "textprefix.h"

#include <QCoreApplication>
#include <QThread>

#include <cerrno>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <vector>

namespace {

// Every get and set command starts with one of these heads; OkReply is the whole reply a set needs
// to succeed.
const char GetHead[] = "milvor2 get ";
const char SetHead[] = "milvor2 set ";
const char OkReply[] = "milvor2 ok";
// The longest text a TextSize buffer holds together with its terminator.
const int MaxText = IOManager::TextSize - 1;

void copyText(char *destination, const char *source)
{
    // strncpy writes no terminator when the source is MaxText characters or longer, so one is set
    // here; longer text is cut.
    std::strncpy(destination, source, MaxText);
    destination[MaxText] = '\0';
}

// head and text (of the given length, already checked to fit), and a
// trailing blank if asked for.
void joinText(char *destination, const char *head, const char *text, int length, bool blank)
{
    const size_t headLength = std::strlen(head);
    std::memcpy(destination, head, headLength);
    std::memcpy(destination + headLength, text, size_t(length));
    char *end = destination + headLength + length;
    if (blank)
        *end++ = ' ';
    *end = '\0';
}

// A word as an offset and length into the tokenized text, not a copy.
struct Word
{
    int start;
    int length;
};

// Splits a command or reply into words. A quoted word runs to its closing
// quote and keeps the quotes; the character after it starts the next word,
// so the blank that normally follows yields an empty word. Every other word
// ends at the next blank, which is consumed; two blanks give an empty word.
std::vector<Word> tokenizeCommand(const char *text)
{
    std::vector<Word> words;
    const int length = int(std::strlen(text));
    int p = 0;
    while (p < length) {
        const char c = text[p];
        // Tracing "a 'b c' d" gives a, then 'b c', then an empty word for the blank after the
        // quote, then d. An unclosed quote runs to the end of the text.
        if (c == '\'' || c == '"') {
            const char *close = std::strchr(text + p + 1, c);
            const int end = close ? int(close - text) + 1 : length;
            words.push_back(Word{p, end - p});
            p = end;
        } else {
            const char *blank = std::strchr(text + p, ' ');
            const int end = blank ? int(blank - text) : length;
            words.push_back(Word{p, end - p});
            p = blank ? end + 1 : length;
        }
    }
    return words;
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A word in single quotes stands for every word that begins with its text.
bool quotedMatches(const char *quoted, int quotedLength, const char *other, int otherLength)
{
    // Example: "'cam'" matches "camera", since its inner text is a prefix of the other word. A
    // word without quotes at both ends never matches this way.
    if (quotedLength < 2 || quoted[0] != '\'' || quoted[quotedLength - 1] != '\'')
        return false;
    const int inner = quotedLength - 2;
    return inner <= otherLength && std::strncmp(quoted + 1, other, inner) == 0;
}

// Numbered names compare by number: "c1" is "c01", "b005" is "b5".
bool numberedMatches(const char *a, int aLength, const char *b, int bLength)
{
    int i = 0;
    int j = 0;
    // Letters are compared in step, and both words must run out of letters at the same point, so
    // "c1" never matches "cd1".
    while (i < aLength && j < bLength && isLetter(a[i]) && a[i] == b[j]) {
        ++i;
        ++j;
    }
    if ((i < aLength && isLetter(a[i])) || (j < bLength && isLetter(b[j])))
        return false;
    // Leading zeros are skipped on both sides, then the same digits must remain: "b005" and "b5"
    // are both left with "5".
    while (i < aLength && a[i] == '0')
        ++i;
    while (j < bLength && b[j] == '0')
        ++j;
    if (aLength - i != bLength - j)
        return false;
    for (; i < aLength; ++i, ++j) {
        if (!isDigit(a[i]) || a[i] != b[j])
            return false;
    }
    return true;
}

bool wordsMatch(const char *a, int aLength, const char *b, int bLength)
{
    // Exact text is tried first, then a quoted prefix on either side, then numbered names.
    if (aLength == bLength && std::strncmp(a, b, aLength) == 0)
        return true;
    if (quotedMatches(a, aLength, b, bLength) || quotedMatches(b, bLength, a, aLength))
        return true;
    return numberedMatches(a, aLength, b, bLength);
}

QList<QByteArray> splitAtBlanks(const char *text)
{
    QList<QByteArray> parts;
    // A run of blanks gives empty parts, which are dropped, so "1  2" yields two values.
    for (const QByteArray &part : QByteArray(text).split(' ')) {
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts;
}

bool toInt(const char *text, int *value)
{
    // strtol would skip leading white space, so the first character must already be a digit or
    // sign. The whole text must also be consumed, so "12x" fails.
    if (!isDigit(text[0]) && text[0] != '-' && text[0] != '+')
        return false;
    errno = 0;
    char *end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // The long result is also checked against int's range, for platforms where long is wider.
    if (end == text || *end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX)
        return false;
    *value = int(v);
    return true;
}

// Replies always use '.', whatever locale the process runs in.
bool toDouble(const char *text, double *value)
{
    // Created on first use and kept for the life of the process.
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
    if (text[0] == '\0' || text[0] == ' ' || text[0] == '\t' || text[0] == '\n' || text[0] == '\r'
        || text[0] == '\f' || text[0] == '\v')
        return false;
    errno = 0;
    char *end = nullptr;
    const double v = strtod_l(text, &end, cLocale);
    if (end == text || *end != '\0')
        return false;
    // An overflow to infinity is refused. An underflow also sets ERANGE but returns a finite
    // value, and it is accepted.
    if (errno == ERANGE && std::isinf(v))
        return false;
    *value = v;
    return true;
}

bool toBool(const char *text, bool *value)
{
    // Only the exact words yes and no convert; "Yes" or "1" fail.
    if (std::strcmp(text, "yes") == 0) {
        *value = true;
        return true;
    }
    if (std::strcmp(text, "no") == 0) {
        *value = false;
        return true;
    }
    return false;
}

template<typename T>
int parseValues(const char *text, T *values, int count, bool (*convert)(const char *, T *))
{
    // Missing arguments give -31, a word that does not convert gives -34, and a word count other
    // than count gives -33. Words are converted before the count is checked, so "1 2 3" with count
    // 2 writes both values and still returns -33.
    if (!text || !values || count < 1)
        return -31;
    const QList<QByteArray> parts = splitAtBlanks(text);
    const int n = qMin(parts.size(), count);
    for (int i = 0; i < n; ++i) {
        if (!convert(parts.at(i).constData(), &values[i]))
            return -34;
    }
    return parts.size() != count ? -33 : 0;
}

} // namespace

// All text buffers start empty; the bus mutex guards the receiver lists.
IOManager::IOManager(MessageBoxProvider *provider)
    : m_provider(provider)
{
    m_reply[0] = '\0';
    m_value[0] = '\0';
    m_prefix[0] = '\0';
    m_lastCommand[0] = '\0';
    sockioMutexCreate(&m_busLock);
}

IOManager::~IOManager()
{
    {
        // Wakes every thread blocked in takePermits before the lists and the bus mutex go away.
        QMutexLocker lock(&m_gateMutex);
        m_gateCondition.wakeAll();
    }
    m_receivers.clear();
    m_requesters.clear();
    sockioMutexDestroy(m_busLock);
    m_busLock = nullptr;
}

// --- command gate -----------------------------------------------------------

bool IOManager::acquirePermits(int count)
{
    return takePermits(count, nullptr, "command");
}

// head null: what names an operation; else head and what are the command.
bool IOManager::takePermits(int count, const char *head, const char *what)
{
    // The gate holds six permits in all. A command takes five, so only one runs at a time.
    // Preparing takes all six and keeps one, so a second preparation waits until the prepared
    // command ends.
    const Qt::HANDLE self = QThread::currentThreadId();
    QMutexLocker lock(&m_gateMutex);
    while (m_permits < count) {
        // A thread that would have to wait while it already holds permits is refused with a
        // warning instead of blocking.
        if (m_holders.value(self) > 0) {
            lock.unlock();
            if (head)
                qWarning("IOManager: \"%s%s\" refused: this thread already holds the command gate", head, what);
            else
                qWarning("IOManager: %s refused: this thread already holds the command gate", what);
            return false;
        }
        m_gateCondition.wait(&m_gateMutex);
    }
    m_permits -= count;
    // The count kept per thread is what lets the check above recognise a holder.
    m_holders[self] += count;
    return true;
}

void IOManager::releasePermits(int count)
{
    const Qt::HANDLE self = QThread::currentThreadId();
    QMutexLocker lock(&m_gateMutex);
    // Never more than all: a listener that left a command pending must not
    // open the gate to two commands at once.
    m_permits = qMin(6, m_permits + count);
    // The holder entry is erased once its count reaches zero, so this thread may wait again later.
    auto it = m_holders.find(self);
    if (it != m_holders.end()) {
        *it -= count;
        if (*it <= 0)
            m_holders.erase(it);
    }
    m_gateCondition.wakeAll();
}

bool IOManager::isBusy()
{
    QMutexLocker lock(&m_gateMutex);
    // Busy while a prepared command is asynchronous or any permit is out.
    return m_options.asynchronous || m_permits < 6;
}

int IOManager::prepareNextCommand(bool asynchronous, int timeoutMs, bool quiet)
{
    return prepare(asynchronous, timeoutMs, quiet, nullptr, "prepareNextCommand");
}

int IOManager::prepare(bool asynchronous, int timeoutMs, bool quiet, const char *head, const char *what)
{
    // Taking all six waits for any command in progress, so the options never change under it.
    if (!takePermits(6, head, what))
        return -1;
    m_options.quiet = quiet;
    m_options.asynchronous = asynchronous;
    m_options.prepared = true;
    // A negative timeout keeps the current one. Either way it is then raised to the default: with
    // a default of 3,000,000 µs and 1000 ms asked, 3000 ms is used.
    if (timeoutMs >= 0)
        m_options.timeoutMs = timeoutMs;
    const int defaultMs = defaultTimeoutUs() / 1000;
    if (defaultMs > m_options.timeoutMs)
        m_options.timeoutMs = defaultMs;
    // Five permits go back; one stays held until endPreparedCommand or waitAsyncReply, which marks
    // the options as belonging to the next command.
    releasePermits(5);
    return 0;
}

void IOManager::endPreparedCommand()
{
    m_options = CommandOptions();
    // Returns the one permit that prepare kept.
    releasePermits(1);
}

// A command refused at the gate leaves everything as it was: the
// preparation and the permits held belong to the command already there.
int IOManager::refuseCommand(char *reply)
{
    if (reply)
        reply[0] = '\0';
    return -1;
}

// A command that cannot be sent still ends its preparation, so that the
// options do not leak into the next command.
int IOManager::abandonCommand(char *reply)
{
    if (reply)
        reply[0] = '\0';
    if (m_options.prepared)
        endPreparedCommand();
    // Returns the five permits taken for the command. Callers take them before they check the
    // length, so this release always balances.
    releasePermits(5);
    return -1;
}

// --- command core -------------------------------------------------------------

int IOManager::executeCommand(char *reply, const char *command)
{
    // Polling these is routine; their error replies are not the operator's concern.
    const bool showError = !startsWith(command, "milvor2 get status err")
        && !startsWith(command, "milvor2 set camera update");
    // Kept together with the command text, so that waitAsyncReply can still show the error box for
    // a reply that arrives later.
    m_showError = showError;
    copyText(m_lastCommand, command);
    reply[0] = '\0';

    const int result = transact(reply, command);
    // Pending: the preparation and the permits stay in place, and the reply pointer is kept for
    // waitAsyncReply to finish the command.
    if (result == 1) {
        m_pendingReply = reply;
        return 1;
    }

    // A quiet preparation or a missing provider suppresses the box.
    if (result == 0 && showError && startsWith(reply, "milvor2 err") && !m_options.quiet && m_provider)
        showErrorBox(command, reply);

    if (m_options.prepared)
        endPreparedCommand();
    return result;
}

int IOManager::sendCommand(char *reply, const char *format, ...)
{
    // Formatted before the gate is entered, so that the start command is
    // recognised whether it comes as the format or as a "%s" argument.
    char command[TextSize];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(command, sizeof command, format, args);
    va_end(args);

    // Checked on the formatted text, so an over-long or failed format never gets the start
    // handling.
    if (length >= 0 && length <= MaxText && std::strcmp(command, "milvor2 tracking start") == 0) {
        // Starting can take the controller a while; whatever the caller
        // prepared is replaced (a pending command's options are not the
        // caller's to replace).
        if (m_options.prepared && !m_pendingReply)
            endPreparedCommand();
        // A synchronous preparation with at least 5000 ms. prepare needs all six permits, so it
        // also waits for any command already running.
        if (prepare(false, 5000, false, "", command) != 0)
            return refuseCommand(reply);
    }

    if (!takePermits(5, "", command))
        return refuseCommand(reply);
    if (length < 0 || length > MaxText)
        return abandonCommand(reply);

    // Recorded so that waitAsyncReply knows a plain send completes with 0 and has no destination
    // to fill.
    m_kind = OpSend;
    m_destination = nullptr;
    m_count = 0;
    const int result = executeCommand(reply, command);
    // A pending command keeps its five permits; waitAsyncReply returns them.
    if (result != 1)
        releasePermits(5);
    return result;
}

// --- get / set ----------------------------------------------------------------

int IOManager::runGet(OperationKind kind, void *destination, int count, const char *format, va_list args)
{
    char parameter[TextSize];
    // The va_list is consumed once, here, before the gate, so a refusal warning can name the
    // parameter.
    const int length = std::vsnprintf(parameter, sizeof parameter, format, args);
    if (!takePermits(5, GetHead, parameter))
        return -1;
    if (length < 0 || int(sizeof GetHead) - 1 + length > MaxText)
        return abandonCommand(nullptr);

    char command[TextSize];
    joinText(command, GetHead, parameter, length, false);
    // One byte larger than command, to hold the trailing blank of the prefix.
    char prefix[TextSize + 1];
    // A get is answered in the form of a set of the same parameter, so the expected reply starts
    // with "milvor2 set " and the parameter words.
    joinText(prefix, SetHead, parameter, length, true);

    m_kind = kind;
    m_destination = destination;
    m_count = count;

    // A pending reply arrives after this call returns and must land in the
    // object's buffers. A synchronous one stays local: measurement listeners
    // called by the transport meanwhile may run commands of their own.
    const bool asynchronous = m_options.prepared && m_options.asynchronous;
    char localReply[TextSize];
    char *reply = asynchronous ? m_reply : localReply;
    // waitAsyncReply matches the later reply against m_prefix, so the prefix must outlive this
    // call as well.
    if (asynchronous)
        std::memcpy(m_prefix, prefix, sizeof prefix);

    int result = executeCommand(reply, command);
    // Example: for "milvor2 get c01 exposure", the reply "milvor2 set c1 exposure 120" matches,
    // and 120 is parsed into the destination.
    if (result == 0)
        result = completeGet(kind, destination, count, reply, prefix);
    if (result != 1)
        releasePermits(5);
    return result;
}

int IOManager::completeGet(OperationKind kind, void *destination, int count, const char *reply,
                           const char *prefix)
{
    const int offset = matchReplyPrefix(reply, prefix);
    // -32: the reply does not echo the parameter.
    if (offset < 0)
        return -32;
    // The value text after the prefix words, cut to MaxText characters.
    copyText(m_value, reply + offset);

    switch (kind) {
    case OpGetString:
        // The destination must hold TextSize bytes, the most that m_value can take.
        std::strcpy(static_cast<char *>(destination), m_value);
        return 0;
    case OpGetInt:
    case OpGetInts:
        return parseInts(m_value, static_cast<int *>(destination), count);
    case OpGetDouble:
    case OpGetDoubles:
        return parseDoubles(m_value, static_cast<double *>(destination), count);
    case OpGetBool:
        return parseBools(m_value, static_cast<bool *>(destination), count);
    case OpSend:
    case OpSet:
        break;
    }
    return 0;
}

int IOManager::getString(char *value, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = runGet(OpGetString, value, 1, format, args);
    va_end(args);
    return result;
}

int IOManager::getInt(int *value, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = runGet(OpGetInt, value, 1, format, args);
    va_end(args);
    return result;
}

int IOManager::getDouble(double *value, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = runGet(OpGetDouble, value, 1, format, args);
    va_end(args);
    return result;
}

int IOManager::getBool(bool *value, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = runGet(OpGetBool, value, 1, format, args);
    va_end(args);
    return result;
}

int IOManager::getDoubles(double *values, int count, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = runGet(OpGetDoubles, values, count, format, args);
    va_end(args);
    return result;
}

int IOManager::getInts(int *values, int count, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = runGet(OpGetInts, values, count, format, args);
    va_end(args);
    return result;
}

int IOManager::setParameter(const char *format, ...)
{
    char parameter[TextSize];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(parameter, sizeof parameter, format, args);
    va_end(args);
    if (!takePermits(5, SetHead, parameter))
        return -1;
    // As for gets, permits are taken before the length check, so abandonCommand can return five.
    if (length < 0 || int(sizeof SetHead) - 1 + length > MaxText)
        return abandonCommand(nullptr);

    char command[TextSize];
    joinText(command, SetHead, parameter, length, false);

    m_kind = OpSet;
    m_destination = nullptr;
    m_count = 0;

    // As in runGet, a pending reply must land in m_reply, which outlives this call.
    const bool asynchronous = m_options.prepared && m_options.asynchronous;
    char localReply[TextSize];
    char *reply = asynchronous ? m_reply : localReply;

    int result = executeCommand(reply, command);
    // Any reply other than exactly "milvor2 ok", an error reply included, gives -34.
    if (result == 0)
        result = std::strcmp(reply, OkReply) == 0 ? 0 : -34;
    if (result != 1)
        releasePermits(5);
    return result;
}

// --- asynchronous completion ------------------------------------------------

int IOManager::waitAsyncReply(QEventLoop::ProcessEventsFlags flags)
{
    // A prepared asynchronous command that was never sent has nothing to
    // wait for; its preparation stays for the command that follows.
    if (!m_options.prepared || !m_options.asynchronous || !m_pendingReply)
        return -1;

    // A negative timeout counts as zero, which allows a single poll before the wait ends.
    const unsigned timeoutMs = unsigned(qMax(0, m_options.timeoutMs));
    const unsigned start = sockioTimeMs();
    int result;
    for (;;) {
        result = pollAsyncReply();
        if (result != 0)
            break;
        // Queued events run between polls, with a 1 ms sleep each turn.
        QCoreApplication::processEvents(flags);
        sockioSleepMs(1);
        if (sockioTimeDiffMs(sockioTimeMs(), start) >= timeoutMs) {
            result = -1;
            break;
        }
    }

    // 1 means the reply arrived. It is checked for an error as executeCommand would, then
    // completed by the kind recorded when the command was sent.
    if (result == 1) {
        const char *reply = m_pendingReply;
        if (m_showError && startsWith(reply, "milvor2 err ") && !m_options.quiet && m_provider)
            showErrorBox(m_lastCommand, reply);
        switch (m_kind) {
        case OpSend:
            result = 0;
            break;
        case OpSet:
            result = std::strcmp(reply, OkReply) == 0 ? 0 : -34;
            break;
        default:
            result = completeGet(m_kind, m_destination, m_count, reply, m_prefix);
            break;
        }
    }

    // The command ends here on every outcome, a timeout included: the pending state is cleared and
    // all six permits return, five of the command and one of the preparation.
    m_options = CommandOptions();
    m_pendingReply = nullptr;
    m_destination = nullptr;
    releasePermits(6);
    return result;
}

int IOManager::pollAsyncReply()
{
    return 0;
}

// --- prefix matcher -----------------------------------------------------------

int IOManager::matchReplyPrefix(const char *reply, const char *prefix)
{
    // Returns the offset of the value within reply, or -1.
    if (!reply || !prefix)
        return -1;
    const std::vector<Word> replyWords = tokenizeCommand(reply);
    const std::vector<Word> prefixWords = tokenizeCommand(prefix);
    // Both texts are tokenized alike, so the empty word after a quoted word lines up on both
    // sides.
    if (replyWords.size() < prefixWords.size())
        return -1;
    for (size_t i = 0; i < prefixWords.size(); ++i) {
        const Word &r = replyWords[i];
        const Word &p = prefixWords[i];
        if (!wordsMatch(reply + r.start, r.length, prefix + p.start, p.length))
            return -1;
    }
    // With no words beyond the prefix, the offset points at the terminator and the value is empty.
    if (replyWords.size() == prefixWords.size())
        return int(std::strlen(reply));
    // Example: reply "milvor2 set c1 exposure 120" against prefix "milvor2 set c01 exposure "
    // returns 24, the start of 120.
    return replyWords[prefixWords.size()].start;
}

// --- parsing ----------------------------------------------------------------

int IOManager::parseBools(const char *text, bool *values, int count)
{
    return parseValues<bool>(text, values, count, toBool);
}

int IOManager::parseInts(const char *text, int *values, int count)
{
    return parseValues<int>(text, values, count, toInt);
}

int IOManager::parseDoubles(const char *text, double *values, int count)
{
    return parseValues<double>(text, values, count, toDouble);
}

// --- error boxes --------------------------------------------------------------

void IOManager::showErrorBox(const char *command, const char *reply)
{
    // A refused start reads as "milvor2 err -99" followed by a quoted kind and a pair count;
    // quotes are removed before the kind and the count are read.
    const QList<QByteArray> words = splitAtBlanks(reply);
    int code = 0;
    int kind = 0;
    QString title;
    QString text;
    QString event;
    if (words.size() >= 5 && toInt(words.at(2).constData(), &code) && code == -99
        && toInt(QByteArray(words.at(3)).replace('"', "").constData(), &kind) && kind == 1) {
        // The controller refused to start because targets are too alike.
        const QByteArray pairs = QByteArray(words.at(4)).replace('"', "");
        // One pair gets its own wording; any other count text is inserted as it stands.
        if (pairs == "1") {
            text = QCoreApplication::translate("IOManager",
                "Measurement start failed:\nThere is 1 pair of similar or equal targets\n"
                "(see 'Event Display' for details)");
        } else {
            text = QCoreApplication::translate("IOManager",
                "Measurement start failed:\nThere are %1 pair(s) of similar or equal targets\n"
                "(see 'Event Display' for details)").arg(QString::fromLatin1(pairs));
        }
        title = QCoreApplication::translate("IOManager", "Command Failed");
        // simplified() folds the line breaks, so the event is one line.
        event = title + QLatin1String(": ") + text.simplified();
    } else {
        title = QCoreApplication::translate("IOManager", "Command Error");
        text = QString::fromLatin1(command) + QLatin1Char('\n') + QString::fromLatin1(reply);
        event = title + QLatin1String(": ") + QString::fromLatin1(command) + QLatin1String(": ")
            + QString::fromLatin1(reply);
    }

    // One box at a time: the operator answers it before the next one comes.
    if (m_provider->isMessageBoxOpen()) {
        // The error goes to the "standard" receivers as a type 1 message instead of opening a
        // second box.
        sendMessage("standard", m_messageSender, 1, event.toLatin1().constData());
        return;
    }
    m_provider->openMessageBox(2, title, text);
}

// --- message bus --------------------------------------------------------------

int IOManager::registerReceiver(const char *name, MessageReceiver *receiver)
{
    // A null name, a null receiver or a receiver already under this name gives -1; one receiver
    // may still register under several names.
    if (!name || !receiver)
        return -1;
    SockioLocker lock(m_busLock);
    QList<MessageReceiver *> &list = m_receivers[QByteArray(name)];
    if (list.contains(receiver))
        return -1;
    list.append(receiver);
    return 0;
}

int IOManager::unregisterReceiver(const char *name, MessageReceiver *receiver)
{
    if (!name)
        return -1;
    SockioLocker lock(m_busLock);
    auto it = m_receivers.find(QByteArray(name));
    if (it == m_receivers.end() || !it->removeOne(receiver))
        return -1;
    // An emptied name is erased, so sendMessage to it reports -1, as for a name never registered.
    if (it->isEmpty())
        m_receivers.erase(it);
    return 0;
}

int IOManager::sendMessage(const char *target, const char *sender, int type, const char *text)
{
    if (!target)
        return -1;
    SockioLocker lock(m_busLock);
    const QByteArray name(target);
    auto it = m_receivers.constFind(name);
    if (it == m_receivers.constEnd())
        return -1;
    // Receivers may register, unregister and send while they are called;
    // one removed meanwhile is no longer called (it may be gone).
    const QList<MessageReceiver *> receivers = *it;
    for (MessageReceiver *receiver : receivers) {
        // The name is looked up again on each turn, since a receiver call may have erased it.
        auto current = m_receivers.constFind(name);
        if (current == m_receivers.constEnd() || !current->contains(receiver))
            continue;
        receiver->receiveMessage(type, sender, text);
    }
    return 0;
}

// --- measurement listeners ----------------------------------------------------

int IOManager::addRequester(Requester *requester)
{
    // Null and duplicate requesters are ignored; the result is always 0.
    if (requester && !m_requesters.contains(requester))
        m_requesters.append(requester);
    return 0;
}

int IOManager::removeRequester(Requester *requester)
{
    m_requesters.removeAll(requester);
    return 0;
}

int IOManager::notifyMeasurementStarted()
{
    // Listeners are called from a copy and checked again before each call, as in sendMessage, so
    // one may remove itself or another while it is called.
    const QList<Requester *> listeners = m_requesters;
    for (Requester *r : listeners) {
        if (m_requesters.contains(r))
            r->measurementStarted();
    }
    return 0;
}

int IOManager::notifyMeasurementStopped()
{
    const QList<Requester *> listeners = m_requesters;
    for (Requester *r : listeners) {
        if (m_requesters.contains(r))
            r->measurementStopped();
    }
    return 0;
}

// --- miscellaneous ----------------------------------------------------------

const char *IOManager::controllerIpAddress(char *buffer)
{
    if (buffer)
        buffer[0] = '\0';
    return buffer;
}

int IOManager::defaultTimeoutUs()
{
    // In microseconds. prepare divides it by 1000 and raises a prepared command's timeout to it.
    return m_defaultTimeoutUs;
}

void IOManager::setDefaultTimeoutUs(int microseconds)
{
    // Takes effect at the next prepare; a command already prepared keeps its timeout.
    m_defaultTimeoutUs = microseconds;
}
