/*
 * Sends text, converted to Latin-1, as an ordinary message from Milvor2 to the standard target.
 */
#include "hovrikreport.h"

#include "busnames.h"
#include "iomanager.h"

void hovrikReport(IOManager *io, const QString &text)
{
    io->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary, text.toLatin1().constData());
}
