// The command line and the command file. Input: the command-line text, a
// NUL, then the command file's content.

#include "commandline.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    const int split = input.indexOf('\0');
    const QString line = QString::fromLocal8Bit(split < 0 ? input : input.left(split));

    QStringList words = line.split(QLatin1Char(' '));
    normalizeArguments(words);
    const CommandLineOptions options = parseCommandLine(line);
    QString mac = options.wakeupMac;
    if (isMacText(mac))
        normalizeMacText(mac);

    if (split >= 0) {
        const QString path = writeScratchFile(data + split + 1, size - size_t(split) - 1, "milvor2cmd.txt");
        FuzzIOManager io;
        io.reply = "milvor2 ok";
        runCommandFile(&io, path);
    }
    return 0;
}
