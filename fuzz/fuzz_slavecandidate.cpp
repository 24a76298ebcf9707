// The cascaded system's reading of a slave candidate's UDP answers and of
// the address text the operator types. Input: one datagram as received
// (any bytes, NULs included), also read as an address text.

#include "slavecandidate.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray received(reinterpret_cast<const char *>(data), int(size));
    // As the checks see it: up to the first NUL, or without the last byte.
    const QByteArray text(received.constData());
    const QByteArray cut = received.left(received.size() - 1);
    for (const QByteArray &answer : {received, text, cut}) {
        SlaveCandidate::isVersionAnswer(answer);
        SlaveCandidate::isAccessAnswer(answer);
        SlaveCandidate::grantsFullAccess(answer);
        SlaveCandidate::isSlaveCapableVersion(answer);
        SlaveCandidate::canBeSlave(answer);
    }
    const QString typed = QString::fromLatin1(received);
    SlaveCandidate::looksLikeIpAddress(typed);
    SlaveCandidate::hasValidHostPart(typed);
    return 0;
}
