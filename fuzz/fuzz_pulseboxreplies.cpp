// The pulsebox dialog's reading of controller replies and table cells.
// Input: any text, taken as a reply and as a cell.

#include "pulseboxreplies.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray reply = QByteArray(reinterpret_cast<const char *>(data), int(size)).left(199);
    const QString text = QString::fromLatin1(reply);
    Pulsebox::isValueReply(reply.constData());
    Pulsebox::quotedText(text);
    Pulsebox::word(text, 4);
    Pulsebox::withoutQuotes(text);
    Pulsebox::parseLegacyCard(text);
    int number = 0;
    Pulsebox::serialCellText(text, &number);
    Pulsebox::parseInputFrequency(text);
    const double delay = Pulsebox::delayFromCell(text);
    Pulsebox::delayCellText(delay);
    Pulsebox::wireNumber(delay);
    return 0;
}
