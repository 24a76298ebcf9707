// The service log stream: the controller's log output cut into arbitrary
// chunks, with header, resync and rotation decisions. Links servicelog.
//
// Input: byte 0 sets the size limit (0..255 bytes), byte 1 the rotation
// outcomes (bit per rotation: moved or not); then chunks, each a length
// byte followed by that many bytes.

#include "servicelogstream.h"

#include <cstdint>
#include <cstring>

namespace {

// A file in memory; keeps only what the checks need.
struct FuzzSink : ServiceLogSink
{
    qint64 bytes = 0;
    qint64 writtenNow = 0; // by the chunk being handled
    uint8_t outcomes = 0;
    int rotations = 0;
    qint64 size() override { return bytes; }
    void write(const char *data, qint64 length) override
    {
        if (length < 0 || (length > 0 && !data))
            __builtin_trap();
        bytes += length;
        writtenNow += length;
    }
    Rotation rotate() override
    {
        const int bit = rotations++ % 9;
        if (bit == 8)
            return ReopenFailed;
        if (outcomes & (1u << bit))
            return MoveFailed;
        bytes = 0;
        return Rotated;
    }
};

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    FuzzSink sink;
    sink.outcomes = data[1];
    ServiceLogStream stream(&sink);
    stream.setLimit(data[0]);
    size_t at = 2;
    while (at < size) {
        const size_t length = data[at++];
        const size_t take = length < size - at ? length : size - at;
        // A copy of exactly the chunk, so that reading past it is caught.
        char *chunk = new char[take ? take : 1];
        std::memcpy(chunk, data + at, take);
        sink.writtenNow = 0;
        const ServiceLogStream::Result result = stream.handle(chunk, int(take));
        delete[] chunk;
        at += take;
        if (stream.header().size() > ServiceLogStream::MaxHeaderBytes)
            __builtin_trap();
        if (result == ServiceLogStream::Ended)
            break;
        // A chunk adds at most itself, and after a rotation the header.
        if (sink.writtenNow > qint64(take) + stream.header().size())
            __builtin_trap();
    }
    return 0;
}
