/*
 * Turns printf-style arguments into one parameter string and passes it to the IOManager call of
 * the matching type, mapping the IOManager's zero result code to true. The typed getters and set
 * share DIGISENSE_FORMAT, which formats first and returns a value-initialised result, which is
 * false for them, before any I/O when formatting fails or no IOManager is set. getDoubles and
 * getInts spell the same steps out so they can return -1, and send formats a whole command against
 * the full length limit. report posts text to the message bus and does nothing without an
 * IOManager.
 */
#include "digisenselink.h"

#include "busnames.h"
#include "digisensetexts.h"
#include "iomanager.h"

#include <cstdio>
#include <cstring>

// The length checked is the full length vsnprintf reports, not what fits in the buffer. The limit
// leaves room for the 12-character prefix the IOManager puts in front. A null m_io also fails
// here, so the callers never reach a null IOManager.
bool DigisenseLink::format(QByteArray *out, const char *format, va_list args) const
{
    char buffer[512];
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    // "milvor2 get " or "milvor2 set " goes in front of every parameter.
    if (n < 0 || n > DigisenseText::MaxCommandLength - 12 || !m_io)
        return false;
    *out = QByteArray(buffer, n);
    return true;
}

// Expects a parameter named format in the enclosing variadic function. va_end runs before the
// early return, and return {} gives false in the bool functions it is used in.
#define DIGISENSE_FORMAT(param)                   \
    QByteArray param;                             \
    {                                             \
        va_list args;                             \
        va_start(args, format);                   \
        const bool ok = this->format(&param, format, args); \
        va_end(args);                             \
        if (!ok)                                  \
            return {};                            \
    }

// The value is cleared before formatting, so every failed path, including an over-long parameter,
// leaves *value empty.
bool DigisenseLink::getText(QString *value, const char *format, ...)
{
    value->clear();
    DIGISENSE_FORMAT(param)
    char reply[IOManager::TextSize];
    reply[0] = '\0';
    if (m_io->getString(reply, "%s", param.constData()) != 0)
        return false;
    // Forces a terminator in the last byte so fromLatin1 stops inside the buffer even when the
    // reply fills it.
    reply[IOManager::TextSize - 1] = '\0';
    *value = QString::fromLatin1(reply);
    return true;
}

bool DigisenseLink::getInt(int *value, const char *format, ...)
{
    DIGISENSE_FORMAT(param)
    int v = 0;
    if (m_io->getInt(&v, "%s", param.constData()) != 0)
        return false;
    *value = v;
    return true;
}

// The bound check against limit is done by the global getCount. Per the header, *value keeps its
// old content on failure, which is why callers reset their own defaults.
bool DigisenseLink::getCount(int *value, int limit, const char *format, ...)
{
    DIGISENSE_FORMAT(param)
    return ::getCount(m_io, value, limit, "%s", param.constData()) == 0;
}

bool DigisenseLink::getBool(bool *value, const char *format, ...)
{
    DIGISENSE_FORMAT(param)
    bool v = false;
    if (m_io->getBool(&v, "%s", param.constData()) != 0)
        return false;
    *value = v;
    return true;
}

bool DigisenseLink::getDouble(double *value, const char *format, ...)
{
    DIGISENSE_FORMAT(param)
    double v = 0;
    if (m_io->getDouble(&v, "%s", param.constData()) != 0)
        return false;
    *value = v;
    return true;
}

int DigisenseLink::getDoubles(double *values, int count, const char *format, ...)
{
    QByteArray param;
    va_list args;
    va_start(args, format);
    const bool ok = this->format(&param, format, args);
    va_end(args);
    if (!ok)
        return -1;
    return m_io->getDoubles(values, count, "%s", param.constData());
}

int DigisenseLink::getInts(int *values, int count, const char *format, ...)
{
    QByteArray param;
    va_list args;
    va_start(args, format);
    const bool ok = this->format(&param, format, args);
    va_end(args);
    if (!ok)
        return -1;
    return m_io->getInts(values, count, "%s", param.constData());
}

bool DigisenseLink::set(const char *format, ...)
{
    DIGISENSE_FORMAT(param)
    return m_io->setParameter("%s", param.constData()) == 0;
}

// No prefix is added to a sent command, so the whole MaxCommandLength is allowed. reply may be
// null, and it is filled only when the result code is 0; otherwise it stays cleared.
int DigisenseLink::send(QString *reply, const char *format, ...)
{
    if (reply)
        reply->clear();
    QByteArray command;
    {
        va_list args;
        va_start(args, format);
        char buffer[512];
        const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        if (n < 0 || n > DigisenseText::MaxCommandLength || !m_io)
            return -1;
        command = QByteArray(buffer, n);
    }
    char text[IOManager::TextSize];
    text[0] = '\0';
    const int result = m_io->sendCommand(text, "%s", command.constData());
    text[IOManager::TextSize - 1] = '\0';
    if (reply && result == 0)
        *reply = QString::fromLatin1(text);
    return result;
}

// The text is converted to Latin-1. Without an IOManager the message is dropped.
void DigisenseLink::report(const QString &text) const
{
    if (m_io)
        m_io->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary, text.toLatin1().constData());
}

#undef DIGISENSE_FORMAT
