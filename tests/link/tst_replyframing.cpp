/*
 * Checks that replies are framed by their terminating NUL. ReplyFramer is first driven directly
 * with byte pieces. IOManagerUdpTcp then talks to RawController, a single-client TCP server on a
 * loopback address that runs on its own thread and sends each reply in timed pieces. Across every
 * segmentation each command must get its own reply, an overlong reply must be cut to what fits
 * without shifting later replies, and a piece arriving after the first wait must be completed by
 * the second wait.
 */
#include "iomanagerudptcp.h"
#include "recording.h"
#include "testmain.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// A controller stand-in on a raw socket that sends each reply exactly as
// the test lays it out in pieces, so that the pieces reach the connection
// as separate TCP segments.
class RawController
{
public:
    // One chunk of a reply and how long the server sleeps before sending it, so separate pieces
    // leave as separate sends.
    struct Piece
    {
        std::string bytes;
        int delayMs; // before this piece
    };
    // Pieces of the reply to a command (the command without its NUL).
    using Script = std::function<std::vector<Piece>(const std::string &command)>;

    explicit RawController(Script script) : m_script(std::move(script)) {}
    ~RawController() { stop(); }

    // Binds to the given address with port 0, so the system picks a free port, which getsockname
    // reads back. The backlog is one because only one client is served. Any failure returns false
    // before the server thread starts.
    bool start(const char *address)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        inet_pton(AF_INET, address, &a.sin_addr);
        socklen_t length = sizeof a;
        if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0
            || ::listen(m_listen, 1) != 0 || getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &length) != 0)
            return false;
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { serve(); });
        return true;
    }

    // Shutting the sockets down first wakes the server thread from accept or recv, so join cannot
    // hang. Closing only after join keeps the thread from using a closed descriptor.
    void stop()
    {
        if (m_listen >= 0)
            ::shutdown(m_listen, SHUT_RDWR);
        if (m_client >= 0)
            ::shutdown(m_client, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        if (m_client >= 0)
            ::close(m_client);
        if (m_listen >= 0)
            ::close(m_listen);
        m_client = m_listen = -1;
    }

    uint16_t port() const { return m_port; }
    std::vector<std::string> commands() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_commands;
    }

private:
    // Serves the single accepted client until recv ends. TCP_NODELAY sends each piece as soon as
    // it is written instead of merging small writes. Incoming bytes are split at each NUL into
    // commands, each recorded under the mutex and answered piece by piece in order. MSG_NOSIGNAL
    // keeps a vanished client from raising SIGPIPE.
    void serve()
    {
        m_client = ::accept(m_listen, nullptr, nullptr);
        if (m_client < 0)
            return;
        const int one = 1;
        setsockopt(m_client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::string pending;
        char buffer[1024];
        for (;;) {
            const ssize_t n = ::recv(m_client, buffer, sizeof buffer, 0);
            if (n <= 0)
                return;
            pending.append(buffer, size_t(n));
            size_t nul;
            while ((nul = pending.find('\0')) != std::string::npos) {
                const std::string command = pending.substr(0, nul);
                pending.erase(0, nul + 1);
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_commands.push_back(command);
                }
                for (const Piece &piece : m_script(command)) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(piece.delayMs));
                    ::send(m_client, piece.bytes.data(), piece.bytes.size(), MSG_NOSIGNAL);
                }
            }
        }
    }

    Script m_script;
    int m_listen = -1;
    int m_client = -1;
    uint16_t m_port = 0;
    std::thread m_thread;
    // Guards m_commands between the server thread that appends and commands() on the test thread.
    mutable std::mutex m_mutex;
    std::vector<std::string> m_commands;
};

// The reply a well-behaved controller gives: every get answers with its
// parameter and a value of its own, so a reply taken for the wrong command
// shows.
std::string answerOf(const std::string &command)
{
    // A get of a listed parameter is answered with its own value, an unlisted one with "0", and
    // any other command with "milvor2 ok". For example, "milvor2 get system hostname" gives
    // "milvor2 set system hostname ctrl-7".
    static const std::map<std::string, std::string> values = {
        {"status active", "none"},
        {"system hostname", "ctrl-7"},
        {"body number_of_bodies standard", "12"},
        {"system version", "v2.14.1"},
    };
    const std::string head = "milvor2 get ";
    if (command.compare(0, head.size(), head) != 0)
        return "milvor2 ok";
    const std::string parameter = command.substr(head.size());
    const auto it = values.find(parameter);
    return "milvor2 set " + parameter + ' ' + (it == values.end() ? "0" : it->second);
}

std::string framedWithNul(const std::string &text)
{
    return text + '\0';
}

