// Controller replies through the get, set and send operations and the value
// parsers, and version texts. Input: the parameter asked for, a line feed,
// then the controller's reply.

#include "fuzzsupport.h"
#include "iomanagerudptcp.h"
#include "versiontriple.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    const int split = input.indexOf('\n');
    const QByteArray parameter = split < 0 ? QByteArray("status active") : input.left(split);
    const QByteArray reply = split < 0 ? input : input.mid(split + 1);
    const char *p = parameter.constData();

    FuzzIOManager io;
    io.reply = reply;
    char text[IOManager::TextSize];
    int i = 0;
    double d = 0;
    bool b = false;
    int ints[30];
    double doubles[30];
    bool bools[30];
    io.getString(text, "%s", p);
    io.getInt(&i, "%s", p);
    io.getDouble(&d, "%s", p);
    io.getBool(&b, "%s", p);
    for (int count : {1, 3, 30}) {
        io.getInts(ints, count, "%s", p);
        io.getDoubles(doubles, count, "%s", p);
    }
    io.setParameter("%s", p);
    io.sendCommand(text, "%s", p);

    // The parsers and the prefix matcher on the raw texts as well.
    const QByteArray value = reply.left(IOManager::TextSize - 1);
    io.parseInts(value.constData(), ints, 30);
    io.parseDoubles(value.constData(), doubles, 30);
    io.parseBools(value.constData(), bools, 30);
    IOManager::matchReplyPrefix(value.constData(), parameter.left(IOManager::TextSize - 1).constData());

    bool ok = false;
    VersionTriple::fromString(QString::fromLatin1(value), &ok);
    IOManagerUdpTcp::versionAtLeast(value.constData(), "v1.12.0");
    return 0;
}
