#ifndef MILVOR2_SERVICELOGSTREAM_H
#define MILVOR2_SERVICELOGSTREAM_H

// The controller's log output as it arrives in chunks, written to a log file
// with a size limit. No sockets and no threads: the receiver thread feeds it,
// tests and the fuzz target feed it directly.
//
// The stream: a header block, from a line that begins with "- version " to
// the line "- headend", then log lines that begin with "rawc0 " or
// "raw2c0 ". A chunk is text up to its first NUL. "Line start" means the
// start of a chunk or the place right after a '\n'.
//
// Modes:
//  - normal: a "- version " at a line start begins a header (text before it
//    in the chunk is dropped). Otherwise the chunk is written when the file is
//    not above the limit; above it the file is rotated to ".bak", the new
//    file begins with the remembered header, and the chunk is handled in
//    resync mode.
//  - header: the chunk is written and remembered up to the end of
//    "- headend" and its line end, or up to the first log line start,
//    whichever comes first; the rest is written and the mode is normal again.
//  - resync: nothing is written until a chunk with a log line start; from
//    there on it is written and the mode is normal.
//
// The remembered header keeps at most MaxHeaderBytes; what goes beyond is
// written but not repeated after a rotation.

#include <QByteArray>
#include <QString>

#include <cstdint>

// Where the stream writes. Called with the stream's lock held by the caller.
class ServiceLogSink
{
public:
    enum Rotation {
        Rotated,       // the old file is ".bak" now, the new one is open and empty
        MoveFailed,    // the old file could not be moved; it stays open for appending
        ReopenFailed   // no file is open; logging must end
    };
    virtual ~ServiceLogSink() = default;
    // Bytes in the file, or -1 when none is open and none can be opened.
    virtual qint64 size() = 0;
    // Appends; the file is opened for appending first when it is closed.
    virtual void write(const char *data, qint64 length) = 0;
    virtual Rotation rotate() = 0;
};

class ServiceLogStream
{
public:
    enum Mode { Normal, Header, Resync };
    enum Result {
        Handled,
        MoveFailed,    // a rotation was due but the file could not be moved
        Ended          // the new file could not be opened after a rotation
    };
    enum { MaxHeaderBytes = 65536 };

    explicit ServiceLogStream(ServiceLogSink *sink) : m_sink(sink) {}

    // A size above limit (in bytes, at most 3072 MB) rotates the file.
    void setLimit(uint32_t bytes) { m_limit = bytes; }
    uint32_t limit() const { return m_limit; }

    // Handles one chunk; text after a NUL in it is ignored.
    Result handle(const char *chunk, int length);

    Mode mode() const { return m_mode; }
    const QByteArray &header() const { return m_header; }

    // Offset of the first log line start ("rawc0 " or "raw2c0 ") in text,
    // -1 when there is none.
    static int findLogLine(const char *text, int length);
    // Offset of the first "- version " at a line start, -1 when none.
    static int findHeaderStart(const char *text, int length);

private:
    void handleHeader(const char *text, int length);
    Result handleNormal(const char *text, int length);
    void handleResync(const char *text, int length);
    void remember(const char *text, int length);

    ServiceLogSink *m_sink;
    uint32_t m_limit = 200u * 1048576u;
    Mode m_mode = Normal;
    QByteArray m_header;
};

#endif
