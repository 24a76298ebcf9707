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

}
