// The inertial dialogs' reading of controller replies: ids, body references
// and cell texts, and the body name command built from a typed name.
// Input: any text, taken as a reply and as a typed name; its first bytes
// also give the numbers.

#include "gyrofusiontexts.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray reply = QByteArray(reinterpret_cast<const char *>(data), int(size)).left(199);
    const QString text = QString::fromLatin1(reply);
    double number = 0;
    int count = 0;
    if (size >= sizeof number)
        std::memcpy(&number, data, sizeof number);
    if (size >= sizeof count)
        std::memcpy(&count, data, sizeof count);

    GyroText::wireKey('d', count % 1000);
    GyroText::displaySerial(text);
    GyroText::isTransceiverModel(text, Qt::CaseInsensitive);
    GyroText::isChannelReportingVendor(text);
    GyroText::sensorOffsetUnderTransceiver(text.split(QLatin1Char('|')), text);
    GyroText::frequencyCell(number);
    GyroText::temperatureLevel(number);
    GyroText::calibrationState(count & 1, text);
    GyroText::referencedBodyNumber(text);
    QString type;
    int body = 0;
    GyroText::splitBodyReference(text, &type, &body);
    GyroText::isCustomPreset(text);
    GyroText::customFilterText(GyroText::isHybridPreset(text), number, number, text);
    QByteArray command;
    if (GyroText::bodyDescriptionCommand(type.isEmpty() ? QStringLiteral("standard b01") : type,
                                         GyroText::sanitizedBodyName(text), &command)
        && command.size() + 12 > GyroText::MaxCommandLength)
        __builtin_trap();
    return 0;
}
