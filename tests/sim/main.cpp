// controller-sim: the simulated tracking controller as a process of its own,
// for manual runs and for tests that start the program from outside.

#include "controllersim.h"
#include "simareas.h"
#include "simmoxupdate.h"
#include "numericlocale.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A self-pipe: the signal handler writes one byte, a QSocketNotifier in main watches the read end,
// and the quit then runs in the event loop rather than inside the handler.
int g_signalPipe[2] = {-1, -1};

// Runs in signal context, so it only calls write, one of the calls POSIX allows there. It puts
// errno back so the interrupted code never sees the handler's value.
void onSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    // Because the pipe is non-blocking, a full pipe makes write fail at once instead of stalling
    // the handler.
    if (::write(g_signalPipe[1], &byte, 1) < 0) {
        // Pipe full: a quit is already on its way.
    }
    errno = saved;
}

// The pipe is made before the handlers are installed, so a signal never meets a write end of -1.
// Close-on-exec keeps both ends out of programs this process runs, and SA_RESTART resumes system
// calls that SIGTERM or SIGINT interrupt. The result is false if the pipe or either sigaction
// fails.
bool installSignalHandlers()
{
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &action, nullptr) == 0 && ::sigaction(SIGINT, &action, nullptr) == 0;
}

// A pipe, socket or terminal on stdin belongs to whoever started us: its end
// means they are gone. /dev/null or a file says nothing.
bool stdinTellsParentEnd()
{
    struct stat st;
    if (::fstat(STDIN_FILENO, &st) != 0)
        return false;
    // FIFOs and sockets always count. A regular file or /dev/null falls through to the terminal
    // test, which is true only when this process is in the terminal's foreground group.
    if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))
        return true;
    // Reading the terminal from the background would stop the process.
    return ::isatty(STDIN_FILENO) && ::tcgetpgrp(STDIN_FILENO) == ::getpgrp();
}

