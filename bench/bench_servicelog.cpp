// The service log receiver on loopback: a 50 MB log stream (header, then
// "rawc0 " lines) from a local socket into its log file through the
// receiver thread, against a bare loop that receives the same stream with
// the same receive size and time-out and writes it to a file. Prints one
// line:
//   service log: <ratio> of bare receive
// ratio = bare time / receiver time (1.0: the receiver costs nothing beyond
// receiving and writing).
//
// Usage: bench_servicelog [--megabytes N] [--short]
// (--short: a stream of 8 MB.)

#include "backendversions.h"
#include "benchsupport.h"
#include "datareceiver.h"
#include "iomanager.h"
#include "messageboxprovider.h"
#include "sockio.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace {

class NoBoxes : public MessageBoxProvider
{
public:
    void openMessageBox(int, QString, QString) override {}
};

// Answers what the receiver asks: every set is acknowledged, the log port is
// the bench's listener.
class LoopbackIo : public IOManager
{
public:
    explicit LoopbackIo(uint16_t port) : IOManager(&m_boxes), m_port(port) {}
    int transact(char *reply, const char *command) override
    {
        if (std::strcmp(command, "milvor2 get system log_output_sender_port") == 0)
            std::snprintf(reply, TextSize, "milvor2 set system log_output_sender_port %u", unsigned(m_port));
        else
            std::snprintf(reply, TextSize, "milvor2 ok");
        return 0;
    }
    int subscribeData(const char *, Requester *) override { return 0; }
    int unsubscribeData(const char *, Requester *) override { return 0; }
    const char *controllerIpAddress(char *buffer) override
    {
        std::strcpy(buffer, "127.0.0.1");
        return buffer;
    }

private:
    NoBoxes m_boxes;
    uint16_t m_port;
};

QByteArray logStream(qint64 bytes)
{
    QByteArray stream = "- version v2.14.1\r\n- protocol_version v1.12\r\n- headend\r\n";
    stream.reserve(int(bytes + 200));
    quint64 n = 0;
    while (stream.size() < bytes) {
        ++n;
        stream += (n % 2 ? "rawc0 " : "raw2c0 ") + QByteArray::number(n)
            + " 2 512.125 384.250 1.000 0.998 12 3 4 0.00012\r\n";
    }
    return stream;
}

// A listener on 127.0.0.1 with a port of the system's choosing.
int listenLocal(uint16_t *port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(fd, 1) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &length) != 0)
        return -1;
    *port = ntohs(a.sin_port);
    return fd;
}

// Accepts one connection, sends the stream and closes.
void serve(int listener, const QByteArray *stream)
{
    const int fd = ::accept(listener, nullptr, nullptr);
    if (fd < 0)
        return;
    const char *p = stream->constData();
    qint64 left = stream->size();
    while (left > 0) {
        const ssize_t n = ::send(fd, p, size_t(qMin<qint64>(left, 65536)), MSG_NOSIGNAL);
        if (n <= 0)
            break;
        p += n;
        left -= n;
    }
    ::close(fd);
}

double receiverSeconds(const QByteArray &stream, const QString &file, bool *ok)
{
    uint16_t port = 0;
    const int listener = listenLocal(&port);
    LoopbackIo io(port);
    BackendVersions versions(VersionTriple(2, 14, 1), VersionTriple(1, 12, -1), VersionTriple(1, 4, 2), QString());
    DataReceiver receiver(nullptr, &io, &versions);
    receiver.setLogFileName(file);
    receiver.setMaxLogSize(3072);
    // Takes the address; its listen on the port in use fails, as expected here.
    receiver.unlockFirewall();
    receiver.connectLogOutput();
    QElapsedTimer timer;
    timer.start();
    std::thread sender(serve, listener, &stream);
    receiver.start();
    // The receiver closes its side when the stream has ended.
    while (receiver.hasLogConnection())
        sockioSleepMs(1);
    receiver.stop();
    const double seconds = timer.nsecsElapsed() / 1e9;
    sender.join();
    ::close(listener);
    *ok = QFile(file).size() == stream.size();
    return seconds;
}

double bareSeconds(const QByteArray &stream, const QString &file, bool *ok)
{
    uint16_t port = 0;
    const int listener = listenLocal(&port);
    QElapsedTimer timer;
    timer.start();
    std::thread sender(serve, listener, &stream);
    SockioSocket *socket = nullptr;
    QFile out(file);
    *ok = sockioTcpConnect(&socket, 0x7F000001, port) == 0 && out.open(QIODevice::WriteOnly | QIODevice::Text);
    std::vector<char> buffer(DataReceiver::ReceiveBytes + 1);
    while (*ok) {
        const int n = sockioTcpReceive(socket, buffer.data(), DataReceiver::ReceiveBytes, DataReceiver::ReceiveWaitUs);
        if (n == -22 || n == -2)
            break;
        if (n > 0)
            out.write(buffer.data(), n);
    }
    out.close();
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (socket)
        sockioClose(socket);
    sender.join();
    ::close(listener);
    *ok = *ok && out.size() == stream.size();
    return seconds;
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const char *name = "service log";
    const double megabytes = bench::option(argc, argv, "--megabytes", bench::isShortRun(argc, argv) ? 8 : 50);
    if (!(megabytes >= 1 && megabytes <= 1024))
        return bench::cannotMeasure(name, "a stream of %g MB: 1 to 1024 MB", megabytes);
    QTemporaryDir dir;
    if (!dir.isValid())
        return bench::cannotMeasure(name, "no temporary folder");
    const QByteArray stream = logStream(qint64(megabytes * 1048576));
    bool receiverOk = true, bareOk = true;
    // One warm-up round for the page cache and the allocator, then the best
    // of three rounds each, taken by turns: the machine may be shared.
    double bare = 1e9, receiver = 1e9;
    for (int round = 0; round < 4; ++round) {
        bool ok = false;
        const double b = bareSeconds(stream, dir.filePath("bare.txt"), &ok);
        bareOk = bareOk && ok;
        const double r = receiverSeconds(stream, dir.filePath("logging.txt"), &ok);
        receiverOk = receiverOk && ok;
        QFile::remove(dir.filePath("bare.txt"));
        QFile::remove(dir.filePath("logging.txt"));
        if (round > 0) {
            bare = qMin(bare, b);
            receiver = qMin(receiver, r);
        }
    }
    if (!receiverOk || !bareOk)
        return bench::cannotMeasure(name, "the stream did not arrive whole (receiver %s, bare loop %s)",
                                    receiverOk ? "whole" : "short", bareOk ? "whole" : "short");
    std::printf("service log: %.2f of bare receive\n", bare / receiver);
    std::fprintf(stderr, "bare %.1f ms, receiver %.1f ms\n", bare * 1000, receiver * 1000);
    return 0;
}
