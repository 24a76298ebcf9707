#ifndef MILVOR2_PROBEKITIO_H
#define MILVOR2_PROBEKITIO_H

// The vidavododiv odav plugins' two small uses of the connection beyond its
// own operations.

#include "probekittexts.h"

#include <QString>

#include <cstddef>

class IOManager;
class Requester;

namespace Probekit {

// An event text for the event display (sender "Milvor2", type 1).
void sendEvent(IOManager *io, const QString &text);

// One requester's subscription to a fixed list of data line kinds, taken in
// the list's order. Unsubscribing is a no-op unless subscribed, so the
// hide, close and destructor paths may all call it.
class LineSubscription
{
public:
    template<std::size_t N>
    LineSubscription(IOManager *io, Requester *requester, const char *const (&kinds)[N])
        : io(io), requester(requester), kinds(kinds), count(N)
    {
    }
    LineSubscription(const LineSubscription &) = delete;
    LineSubscription &operator=(const LineSubscription &) = delete;

    void subscribe();
    void unsubscribe();

private:
    IOManager *io;
    Requester *requester;
    const char *const *kinds;
    std::size_t count;
    bool subscribed = false;
};

}

#endif
