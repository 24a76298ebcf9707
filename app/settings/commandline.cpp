/*
 * Turns the program's arguments into CommandLineOptions and runs the command file.
 * parseCommandLine first lets normalizeArguments reorder the known combinations, then reads only
 * the leading word and fixed positions after it. Options in any other order are ignored. isMacText
 * checks a wakeup MAC, and normalizeMacText rewrites a '-' form with ':'. runCommandFile sends
 * each matching line of a file to the controller and posts progress on the bus.
 */
#include "commandline.h"

#include "busnames.h"
#include "iomanager.h"

#include <QFile>
#include <QTextStream>

void normalizeArguments(QStringList &words)
{
    // Only word counts 2 to 5 are reordered; any other count, or a combination not matched below,
    // stays as it is.
    const int n = words.size();
    // e.g. "-measure -directstart" becomes "-directstart -measure".
    if (n == 2) {
        if (words[0] == "-measure" && words[1] == "-directstart")
            words = QStringList{"-directstart", "-measure"};
        else if (words[0] == "-wakeup" && words[1] == "-directstart")
            words = QStringList{"-directstart", "-wakeup"};
    } else if (n == 3) {
        // "-measure -host X" becomes "-host X -measure", keeping the host word.
        if (words[0] == "-measure" && words[1] == "-host") {
            words = QStringList{"-host", words[2], "-measure"};
        } else if (words.contains("-directstart") && words.contains("-wakeup") && words.contains("-measure")
                   && !(words[0] == "-directstart" && words[1] == "-wakeup")) {
            // Any order of the three flags not already starting "-directstart -wakeup" becomes the
            // order parseCommandLine reads. An order that does start that way already ends with
            // "-measure".
            words = QStringList{"-directstart", "-wakeup", "-measure"};
        }
    } else if (n == 4) {
        // "-wakeup M -host X" becomes "-host X -wakeup M".
        if (words[0] == "-wakeup" && words[2] == "-host")
            words = QStringList{"-host", words[3], "-wakeup", words[1]};
    } else if (n == 5) {
        const int host = words.indexOf("-host");
        const int wakeup = words.indexOf("-wakeup");
        const int measure = words.indexOf("-measure");
        // All three flags must be present, with a word after -host and -wakeup, and the values
        // move with their flags: "-measure -wakeup M -host X" becomes "-host X -wakeup M
        // -measure". Positions 0, 2 and 4 are already in that order.
        if (host >= 0 && wakeup >= 0 && measure >= 0 && host + 1 < n && wakeup + 1 < n
            && !(host == 0 && wakeup == 2 && measure == 4)) {
            words = QStringList{words[host], words[host + 1], words[wakeup], words[wakeup + 1], words[measure]};
        }
    }
}

CommandLineOptions parseCommandLine(const QString &text)
{
    CommandLineOptions options;
    // Split on single blanks with empty parts kept, so doubled blanks give empty words that occupy
    // positions.
    QStringList words = text.split(' ', Qt::KeepEmptyParts);
    normalizeArguments(words);
    if (words.isEmpty())
        return options;

    const int n = words.size();
    // Lower-cased only for comparison; host and MAC are taken from words unchanged.
    auto word = [&](int i) { return words[i].toLower(); };
    const QString first = word(0);

    if (first == "-directstart") {
        options.directStart = true;
        // After -directstart, only -measure, or -wakeup optionally followed by -measure, is read;
        // this -wakeup takes no MAC.
        if (n > 1) {
            if (word(1) == "-measure") {
                options.measure = true;
            } else if (word(1) == "-wakeup") {
                options.wakeup = true;
                if (n > 2 && word(2) == "-measure")
                    options.measure = true;
            }
        }
    } else if (first == "-host") {
        options.hostGiven = true;
        // A lone "-host" sets hostGiven with an empty host.
        if (n > 1)
            options.host = words[1];
        if (n > 2) {
            if (word(2) == "-measure") {
                options.measure = true;
            } else if (word(2) == "-wakeup") {
                options.wakeup = true;
                if (n > 3 && isMacText(words[3])) {
                    options.wakeupMac = words[3];
                    if (n > 4 && word(4) == "-measure")
                        options.measure = true;
                } else {
                    // A -wakeup without a valid MAC is dropped, and a following -measure is not
                    // read: "-host X -wakeup -measure" gives only the host.
                    options.wakeup = false;
                }
            }
        }
    } else if (first == "-help" || first == "-h" || first == "-?" || first == "/help" || first == "/h" || first == "/?") {
        options.help = true;
    }
    return options;
}

bool isMacText(const QString &text)
{
    QChar separator;
    // A text with both signs is split on ':' alone, so its '-' groups fail the length check.
    if (text.contains(':'))
        separator = ':';
    else if (text.contains('-'))
        separator = '-';
    else
        return false;
    const QStringList groups = text.split(separator, Qt::KeepEmptyParts);
    if (groups.size() != 6)
        return false;
    for (const QString &group : groups) {
        if (group.size() != 2)
            return false;
        for (const QChar c : group) {
            const ushort u = c.unicode();
            // Only ASCII hex digits of either case pass, e.g. groups like "0A" or "1b".
            if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')))
                return false;
        }
    }
    return true;
}

void normalizeMacText(QString &text)
{
    if (!text.contains('-'))
        return;
    QString copy = text;
    copy.replace('-', ':');
    // The ':' copy is checked before it replaces the text, so a '-' text that is no MAC stays as
    // written.
    if (isMacText(copy))
        text = copy;
}

namespace {

void sendEvent(IOManager *io, const QString &text)
{
    io->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary, text.toLatin1().constData());
}

} // namespace

int runCommandFile(IOManager *io, const QString &path)
{
    QFile file(path);
    // A missing file returns 0 without a message. A file that exists but cannot be opened is
    // reported on the bus and also gives 0.
    if (!file.exists())
        return 0;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        sendEvent(io, QString("Cannot open file %1").arg(path));
        return 0;
    }
    sendEvent(io, QString("Executing command file %1").arg(path));

    // Latin-1 both ways, so every byte of a line reaches the controller as
    // it stands in the file.
    QTextStream in(&file);
    in.setCodec("ISO-8859-1");
    int sent = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // Lines without this exact lower-case prefix and blank at their very start are skipped
        // without a message.
        if (!line.startsWith("milvor2 "))
            continue;
        sendEvent(io, QString("Executing command '%1'").arg(line));
        const QByteArray command = line.toLatin1();
        char reply[IOManager::TextSize];
        // The line is data, never a format: a '%' must reach the controller
        // unchanged.
        io->sendCommand(reply, "%s", command.constData());
        // Counted once handed over, whatever the controller replies; the reply is not checked.
        ++sent;
    }
    if (sent == 0)
        sendEvent(io, "No milvor2 command found to execute");
    return sent;
}