// Prints to stderr with a fixed prefix and returns the code, so callers can write return
// fail(...).
int fail(int code, const QString &message)
{
    std::fprintf(stderr, "controller-sim: %s\n", qPrintable(message));
    return code;
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    useCNumericLocale();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated tracking controller (loopback only)."));
    parser.addHelpOption();
    const QCommandLineOption addressOption(QStringLiteral("address"),
        QStringLiteral("Loopback address to bind (default 127.0.0.2)."), QStringLiteral("address"),
        QStringLiteral("127.0.0.2"));
    const QCommandLineOption portOption(QStringLiteral("port"),
        QStringLiteral("TCP and UDP command port (default 50105)."), QStringLiteral("port"),
        QStringLiteral("50105"));
    const QCommandLineOption stateOption(QStringLiteral("state"),
        QStringLiteral("State file (default: the shipped default state); the areas add their parameters to it."),
        QStringLiteral("file"));
    const QCommandLineOption logOption(QStringLiteral("log"),
        QStringLiteral("Write every received command to this file."), QStringLiteral("file"));
    const QCommandLineOption rateOption(QStringLiteral("rate"),
        QStringLiteral("Frame rate of the data lines in Hz (default 60)."), QStringLiteral("hz"));
    const QCommandLineOption bodiesOption(QStringLiteral("bodies"),
        QStringLiteral("Number of bodies in the 6d lines (default 2)."), QStringLiteral("n"));
    const QCommandLineOption splitOption(QStringLiteral("split-replies"),
        QStringLiteral("Send every TCP reply in two segments 50 ms apart."));
    const QCommandLineOption longOption(QStringLiteral("long-reply"),
        QStringLiteral("Answer the first command that starts with this text with a 10 kB reply."),
        QStringLiteral("command"));
    const QCommandLineOption hostileOption(QStringLiteral("hostile-values"),
        QStringLiteral("Answer every count query with n and every other numeric value with an extreme "
                       "(try -1, 0, 100, 2147483647)."),
        QStringLiteral("n"));
    const QCommandLineOption updateImagesOption(QStringLiteral("update-images"),
        QStringLiteral("Write update images for this controller and its cameras into the folder (the program "
                       "folder's controller_update) and name the cameras' models as the images do."),
        QStringLiteral("folder"));
    parser.addOptions({addressOption, portOption, stateOption, logOption, rateOption, bodiesOption, splitOption,
                       longOption, hostileOption, updateImagesOption});
    // parse() instead of process() sends errors through fail with exit code 2 rather than letting
    // Qt exit on its own.
    if (!parser.parse(app.arguments()))
        return fail(2, parser.errorText());
    // showHelp prints the help and ends the process with code 0; it does not return.
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (!parser.positionalArguments().isEmpty())
        return fail(2, QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first()));

    const QString addressText = parser.value(addressOption);
    const QHostAddress address(addressText);
    bool loopback = false;
    const quint32 v4 = address.toIPv4Address(&loopback);
    loopback = loopback && address.protocol() == QAbstractSocket::IPv4Protocol && (v4 >> 24) == 127;
    if (!loopback)
        return fail(2, QStringLiteral("refusing address %1: only loopback addresses (127.0.0.0/8) are allowed")
                           .arg(addressText));
    bool ok = false;
    // toUShort rejects non-numeric text and anything above 65535; port 0 is refused separately.
    const quint16 port = parser.value(portOption).toUShort(&ok);
    if (!ok || port == 0)
        return fail(2, QStringLiteral("bad port %1").arg(parser.value(portOption)));

    // The order matters: the state is loaded first, the areas add their parameters on top, and
    // only then are camera models renamed, because the renaming reads the camera parameters the
    // areas set.
    ControllerSim sim;
    if (parser.isSet(stateOption) && !sim.loadState(parser.value(stateOption)))
        return fail(2, QStringLiteral("cannot load state file %1").arg(parser.value(stateOption)));
    // The areas' parameters (calibration types, body model, ...) go on top of the state.
    installAllAreas(sim);
    if (parser.isSet(updateImagesOption)) {
        QString error;
        if (!writeSimUpdateImages(parser.value(updateImagesOption), &error))
            return fail(2, error);
        nameCameraModelsAsImages(sim);
    }
    if (parser.isSet(logOption)) {
        // Opening with Truncate makes an unwritable path fail at start-up and empties an existing
        // log before the simulator is given its name.
        QFile probe(parser.value(logOption));
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return fail(2, QStringLiteral("cannot write log file %1").arg(probe.fileName()));
        probe.close();
        sim.setLogFile(probe.fileName());
    }
    if (parser.isSet(rateOption)) {
        const double hz = parser.value(rateOption).toDouble(&ok);
        // !(hz > 0) also rejects NaN, which fails every comparison, as well as "0" and "-5".
        if (!ok || !(hz > 0))
            return fail(2, QStringLiteral("bad rate %1").arg(parser.value(rateOption)));
        sim.setFrameRate(hz);
    }
    if (parser.isSet(hostileOption)) {
        const qint64 count = parser.value(hostileOption).toLongLong(&ok);
        if (!ok)
            return fail(2, QStringLiteral("bad hostile value %1").arg(parser.value(hostileOption)));
        sim.setHostileValues(count);
    }
    if (parser.isSet(bodiesOption)) {
        const int bodies = parser.value(bodiesOption).toInt(&ok);
        // Zero bodies are allowed; only negative or non-numeric counts are refused.
        if (!ok || bodies < 0)
            return fail(2, QStringLiteral("bad body count %1").arg(parser.value(bodiesOption)));
        sim.setBodyCount(bodies);
    }

    // The long reply's rule comes first: it is the one asked for by name.
    if (parser.isSet(longOption))
        sim.longReply(parser.value(longOption));
    // Called with an empty command text; the option's description says this splits every TCP
    // reply.
    if (parser.isSet(splitOption))
        sim.splitReply(QString());

    // Installed only after every argument check, so a bad option still exits with code 2 before
    // any handler exists.
    if (!installSignalHandlers())
        return fail(1, QStringLiteral("cannot install signal handlers"));
    QSocketNotifier signalNotifier(g_signalPipe[0], QSocketNotifier::Read);
    // Reads until the non-blocking pipe is empty, so several signals that arrive close together
    // lead to a single quit.
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, [] {
        char buffer[16];
        while (::read(g_signalPipe[0], buffer, sizeof buffer) > 0) {
        }
        QCoreApplication::quit();
    });

    // The parent's death arrives as SIGTERM; it may have died already.
    const pid_t parent = ::getppid();
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died before prctl, the process has already been given a new parent and no
    // death signal will come, so it exits at once.
    if (::getppid() != parent)
        return 0;

    std::unique_ptr<QSocketNotifier> stdinNotifier;
    if (stdinTellsParentEnd()) {
        stdinNotifier.reset(new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read));
        QObject::connect(stdinNotifier.get(), &QSocketNotifier::activated, &app, [&stdinNotifier] {
            char buffer[256];
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            // n == 0 means the other end closed stdin, and any error other than EAGAIN or EINTR is
            // treated the same way. Disabling the notifier stops it firing over and over at end of
            // file before the loop quits. Data that was read is discarded.
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                stdinNotifier->setEnabled(false);
                QCoreApplication::quit();
            }
        });
    }

    // Binding comes last, so the listening line is printed only after all setup has succeeded.
    if (!sim.start(address, port))
        return fail(1, QStringLiteral("cannot bind %1:%2 (TCP and UDP)").arg(address.toString()).arg(port));
    std::printf("controller-sim listening on %s:%u\n", qPrintable(sim.addressText()), unsigned(sim.port()));
    // Flushed at once because stdout on a pipe is fully buffered, and a reader waiting for this
    // line would otherwise never see it.
    std::fflush(stdout);

    return app.exec();
}