// How the reply is cut into segments.
std::vector<RawController::Piece> inPieces(const std::string &reply, const QString &layout)
{
    const std::string whole = framedWithNul(reply);
    if (layout == "whole")
        return {{whole, 0}};
    if (layout == "halves") {
        const size_t half = whole.size() / 2;
        return {{whole.substr(0, half), 0}, {whole.substr(half), 50}};
    }
    if (layout == "nul apart")
        return {{reply, 0}, {std::string(1, '\0'), 50}};
    if (layout == "three pieces")
        return {{whole.substr(0, 5), 0}, {whole.substr(5, 10), 30}, {whole.substr(15), 30}};
    if (layout == "with a stray reply behind") // not to be taken for the next command's
        return {{whole + framedWithNul("milvor2 set status active mea"), 0}};
    return {};
}

// io is declared after the recorders, so it is destroyed before the box provider and receiver it
// was given. The destructor unregisters the receiver first.
struct Connection
{
    RecordingBoxProvider boxes;
    RecordingReceiver events;
    std::unique_ptr<IOManagerUdpTcp> io;

    bool connect(const RawController &controller, const char *address)
    {
        io.reset(new IOManagerUdpTcp(&boxes));
        io->registerReceiver("standard", &events);
        uint16_t dataPort = 0;
        return io->connectToController(address, controller.port(), &dataPort) == 0;
    }
    ~Connection()
    {
        if (io)
            io->unregisterReceiver("standard", &events);
    }
};

const char Address[] = "127.0.0.231";

} // namespace

// Replies are framed by their NUL, however the controller's bytes are cut
// into segments.
class TestReplyFraming : public QObject
{
    Q_OBJECT

private slots:
    void framerCollectsUpToTheNul_data();
    void framerCollectsUpToTheNul();

    void segmentedRepliesKeepTheLinkInStep_data();
    void segmentedRepliesKeepTheLinkInStep();
    void anOverlongReplyCostsOneCommand_data();
    void anOverlongReplyCostsOneCommand();
    void aPieceThatCameLateIsTakenBySecondWait();
};

// usedOfLast is how many bytes the final feed consumed and byteCount the total up to and including
// the NUL. For "two pieces", "milvor2" takes 7 and " ok\0" takes 4, for 11. For "a longer reply",
// 150 + 151 = 301 bytes are counted, but only 150 a's and 49 b's are kept.
void TestReplyFraming::framerCollectsUpToTheNul_data()
{
    QTest::addColumn<QByteArrayList>("pieces");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("usedOfLast");
    QTest::addColumn<int>("byteCount");

    const QByteArray nul(1, '\0');
    QTest::newRow("one piece") << QByteArrayList{"milvor2 ok" + nul} << QByteArray("milvor2 ok") << 11 << 11;
    QTest::newRow("empty reply") << QByteArrayList{nul} << QByteArray() << 1 << 1;
    QTest::newRow("two pieces") << QByteArrayList{"milvor2", " ok" + nul} << QByteArray("milvor2 ok") << 4 << 11;
    QTest::newRow("bytes after the nul are not used")
        << QByteArrayList{"milvor2 ok" + nul + "late" + nul} << QByteArray("milvor2 ok") << 11 << 11;
    QTest::newRow("199 characters are kept whole")
        << QByteArrayList{QByteArray(199, 'a') + nul} << QByteArray(199, 'a') << 200 << 200;
    QTest::newRow("a longer reply keeps its first 199")
        << QByteArrayList{QByteArray(150, 'a'), QByteArray(150, 'b') + nul}
        << QByteArray(150, 'a') + QByteArray(49, 'b') << 151 << 301;
    // The three pieces count 4096 + 4096 + 2049 = 10241 bytes. Only the first 199 x's are kept,
    // and "next" after the NUL is left unconsumed.
    QTest::newRow("10 kB in pieces") << QByteArrayList{QByteArray(4096, 'x'), QByteArray(4096, 'y'),
                                                       QByteArray(2048, 'z') + nul + "next"}
                                     << QByteArray(199, 'x') << 2049 << 10241;
}

void TestReplyFraming::framerCollectsUpToTheNul()
{
    QFETCH(QByteArrayList, pieces);
    QFETCH(QByteArray, text);
    QFETCH(int, usedOfLast);
    QFETCH(int, byteCount);

    // Every piece before the last must be taken whole, because the NUL has not come yet.
    ReplyFramer framer;
    int used = 0;
    for (int i = 0; i < pieces.size(); ++i) {
        QVERIFY(!framer.isComplete());
        used = framer.feed(pieces.at(i).constData(), pieces.at(i).size());
        if (i + 1 < pieces.size())
            QCOMPARE(used, pieces.at(i).size());
    }
    QVERIFY(framer.isComplete());
    QCOMPARE(used, usedOfLast);
    QCOMPARE(QByteArray(framer.text()), text);
    QCOMPARE(framer.byteCount(), byteCount);
    QCOMPARE(framer.feed("more", 5), 0); // a complete reply takes nothing more

    // After reset the framer is empty and incomplete again, ready for the next reply.
    framer.reset();
    QVERIFY(!framer.isComplete());
    QCOMPARE(QByteArray(framer.text()), QByteArray());
}

