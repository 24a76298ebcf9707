#ifndef MILVOR2_DIGISENSELINK_H
#define MILVOR2_DIGISENSELINK_H

// The finger tracking dialogs' way to the controller: each query starts from
// a cleared value, formats its parameter first (a parameter that would not
// fit a command is not sent and counts as a failed query), and reads the
// reply as Latin-1. Counts are bounded before anyone loops over them.

#include "controllercount.h"

#include <QByteArray>
#include <QString>

#include <cstdarg>

class IOManager;

#if defined(__GNUC__)
#define DIGISENSE_PRINTF(fmt, first) __attribute__((format(printf, fmt, first)))
#else
#define DIGISENSE_PRINTF(fmt, first)
#endif

class DigisenseLink
{
public:
    explicit DigisenseLink(IOManager *io = nullptr) : m_io(io) {}
    void setIo(IOManager *io) { m_io = io; }
    IOManager *io() const { return m_io; }

    // getString: true and *value on success; *value empty otherwise.
    bool getText(QString *value, const char *format, ...) DIGISENSE_PRINTF(3, 4);
    bool getInt(int *value, const char *format, ...) DIGISENSE_PRINTF(3, 4);
    // The link's count reader (controllercount.h, a limit from CountLimit):
    // a value outside 0..limit is a failed read, *value then untouched.
    bool getCount(int *value, int limit, const char *format, ...) DIGISENSE_PRINTF(4, 5);
    bool getBool(bool *value, const char *format, ...) DIGISENSE_PRINTF(3, 4);
    bool getDouble(double *value, const char *format, ...) DIGISENSE_PRINTF(3, 4);
    // getDoubles / getInts: the IOManager's result code (0 success).
    int getDoubles(double *values, int count, const char *format, ...) DIGISENSE_PRINTF(4, 5);
    int getInts(int *values, int count, const char *format, ...) DIGISENSE_PRINTF(4, 5);
    // setParameter: true only for "milvor2 ok".
    bool set(const char *format, ...) DIGISENSE_PRINTF(2, 3);
    // sendCommand: the result code; *reply the reply text (may be null).
    int send(QString *reply, const char *format, ...) DIGISENSE_PRINTF(3, 4);

    // The event display (target "standard", sender "Milvor2", type 1).
    void report(const QString &text) const;

private:
    bool format(QByteArray *out, const char *format, va_list args) const;

    IOManager *m_io;
};

#endif
