/*
 * Splits the controller's chunked log text into header, log-line and resync phases and writes it
 * through the sink, rotating the file once the sink's size has passed the limit. handle() cuts
 * each chunk at its first NUL and dispatches on the mode. handleNormal can switch to header or
 * resync mode, and each of those switches back to normal once it finds its end in a chunk. Up to
 * MaxHeaderBytes of the header are kept, so that each new file after a rotation starts with it.
 */
#include "servicelogstream.h"

#include <cstring>

namespace {

const char HeaderStart[] = "- version ";
const char HeaderEnd[] = "- headend";
const char LogLine[] = "rawc0 ";
const char LogLine2[] = "raw2c0 ";
// handleHeader clamps the end to the chunk length, so a chunk that ends right after "- headend"
// still ends the header there.
const int HeaderEndLineEnd = 2; // "\r\n" after "- headend"

bool startsWith(const char *text, int length, const char *word, int wordLength)
{
    return length >= wordLength && std::memcmp(text, word, size_t(wordLength)) == 0;
}

// First line start at or after from where the text begins with a word that
// matches; -1 when none.
template <typename Match>
int findAtLineStart(const char *text, int length, Match matches)
{
    // Only line starts are tested: after a failed match the scan jumps past the next '\n', and
    // text without one ends the search.
    int at = 0;
    while (at < length) {
        if (matches(text + at, length - at))
            return at;
        const void *newline = std::memchr(text + at, '\n', size_t(length - at));
        if (!newline)
            return -1;
        at = int(static_cast<const char *>(newline) - text) + 1;
    }
    return -1;
}

int find(const char *text, int length, const char *word)
{
    const int wordLength = int(std::strlen(word));
    const char *end = text + length;
    for (const char *p = text; end - p >= wordLength;) {
        // memchr looks only at positions where the whole word still fits: with length 10 and a
        // 3-byte word, these are the 8 offsets 0 to 7.
        const void *first = std::memchr(p, word[0], size_t(end - p - wordLength + 1));
        if (!first)
            return -1;
        p = static_cast<const char *>(first);
        if (std::memcmp(p, word, size_t(wordLength)) == 0)
            return int(p - text);
        ++p;
    }
    return -1;
}

}

int ServiceLogStream::findLogLine(const char *text, int length)
{
    return findAtLineStart(text, length, [](const char *p, int left) {
        return startsWith(p, left, LogLine, int(sizeof LogLine - 1))
            || startsWith(p, left, LogLine2, int(sizeof LogLine2 - 1));
    });
}

int ServiceLogStream::findHeaderStart(const char *text, int length)
{
    // Every chunk passes here: one search for the word after a line end
    // instead of a look at each line.
    const int wordLength = int(sizeof HeaderStart - 1);
    if (startsWith(text, length, HeaderStart, wordLength))
        return 0;
    // The newline is part of the needle so only a line start matches; the +1 returns the offset of
    // the '-' after it.
    const void *found = memmem(text, size_t(length), "\n- version ", size_t(wordLength + 1));
    return found ? int(static_cast<const char *>(found) - text) + 1 : -1;
}

ServiceLogStream::Result ServiceLogStream::handle(const char *chunk, int length)
{
    if (!chunk || length <= 0)
        return Handled;
    // The controller's text ends at a NUL, as it always did.
    if (const void *nul = std::memchr(chunk, '\0', size_t(length)))
        length = int(static_cast<const char *>(nul) - chunk);
    if (length == 0)
        return Handled;
    switch (m_mode) {
    case Header:
        handleHeader(chunk, length);
        return Handled;
    case Resync:
        handleResync(chunk, length);
        return Handled;
    case Normal:
        break;
    }
    return handleNormal(chunk, length);
}

ServiceLogStream::Result ServiceLogStream::handleNormal(const char *text, int length)
{
    const int header = findHeaderStart(text, length);
    // Text before the header in this chunk is never written.
    if (header >= 0) {
        m_mode = Header;
        m_header.clear();
        handleHeader(text + header, length - header);
        return Handled;
    }
    // The size is checked before writing, so a file can pass the limit by up to one chunk. With
    // ServiceLogFile a size of -1 also passes, and write then does nothing because no file can be
    // opened.
    if (m_sink->size() <= qint64(m_limit)) {
        m_sink->write(text, length);
        return Handled;
    }
    switch (m_sink->rotate()) {
    case ServiceLogSink::ReopenFailed:
        return Ended;
    case ServiceLogSink::MoveFailed:
        // The old file goes on growing rather than being emptied.
        m_sink->write(text, length);
        return MoveFailed;
    case ServiceLogSink::Rotated:
        break;
    }
    // The new file begins with the remembered header, so each file can be read on its own.
    if (!m_header.isEmpty())
        m_sink->write(m_header.constData(), m_header.size());
    m_mode = Resync;
    // The rest of the chunk goes through resync, which drops everything up to the first log line
    // start.
    handleResync(text, length);
    return Handled;
}

void ServiceLogStream::handleHeader(const char *text, int length)
{
    const int logLine = findLogLine(text, length);
    int end = find(text, length, HeaderEnd);
    if (end >= 0)
        end = qMin(end + int(sizeof HeaderEnd - 1) + HeaderEndLineEnd, length);
    int headerLength = length;
    bool ended = false;
    // A log line start before the header end closes the header early, so the log line is not
    // remembered as header.
    if (logLine >= 0 && (end < 0 || logLine < end)) {
        headerLength = logLine;
        ended = true;
    } else if (end >= 0) {
        headerLength = end;
        ended = true;
    }
    remember(text, headerLength);
    m_sink->write(text, headerLength);
    // Without an end in this chunk, the whole chunk counts as header and the mode stays Header for
    // the next one.
    if (ended) {
        if (headerLength < length)
            m_sink->write(text + headerLength, length - headerLength);
        m_mode = Normal;
    }
}

void ServiceLogStream::handleResync(const char *text, int length)
{
    const int logLine = findLogLine(text, length);
    if (logLine < 0)
        return;
    m_sink->write(text + logLine, length - logLine);
    m_mode = Normal;
}

void ServiceLogStream::remember(const char *text, int length)
{
    // Once the cap is reached, nothing more is appended, so a longer header is written in full but
    // repeated only in part.
    const int room = MaxHeaderBytes - m_header.size();
    if (room > 0)
        m_header.append(text, qMin(room, length));
}
