/*
 * Sends event texts to the event display, and subscribes or unsubscribes one requester to each
 * data kind of a fixed list while remembering whether it is subscribed.
 */
#include "probekitio.h"

#include "busnames.h"
#include "iomanager.h"

namespace Probekit {

void sendEvent(IOManager *io, const QString &text)
{
    io->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary, text.toLatin1().constData());
}

void LineSubscription::subscribe()
{
    for (std::size_t i = 0; i < count; ++i)
        io->subscribeData(kinds[i], requester);
    subscribed = true;
}

void LineSubscription::unsubscribe()
{
    if (!subscribed)
        return;
    for (std::size_t i = 0; i < count; ++i)
        io->unsubscribeData(kinds[i], requester);
    subscribed = false;
}

}
