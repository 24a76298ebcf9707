// The service plugin's readers of outside text: the controller's log port
// reply, the typed log type list, service-preferences.xml and the main
// program's preferences. Links servicelog.

#include "scratchfile.h"
#include "servicetexts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    // The reply as the connection hands it: at most 199 characters, to a NUL.
    const QByteArray reply = bytes.left(199).split('\0').first();
    uint16_t port = 0;
    if (ServiceTexts::parseSenderPort(reply.constData(), &port) == ServiceTexts::PortReply::Port && port == 0)
        __builtin_trap();
    for (const QString &type : ServiceTexts::selectLogTypes(QString::fromUtf8(bytes)))
        if (type.size() != 4)
            __builtin_trap();

    const QString path = writeScratchFile(data, size, "service-preferences.xml");
    ServiceTexts::Preferences prefs;
    QString error;
    bool fileStays = false;
    const ServiceTexts::LoadResult result = ServiceTexts::loadPreferences(path, &prefs, &error, &fileStays);
    if (result == ServiceTexts::LoadResult::Failed && error.isEmpty())
        __builtin_trap();
    // Only a refused file is held back from the saves.
    if (fileStays && result != ServiceTexts::LoadResult::Failed)
        __builtin_trap();
    QString address;
    ServiceTexts::readLastTrackboxIp(path, &address);
    return 0;
}
