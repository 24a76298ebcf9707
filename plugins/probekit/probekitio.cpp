#include "probekitio.h"

#include "busnames.h"
#include "iomanager.h"

namespace Probekit {

void sendEvent(IOManager *io, const QString &text)
{
    io->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary, text.toLatin1().constData());
}

int readBoundedInt(IOManager *io, const char *parameter, int limit, int *value)
{
    int v = 0;
    const int result = io->getInt(&v, "%s", parameter);
    if (result != 0)
        return result;
    if (v < 0 || v > limit)
        return 222;
    *value = v;
    return 0;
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
