/*
 * Implements the frame cutter declared in routerframe.h. add collects trimmed lines into the
 * buffer, sends the completed frame through the callback, and resets for the next frame.
 */
#include "routerframe.h"

void RouterFrame::reset(const QByteArray &kind)
{
    m_kind = kind;
    m_counter = 0;
    m_dropping = false;
    // Truncating keeps the reserved capacity: ordinary frames never reallocate.
    m_buffer.truncate(0);
    if (m_buffer.capacity() < ReservedBytes)
        m_buffer.reserve(ReservedBytes);
}

int RouterFrame::frameNumber(const QByteArray &line)
{
    const int first = line.indexOf(' ');
    if (first < 0)
        return 0;
    int second = line.indexOf(' ', first + 1);
    if (second < 0)
        second = line.size();
    bool ok = false;
    const int number = line.mid(first + 1, second - first - 1).toInt(&ok, 10);
    return ok ? number : 0;
}

void RouterFrame::add(const QByteArray &kind, const QByteArray &line, int divisor, const Send &send)
{
    if (m_kind.isEmpty()) {
        m_kind = kind;
    } else if (kind == m_kind) {
        const int d = divisor < 1 ? 1 : divisor;
        // With a divisor of 3, a frame numbered 6 is sent and one numbered 7 is not; a frame
        // numbered 0 or a dropped frame is never sent.
        if (!m_dropping && m_counter != 0 && m_counter % d == 0) {
            send(m_buffer);
            m_counter = 0;
        }
        // After the reset, the line that ended the previous frame becomes the first line of the
        // new frame.
        reset(kind);
    }
    int n = line.size();
    while (n > 0 && (line.at(n - 1) == '\r' || line.at(n - 1) == '\n'))
        --n;
    if (m_dropping)
        return;
    if (kind == "fr")
        m_counter = frameNumber(QByteArray::fromRawData(line.constData(), n));
    if (n > 0) {
        // The 2 extra bytes are the CR LF appended below; the sum is taken in qint64.
        if (qint64(m_buffer.size()) + n + 2 > MaxFrameBytes) {
            m_dropping = true;
            m_buffer.truncate(0);
            return;
        }
        m_buffer.append(line.constData(), n);
        m_buffer.append("\r\n", 2);
    }
}
