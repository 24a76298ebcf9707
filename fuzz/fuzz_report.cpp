// The controller settings report's reading of controller replies and bus
// texts: the sections of the report header, version info, front-end modules
// and hardware info against a controller whose answers are the input's
// lines, and the plain readers on the whole input.
//
// Input: lines. Each command takes the next line (from the first again
// after the last): a get is answered "milvor2 set <parameter> <line>", or
// with the line itself when it begins with '!' (error replies, echoes of
// another parameter). The first line is also the main program's version
// line on the bus.

#include "backendversions.h"
#include "exportconfiguration.h"
#include "fuzzsupport.h"
#include "hardwarelabel.h"
#include "reporttext.h"

#include <QCoreApplication>
#include <QList>

namespace {

class ScriptedController : public FuzzIOManager
{
public:
    QList<QByteArray> lines;
    int next = 0;

    int transact(char *out, const char *command) override
    {
        QByteArray line = lines.isEmpty() ? QByteArray() : lines.at(next++ % lines.size());
        QByteArray text;
        const QByteArray get = "milvor2 get ";
        const bool isGet = QByteArray(command).startsWith(get);
        const QByteArray parameter = QByteArray(command).mid(get.size());
        if (isGet && parameter.contains("number_of")) {
            // A controller may well report two thousand million cameras; a
            // fuzz input that says so only measures how long a loop takes.
            text = line.startsWith('!') ? QByteArray("milvor2 err -2")
                                        : "milvor2 set " + parameter + ' ' + QByteArray::number(line.toInt() % 8);
        } else if (line.startsWith('!')) {
            text = line.mid(1);
        } else if (isGet) {
            text = "milvor2 set " + parameter + ' ' + line;
        } else {
            text = line;
        }
        const int length = int(qMin<qsizetype>(text.size(), TextSize - 1));
        std::memcpy(out, text.constData(), size_t(length));
        out[length] = '\0';
        return 0;
    }
};

}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    new QCoreApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    const QString text = QString::fromLatin1(input);

    cameraPoseFromReply(text, false);
    cameraPoseFromReply(text, true);
    const HardwareItem item = hardwareItemFromReply(text);
    hardwareLabel(item.key);
    frontendVersionOf(text);
    frontendModuleLines(text);

    static const QString path = writeScratchFile(nullptr, 0, "report.txt");
    QFile::remove(path);
    ScriptedController io;
    io.lines = input.split('\n');
    for (VersionTriple protocol : {VersionTriple(1, 21, -1), VersionTriple(1, 11, 0)}) {
        BackendVersions versions;
        versions.protocolVersion = protocol;
        ExportConfiguration report(&io, nullptr, &versions);
        report.setReportPath(path);
        report.onSendModulParentVersion(QString::fromLatin1(io.lines.first()));
        report.onreceiveLastFeUpdateDate(QString::fromLatin1(io.lines.last()));
        report.writeHeader();
        report.writeVersionInfo();
        report.writeFrontendModules();
        report.writeHardwareInfo();
        report.queryConfigurations();
        report.unregisterReceiver();
    }
    return 0;
}
