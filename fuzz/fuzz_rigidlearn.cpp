// The body calibration's reading of the controller's answers: the body list,
// the body types, the target library with its groups and aliases, and the
// texts taken apart from single answers. Input: answers separated by line
// feeds, handed out in turn (and over again) to every get; each answer is
// also taken apart on its own.

#include "controllerreads.h"
#include "fuzzsupport.h"
#include "rigidlearntexts.h"

#include <QList>
#include <QString>

namespace {

// Answers every get with the next input line as its value, the way the
// controller answers ("milvor2 set <parameter> <value>"). Counts are kept
// small: a controller's lists are short, and the loops over them are not
// what is fuzzed here.
class LineAnswerer : public FuzzIOManager
{
public:
    QList<QByteArray> lines;
    int next = 0;

    int transact(char *out, const char *command) override
    {
        const QByteArray text(command);
        QByteArray value = lines.isEmpty() ? QByteArray() : lines.at(next++ % lines.size());
        if (text.contains("number_of_"))
            value = QByteArray::number(qAbs(value.toInt() % 12));
        QByteArray answer = text.startsWith("milvor2 get ") ? "milvor2 set " + text.mid(12) + ' ' + value : value;
        const int length = int(qMin<qsizetype>(answer.size(), TextSize - 1));
        std::memcpy(out, answer.constData(), size_t(length));
        out[length] = '\0';
        return 0;
    }
};

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    LineAnswerer io;
    io.lines = input.split('\n');
    readBodyList(&io);
    const QMap<QString, BodyTypeInfo> types = readBodyTypes(&io);
    readTargets(&io, types);
    const QList<TargetGroup> groups = readGroups(&io);
    tableTargetIds(groups);
    groupListEntries(groups);
    aliasText(&io, QStringLiteral("t01"));

    for (const QByteArray &line : qAsConst(io.lines)) {
        const QString text = QString::fromLatin1(line);
        RigidlearnText::targetShortName(text);
        RigidlearnText::targetLongName(text);
        RigidlearnText::pluralDescription(text);
        RigidlearnText::bodyEntryText(text, 1, text);
        RigidlearnText::calibratedTargetName(text, text);
        RigidlearnText::unusedBodyLabel(text, 4);
        RigidlearnText::similarityIsBad(text);
    }
    return 0;
}
