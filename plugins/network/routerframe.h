#ifndef MILVOR2_NETWORK_ROUTERFRAME_H
#define MILVOR2_NETWORK_ROUTERFRAME_H

// How the router cuts the stream of data lines into datagrams, without
// threads or sockets.
//
// A frame runs from a line of the frame kind up to the next line of that
// kind; the frame kind is the kind of the first line after a reset. Each
// line goes into the frame as its bytes without trailing CR/LF characters
// followed by exactly one CR LF; a line that is empty then is left out. A
// completed frame is sent when its "fr" number is not 0 and a multiple of the
// divisor (a divisor below 1 counts as 1).
//
// A frame goes out as one UDP datagram, so it never grows beyond
// MaxFrameBytes: a line that would take it there drops the frame, and the
// lines up to the next one of the frame kind are dropped with it (a stream
// that never repeats the frame kind would otherwise grow one frame without
// end).

#include <QByteArray>

#include <functional>

class RouterFrame
{
public:
    enum {
        ReservedBytes = 20000,
        // The largest payload of one UDP datagram over IPv4.
        MaxFrameBytes = 65507
    };
    using Send = std::function<void(const QByteArray &datagram)>;

    RouterFrame() { reset(QByteArray()); }

    void reset(const QByteArray &kind);
    // Takes one line (kind as delivered, line the whole line); calls send
    // with the completed frame when this line ends one that is to be sent.
    void add(const QByteArray &kind, const QByteArray &line, int divisor, const Send &send);

    QByteArray kind() const { return m_kind; }
    int counter() const { return m_counter; }
    const QByteArray &buffer() const { return m_buffer; }

    // The number of an "fr" line (without its line end): the text between
    // its first and second blank, 0 when missing or not a decimal number.
    static int frameNumber(const QByteArray &line);

private:
    QByteArray m_kind;
    int m_counter = 0;
    bool m_dropping = false; // the frame outgrew a datagram
    QByteArray m_buffer;
};

#endif
