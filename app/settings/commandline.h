#ifndef MILVOR2_COMMANDLINE_H
#define MILVOR2_COMMANDLINE_H

// The main program's command line options and its command file.

#include <QString>
#include <QStringList>

class IOManager;

struct CommandLineOptions
{
    bool directStart = false;   // -directstart
    bool hostGiven = false;     // -host X
    QString host;               // X, as typed
    bool measure = false;       // -measure
    bool wakeup = false;        // -wakeup [MAC]
    QString wakeupMac;          // MAC after "-host X -wakeup", as typed
    bool help = false;          // -help, -h, -?, /help, /h, /?: show the help and end
};

// Brings the accepted combinations of option words into the one order that
// parseCommandLine() reads. Words are compared exactly.
void normalizeArguments(QStringList &words);

// text: the program's first arguments joined with single blanks. Option words
// are compared without regard to case; host and MAC keep theirs. Unknown words
// and incomplete combinations are ignored.
CommandLineOptions parseCommandLine(const QString &text);

// Six groups of two hexadecimal digits, separated by ':' (or, when the text
// has no ':', by '-').
bool isMacText(const QString &text);
// A MAC text written with '-' becomes the same text with ':'; anything else
// is left as it is.
void normalizeMacText(QString &text);

// Sends every line of the command file that begins with "milvor2 " to the
// controller, reporting on the bus ("standard", sender "Milvor2", type 1).
// A missing file does nothing. Returns the number of command lines handed
// to the connection (one too long for it is announced but not sent).
int runCommandFile(IOManager *io, const QString &path);

#endif
