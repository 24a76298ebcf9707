// The output router's readers of outside text on arbitrary input: the data
// lines cut into frames (RouterFrame) and the controller's answer for a
// channel's destination (parseChannelDestination). No crash, and every
// datagram ends in exactly one CR LF.
//
// Input: the first byte is the divisor (as a signed byte); the rest is split
// at NUL bytes into lines, each line's kind being its text up to the first
// blank. The whole rest is also read as a destination answer.

#include "channel.h"
#include "routerframe.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int divisor = int(int8_t(data[0]));
    const QByteArray rest(reinterpret_cast<const char *>(data + 1), int(size - 1));

    const ChannelDestination destination = parseChannelDestination(rest);
    if (destination.port > 65535 || destination.port < -1)
        std::abort();

    RouterFrame frame;
    for (const QByteArray &line : rest.split('\0')) {
        const int blank = line.indexOf(' ');
        frame.add(blank < 0 ? line : line.left(blank), line, divisor, [](const QByteArray &datagram) {
            // Ends in one CR LF: the line before it kept none of its own.
            if (datagram.size() < 3 || !datagram.endsWith("\r\n"))
                std::abort();
            const char last = datagram.at(datagram.size() - 3);
            if (last == '\r' || last == '\n')
                std::abort();
        });
    }
    return 0;
}