void TestReplyFraming::segmentedRepliesKeepTheLinkInStep_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<bool>("asynchronous");
    for (const char *layout : {"whole", "halves", "nul apart", "three pieces", "with a stray reply behind"}) {
        QTest::newRow(layout) << QString(layout) << false;
        QTest::newRow(qPrintable(QString(layout) + ", asynchronous")) << QString(layout) << true;
    }
}

// Consecutive gets, each answered in segments: every one gets its own value,
// none the previous command's.
void TestReplyFraming::segmentedRepliesKeepTheLinkInStep()
{
    QFETCH(QString, layout);
    QFETCH(bool, asynchronous);

    RawController controller([&](const std::string &command) { return inPieces(answerOf(command), layout); });
    QVERIFY(controller.start(Address));
    Connection c;
    QVERIFY(c.connect(controller, Address));

    const QList<QPair<QByteArray, QByteArray>> gets = {
        {"status active", "none"},
        {"status active", "none"},
        {"system hostname", "ctrl-7"},
        {"status active", "none"},
        {"body number_of_bodies standard", "12"},
        {"status active", "none"},
    };
    for (const auto &get : gets) {
        char value[IOManager::TextSize] = "unset";
        if (asynchronous) {
            c.io->prepareNextCommand(true, 2000, false);
            QCOMPARE(c.io->getString(value, "%s", get.first.constData()), 1);
            QCOMPARE(c.io->waitAsyncReply(), 0);
        } else {
            QCOMPARE(c.io->getString(value, "%s", get.first.constData()), 0);
        }
        QCOMPARE(QByteArray(value), get.second);
    }
    QVERIFY(!c.io->isLinkBroken());
    QVERIFY(c.events.messages().isEmpty());
    QVERIFY(c.boxes.boxes().isEmpty());
    QCOMPARE(int(controller.commands().size()), gets.size());
}

void TestReplyFraming::anOverlongReplyCostsOneCommand_data()
{
    QTest::addColumn<QString>("layout");
    QTest::newRow("in one go") << "whole";
    QTest::newRow("in two segments") << "halves";
}

// A 10 kB reply: its command gets the first 199 characters, the following
// commands their own replies, and the link stays.
void TestReplyFraming::anOverlongReplyCostsOneCommand()
{
    QFETCH(QString, layout);
    const std::string longValue(10 * 1024, 'h');
    RawController controller([&](const std::string &command) {
        if (command == "milvor2 get system hostname")
            return inPieces("milvor2 set system hostname " + longValue, layout);
        return inPieces(answerOf(command), "whole");
    });
    QVERIFY(controller.start(Address));
    Connection c;
    QVERIFY(c.connect(controller, Address));

    char value[IOManager::TextSize];
    // The framer keeps TextSize - 1 characters. The reply's 28-character head "milvor2 set system
    // hostname " comes off, so the value is the rest of those characters, all 'h'.
    QCOMPARE(c.io->getString(value, "system hostname"), 0);
    const int head = int(strlen("milvor2 set system hostname "));
    QCOMPARE(QByteArray(value), QByteArray(IOManager::TextSize - 1 - head, 'h'));

    // Ten more rounds of gets prove that none of the rest of the 10 kB reply is taken as a later
    // command's reply.
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(c.io->getString(value, "status active"), 0);
        QCOMPARE(QByteArray(value), QByteArray("none"));
        int bodies = 0;
        QCOMPARE(c.io->getInt(&bodies, "body number_of_bodies standard"), 0);
        QCOMPARE(bodies, 12);
    }
    QVERIFY(!c.io->isLinkBroken());
    QVERIFY(c.events.messages().isEmpty());
}

// The first piece comes within the first wait, the rest only after it: the
// second wait completes the reply, which is taken whole, without a message.
void TestReplyFraming::aPieceThatCameLateIsTakenBySecondWait()
{
    // The hostname reply is split after its first 12 bytes, "milvor2 set ", with the rest sent 400
    // ms later. All other replies go whole.
    RawController controller([&](const std::string &command) {
        const std::string reply = framedWithNul(answerOf(command));
        if (command == "milvor2 get system hostname")
            return std::vector<RawController::Piece>{{reply.substr(0, 12), 0}, {reply.substr(12), 400}};
        return std::vector<RawController::Piece>{{reply, 0}};
    });
    QVERIFY(controller.start(Address));
    Connection c;
    QVERIFY(c.connect(controller, Address));

    char value[IOManager::TextSize];
    // With 250 ms per wait, the first wait ends with only the head received, and the second wait,
    // by 500 ms, receives the remainder.
    c.io->setDefaultTimeoutUs(250000); // every wait 250 ms
    QCOMPARE(c.io->getString(value, "system hostname"), 0);
    QCOMPARE(QByteArray(value), QByteArray("ctrl-7"));
    QCOMPARE(c.io->getString(value, "status active"), 0);
    QCOMPARE(QByteArray(value), QByteArray("none"));
    QVERIFY(!c.io->isLinkBroken());
    QVERIFY(c.events.messages().isEmpty());
}

MILVOR2_TEST_MAIN(TestReplyFraming)
#include "tst_replyframing.moc"
