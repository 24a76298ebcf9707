// One datagram of the data channel as the data thread splits it into lines.

#include "iomanagerudptcp.h"

#include <QByteArray>

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The receive buffer always ends with a NUL after the received bytes.
    QByteArray datagram(reinterpret_cast<const char *>(data), int(size));
    // Receivers read both texts to their end.
    size_t delivered = 0;
    IOManagerUdpTcp::splitDatagram(datagram.data(), [&delivered](const char *kind, const char *line) {
        delivered += std::strlen(kind) + std::strlen(line);
    });
    (void)delivered;
    return 0;
}
