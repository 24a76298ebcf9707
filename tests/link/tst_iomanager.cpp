/*
 * Unit tests of the IOManager base class, run against FakeIOManager. The fake replaces the
 * transport with a script of replies and records each command text along with the command options
 * in force when it was sent. The tests cover reply prefix matching, value parsing, command length
 * limits, prepared options (asynchronous, timeout, quiet) and how they are given back after each
 * command. They also cover waiting for asynchronous replies, error boxes, a message bus keyed by
 * receiver name, and measurement start and stop listeners. Most tests end with allPermitsFree, so
 * a path that keeps a permit or returns one twice fails.
 */
#include "testmain.h"

#include "iomanager.h"
#include "recording.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstring>
#include <functional>
#include <thread>

namespace {

// A transport that answers from a script and records what it was asked.
// A step with code 1 leaves the reply pending; pollAsyncReply delivers it
// once asyncReady is set.
class FakeIOManager : public IOManager
{
public:
    using IOManager::CommandOptions;

    // One scripted answer. code is what transact returns; 1 means the reply stays pending for
    // pollAsyncReply.
    struct Step
    {
        int code;
        QByteArray reply;
    };

    explicit FakeIOManager(MessageBoxProvider *provider = nullptr) : IOManager(provider) {}

    // Steps are consumed in order, one per transact call. The mutex lets a test script answers
    // while another thread sends commands.
    void answer(const QByteArray &reply, int code = 0)
    {
        QMutexLocker lock(&m_mutex);
        m_script.append(Step{code, reply});
    }

    // Returns a copy taken under the lock, since transact may append from another thread at the
    // same time.
    QList<QByteArray> commands() const
    {
        QMutexLocker lock(&m_mutex);
        return m_commands;
    }

    QList<CommandOptions> optionsSeen() const
    {
        QMutexLocker lock(&m_mutex);
        return m_options;
    }

    // Records the command and the options current at send time, then takes the next step. With the
    // script empty it answers "milvor2 ok" with code 0. The lock is released before the reply is
    // copied or afterReply runs, so afterReply can issue nested commands that call transact again.
    int transact(char *reply, const char *command) override
    {
        Step step{0, "milvor2 ok"};
        {
            QMutexLocker lock(&m_mutex);
            m_commands.append(QByteArray(command));
            m_options.append(commandOptions());
            if (!m_script.isEmpty())
                step = m_script.takeFirst();
        }
        // A pending step returns 1 without copying a reply or calling afterReply; its text waits
        // in asyncReply.
        if (step.code == 1) {
            asyncReply = step.reply;
            return 1;
        }
        // qstrncpy copies at most TextSize bytes, including the terminating null.
        qstrncpy(reply, step.reply.constData(), TextSize);
        if (afterReply)
            afterReply(QByteArray(command));
        return step.code;
    }

    // Counts every poll, so tests can tell whether waiting polled at all. Before asyncReady it
    // returns 0, meaning nothing yet. Once ready, it copies the stored reply into the base class's
    // pending buffer only when asyncCode is 1, and returns asyncCode, so any other code ends the
    // wait with no reply text.
    int pollAsyncReply() override
    {
        ++polls;
        if (!asyncReady)
            return 0;
        if (asyncCode == 1)
            qstrncpy(pendingReplyBuffer(), asyncReply.constData(), TextSize);
        return asyncCode;
    }

    int subscribeData(const char *, Requester *) override { return 0; }
    int unsubscribeData(const char *, Requester *) override { return 0; }

    // Exposes the base class's own poll, which initialState expects to return 0.
    int basePollAsyncReply() { return IOManager::pollAsyncReply(); }

    // True when exactly the 6 permits are free and no option is left over:
    // a preparation then holds one, which shows as busy only if none was
    // given back twice.
    bool allPermitsFree()
    {
        // Any permit still held by a command shows as busy and fails the check at once.
        if (isBusy())
            return false;
        const CommandOptions before = commandOptions();
        if (before.prepared || before.asynchronous || before.quiet || before.timeoutMs != -1)
            return false;
        prepareNextCommand(false, -1, false);
        const bool holdsOne = isBusy();
        // Undoes the trial preparation by hand: the options are reset first, then the one permit
        // it took is returned. This leaves the state as the check found it.
        setCommandOptions(CommandOptions());
        releasePermits(1);
        return holdsOne;
    }

    // What the transport does while measurement listeners run.
    void announceMeasurementStarted()
    {
        // Plays a transport that, with a command in flight, hands back 5 permits and clears the
        // options so listeners can send their own commands with defaults. It then takes the
        // permits again and restores the saved options, so the resuming command keeps its own
        // options.
        const CommandOptions saved = commandOptions();
        releasePermits(5);
        setCommandOptions(CommandOptions());
        notifyMeasurementStarted();
        acquirePermits(5);
        setCommandOptions(saved);
    }

    // Runs after each synchronous reply with the command text. It lets a test act in the middle of
    // a command, before the caller parses the reply.
    std::function<void(const QByteArray &command)> afterReply;
    QByteArray asyncReply;
    // Set by the test or by a timer callback to let pollAsyncReply deliver.
    std::atomic<bool> asyncReady{false};
    // Code pollAsyncReply returns once ready: 1 delivers asyncReply, and any other value passes
    // through with no reply.
    int asyncCode = 1;
    int polls = 0;

private:
    // Guards the script and both records. It is mutable so the const readers can lock it.
    mutable QMutex m_mutex;
    QList<Step> m_script;
    QList<QByteArray> m_commands;
    QList<CommandOptions> m_options;
};

// Matches the options a command is recorded with when nothing was prepared for it.
bool isDefault(const FakeIOManager::CommandOptions &o)
{
    return !o.prepared && !o.asynchronous && !o.quiet && o.timeoutMs == -1;
}

// The destinations of every get kind, pre-filled so that untouched values show.
struct Destinations
{
    // Pre-filled, so "untouched" or -7 in value() shows that the operation wrote nothing.
    char text[IOManager::TextSize] = "untouched";
    int ints[4] = {-7, -7, -7, -7};
    double doubles[3] = {-7, -7, -7};
    bool flag = true;

    // Runs the operation named op ("send", "string", "int", "ints3",
    // "double", "doubles2", "bool", "set") with the parameter or command.
    int run(IOManager &io, const QString &op, const QByteArray &parameter)
    {
        // Every operation passes the parameter as a "%s" argument, so percent signs in it are not
        // read as format directives.
        const char *p = parameter.constData();
        if (op == "send")
            return io.sendCommand(text, "%s", p);
        if (op == "string")
            return io.getString(text, "%s", p);
        if (op == "int")
            return io.getInt(ints, "%s", p);
        if (op == "ints3")
            return io.getInts(ints, 3, "%s", p);
        if (op == "double")
            return io.getDouble(doubles, "%s", p);
        if (op == "doubles2")
            return io.getDoubles(doubles, 2, "%s", p);
        if (op == "bool")
            return io.getBool(&flag, "%s", p);
        if (op == "set")
            return io.setParameter("%s", p);
        // qFatal aborts, so a misspelled op in a data row stops the run; the return after it is
        // never reached.
        qFatal("unknown operation %s", qPrintable(op));
        return 0;
    }

    // Renders the destination each op writes in the form the data rows compare against. All slots
    // are shown, so a write beyond the asked count would change the output, for example the fourth
    // int after "ints3".
    QString value(const QString &op) const
    {
        if (op == "send" || op == "string")
            return QString::fromLatin1(text);
        if (op == "int" || op == "ints3")
            return QStringLiteral("%1,%2,%3,%4").arg(ints[0]).arg(ints[1]).arg(ints[2]).arg(ints[3]);
        if (op == "double" || op == "doubles2")
            return QStringLiteral("%1,%2,%3").arg(doubles[0]).arg(doubles[1]).arg(doubles[2]);
        if (op == "bool")
            return flag ? "true" : "false";
        return QString();
    }
};

// The exact text each op is expected to hand the transport. send passes the parameter as it is;
// set and every get put "milvor2 set " or "milvor2 get " before it.
QByteArray sentCommand(const QString &op, const QByteArray &parameter)
{
    if (op == "send")
        return parameter;
    if (op == "set")
        return "milvor2 set " + parameter;
    return "milvor2 get " + parameter;
}

// Used by the rows whose -99 reply carries a count of 1; PluralText3 serves a count of 3.
const char SingularText[] =
    "Measurement start failed:\nThere is 1 pair of similar or equal targets\n(see 'Event Display' for details)";
const char PluralText3[] =
    "Measurement start failed:\nThere are 3 pair(s) of similar or equal targets\n(see 'Event Display' for details)";

} // namespace

class TestIOManager : public QObject
{
    Q_OBJECT

private slots:
    void initialState();

    void getSet_data();
    void getSet();
    void matchReplyPrefix_data();
    void matchReplyPrefix();
    void parse_data();
    void parse();
    void parseBadArguments();

    void commandTooLong_data();
    void commandTooLong();
    void preparedOptionsReachTransport_data();
    void preparedOptionsReachTransport();
    void preparedCommandEnds_data();
    void preparedCommandEnds();
    void trackingStart_data();
    void trackingStart();
    void prepareWaitsForPreparedCommand();

    void waitWithoutPendingCommand();
    void asyncCompletion_data();
    void asyncCompletion();
    void asyncTimeout();

    void errorBoxes_data();
    void errorBoxes();
    void asyncErrorBox_data();
    void asyncErrorBox();

    void listenerCommandsDoNotDisturbCommandInFlight();

    void busWithoutReceiver();
    void busRegistration();
    void busNestedSend();
    void busFromOtherThreads();
    void busUnregisterDuringDelivery();

    void requesters();
};

// A fresh manager has a default timeout of 2000000 microseconds, all permits free and no
// controller address. controllerIpAddress returns the buffer it was given and leaves it empty.
void TestIOManager::initialState()
{
    FakeIOManager io;
    QCOMPARE(io.defaultTimeoutUs(), 2000000);
    QVERIFY(io.allPermitsFree());
    QCOMPARE(io.basePollAsyncReply(), 0);

    char buffer[IOManager::TextSize] = "10.0.0.1";
    QCOMPARE(io.controllerIpAddress(buffer), static_cast<const char *>(buffer));
    QCOMPARE(buffer[0], '\0');
}

void TestIOManager::getSet_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QByteArray>("parameter");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("value");

    // Prefix matching
    QTest::newRow("number with leading zero in reply") << "int" << QByteArray("body b1") << 0
        << QByteArray("milvor2 set body b01 5") << 0 << "5,-7,-7,-7";
    QTest::newRow("number with leading zero asked") << "int" << QByteArray("camera c01 gain") << 0
        << QByteArray("milvor2 set camera c1 gain 7") << 0 << "7,-7,-7,-7";
    QTest::newRow("b005 is b5") << "string" << QByteArray("body b005 name") << 0
        << QByteArray("milvor2 set body b5 name foo bar") << 0 << "foo bar";
    QTest::newRow("c0 is c00") << "string" << QByteArray("cam c0 x") << 0
        << QByteArray("milvor2 set cam c00 x v") << 0 << "v";
    // Numbers compare by value only within a whole word: c1 matches neither c1x nor a bare c, and
    // the rows expect -32 for these.
    QTest::newRow("c1 is not c1x") << "string" << QByteArray("cam c1 x") << 0
        << QByteArray("milvor2 set cam c1x x v") << -32 << "untouched";
    QTest::newRow("c1 is not c") << "string" << QByteArray("cam c1 x") << 0
        << QByteArray("milvor2 set cam c x v") << -32 << "untouched";
    QTest::newRow("other number") << "int" << QByteArray("body b1") << 0
        << QByteArray("milvor2 set body b2 5") << -32 << "-7,-7,-7,-7";
    // A quoted word containing blanks counts as one word on both sides.
    QTest::newRow("single-quoted word with blank") << "string" << QByteArray("target 'my tool' name") << 0
        << QByteArray("milvor2 set target 'my tool' name abc") << 0 << "abc";
    QTest::newRow("double-quoted word with blank") << "string" << QByteArray("name \"a b\"") << 0
        << QByteArray("milvor2 set name \"a b\" x y") << 0 << "x y";
    QTest::newRow("reply shorter than prefix") << "string" << QByteArray("body b1") << 0
        << QByteArray("milvor2 set body") << -32 << "untouched";
    // A plain ok to a get counts as a mismatch (-32), not as a success with no value.
    QTest::newRow("ok to a get") << "int" << QByteArray("body b1") << 0
        << QByteArray("milvor2 ok") << -32 << "-7,-7,-7,-7";
    QTest::newRow("case differs") << "string" << QByteArray("Body b1") << 0
        << QByteArray("milvor2 set body b1 x") << -32 << "untouched";
    // A matching reply with no value gives an empty string with result 0, but -33 for an int,
    // whose slots stay untouched.
    QTest::newRow("no value: empty string") << "string" << QByteArray("body b1") << 0
        << QByteArray("milvor2 set body b1") << 0 << "";
    QTest::newRow("no value: no int") << "int" << QByteArray("body b1") << 0
        << QByteArray("milvor2 set body b1") << -33 << "-7,-7,-7,-7";

    // Value counts and conversions
    QTest::newRow("yes as int") << "int" << QByteArray("config is_changeable") << 0
        << QByteArray("milvor2 set config is_changeable yes") << -34 << "-7,-7,-7,-7";
    QTest::newRow("three ints") << "ints3" << QByteArray("v") << 0
        << QByteArray("milvor2 set v 1 -2 3") << 0 << "1,-2,3,-7";
    // Parsing fills slots as it goes. With too few or too many values, the converted ones stay
    // written and the result is -33. A value that does not convert stops parsing at once with -34
    // and keeps the earlier ones.
    QTest::newRow("two of three ints kept") << "ints3" << QByteArray("v") << 0
        << QByteArray("milvor2 set v 1 2") << -33 << "1,2,-7,-7";
    QTest::newRow("four of three ints, three kept") << "ints3" << QByteArray("v") << 0
        << QByteArray("milvor2 set v 1 2 3 4") << -33 << "1,2,3,-7";
    QTest::newRow("bad int after good one kept") << "ints3" << QByteArray("v") << 0
        << QByteArray("milvor2 set v 1 x 3") << -34 << "1,-7,-7,-7";
    QTest::newRow("double") << "double" << QByteArray("d") << 0
        << QByteArray("milvor2 set d -1.25") << 0 << "-1.25,-7,-7";
    QTest::newRow("doubles") << "doubles2" << QByteArray("d") << 0
        << QByteArray("milvor2 set d 0.5 1e3") << 0 << "0.5,1000,-7";
    // Only a decimal point converts; "1,5" is refused.
    QTest::newRow("decimal comma") << "double" << QByteArray("d") << 0
        << QByteArray("milvor2 set d 1,5") << -34 << "-7,-7,-7";
    QTest::newRow("bool no") << "bool" << QByteArray("b") << 0
        << QByteArray("milvor2 set b no") << 0 << "false";
    // Only lowercase yes and no count as booleans, so "Yes" is refused and the flag keeps its
    // pre-filled true.
    QTest::newRow("bool Yes") << "bool" << QByteArray("b") << 0
        << QByteArray("milvor2 set b Yes") << -34 << "true";

    // Settings
    QTest::newRow("set ok") << "set" << QByteArray("x 1") << 0 << QByteArray("milvor2 ok") << 0 << QString();
    // A setting succeeds only on the exact reply "milvor2 ok". A trailing blank or an err reply
    // gives -34.
    QTest::newRow("set ok with trailing blank") << "set" << QByteArray("x 1") << 0
        << QByteArray("milvor2 ok ") << -34 << QString();
    QTest::newRow("set answered with error") << "set" << QByteArray("x 1") << 0
        << QByteArray("milvor2 err 4") << -34 << QString();

    // Transport codes pass through and leave destinations alone
    QTest::newRow("get: receive error") << "int" << QByteArray("body b1") << -12
        << QByteArray("milvor2 set body b1 5") << -12 << "-7,-7,-7,-7";
    // The first transport-code row shows the rule holds even for a reply that would have matched.
    QTest::newRow("get: link broken") << "string" << QByteArray("x") << -222
        << QByteArray("milvor2 err command_exec") << -222 << "untouched";
    QTest::newRow("set: no reply") << "set" << QByteArray("x 1") << -111 << QByteArray("milvor2 ok") << -111
        << QString();
    // sendCommand takes any reply with code 0 as done and copies it whole.
    QTest::newRow("send: any reply is done") << "send" << QByteArray("milvor2 foo") << 0
        << QByteArray("milvor2 whatever") << 0 << "milvor2 whatever";
}

// Each op must send exactly one command and leave every permit free, whatever its result.
void TestIOManager::getSet()
{
    QFETCH(QString, op);
    QFETCH(QByteArray, parameter);
    QFETCH(int, code);
    QFETCH(QByteArray, reply);
    QFETCH(int, result);
    QFETCH(QString, value);

    FakeIOManager io;
    io.answer(reply, code);
    Destinations d;
    QCOMPARE(d.run(io, op, parameter), result);
    QCOMPARE(d.value(op), value);
    QCOMPARE(io.commands(), QList<QByteArray>() << sentCommand(op, parameter));
    QVERIFY(io.allPermitsFree());
}

// Each row gives a reply, a prefix ending in a blank, and, on a match, the text found at the
// returned offset. Words compare one by one. A single-quoted word matches any word it begins,
// while a double-quoted word matches only itself. Digits within a word compare by value. A full
// match with nothing after it yields an empty value.
void TestIOManager::matchReplyPrefix_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("prefix");
    QTest::addColumn<bool>("matches");
    QTest::addColumn<QByteArray>("value");

    QTest::newRow("plain") << QByteArray("milvor2 set a b 5") << QByteArray("milvor2 set a b ") << true
                           << QByteArray("5");
    QTest::newRow("values keep their blanks") << QByteArray("milvor2 set a 1  2 3") << QByteArray("milvor2 set a ")
                                              << true << QByteArray("1  2 3");
    // The prefix's final blank consumes only the first of two blanks, so the value begins with the
    // second.
    QTest::newRow("second blank is an empty word") << QByteArray("milvor2 set a  5")
                                                   << QByteArray("milvor2 set a ") << true << QByteArray(" 5");
    QTest::newRow("no value") << QByteArray("milvor2 set a") << QByteArray("milvor2 set a ") << true << QByteArray();
    QTest::newRow("no value, trailing blank") << QByteArray("milvor2 set a ") << QByteArray("milvor2 set a ") << true
                                              << QByteArray();
    QTest::newRow("fewer words") << QByteArray("milvor2 set") << QByteArray("milvor2 set a ") << false << QByteArray();
    QTest::newRow("empty reply") << QByteArray("") << QByteArray("milvor2 set a ") << false << QByteArray();
    // The blank after a closing quote is a word of its own (empty).
    QTest::newRow("quoted reply word stands for its beginning") << QByteArray("milvor2 set 'ab' 1")
                                                                << QByteArray("milvor2 set abc ") << true
                                                                << QByteArray(" 1");
    QTest::newRow("quoted prefix word stands for its beginning") << QByteArray("milvor2 set abc  1")
                                                                 << QByteArray("milvor2 set 'ab' ") << true
                                                                 << QByteArray("1");
    // Compare with the row above: with a single blank, the empty word after the quote finds
    // nothing to match, so the match fails.
    QTest::newRow("quoted prefix word, then its empty word") << QByteArray("milvor2 set abc 1")
                                                             << QByteArray("milvor2 set 'ab' ") << false
                                                             << QByteArray();
    QTest::newRow("quoted word longer than other") << QByteArray("milvor2 set 'abcd' 1")
                                                   << QByteArray("milvor2 set abc ") << false << QByteArray();
    QTest::newRow("quoted word is not inside other") << QByteArray("milvor2 set xab 1")
                                                     << QByteArray("milvor2 set 'ab' ") << false << QByteArray();
    // A lone quote never matches; the unterminated-quote row below fails the same way.
    QTest::newRow("lone quote") << QByteArray("milvor2 set ' 1") << QByteArray("milvor2 set x ") << false
                                << QByteArray();
    QTest::newRow("quoted word with blanks") << QByteArray("milvor2 set t 'a b' 1")
                                             << QByteArray("milvor2 set t 'a b' ") << true << QByteArray("1");
    QTest::newRow("double quotes only match exactly") << QByteArray("milvor2 set \"ab\" 1")
                                                      << QByteArray("milvor2 set abc ") << false << QByteArray();
    QTest::newRow("unterminated quote") << QByteArray("milvor2 set t 'a b 1") << QByteArray("milvor2 set t 'a ")
                                        << false << QByteArray();
    // Digits compare by value after identical letters: c1 equals c01, but not c10, cam1 or c1x,
    // and letters are case-sensitive.
    QTest::newRow("c1 ~ c01") << QByteArray("milvor2 set c1 v") << QByteArray("milvor2 set c01 ") << true
                              << QByteArray("v");
    QTest::newRow("b005 ~ b5") << QByteArray("milvor2 set b005 v") << QByteArray("milvor2 set b5 ") << true
                               << QByteArray("v");
    QTest::newRow("c0 ~ c00") << QByteArray("milvor2 set c0 v") << QByteArray("milvor2 set c00 ") << true
                              << QByteArray("v");
    QTest::newRow("05 ~ 5") << QByteArray("milvor2 set 05 v") << QByteArray("milvor2 set 5 ") << true
                            << QByteArray("v");
    QTest::newRow("c1 !~ c1x") << QByteArray("milvor2 set c1x v") << QByteArray("milvor2 set c1 ") << false
                               << QByteArray();
    QTest::newRow("c1 !~ c") << QByteArray("milvor2 set c v") << QByteArray("milvor2 set c1 ") << false
                             << QByteArray();
    QTest::newRow("c10 !~ c1") << QByteArray("milvor2 set c10 v") << QByteArray("milvor2 set c1 ") << false
                               << QByteArray();
    QTest::newRow("cam1 !~ c1") << QByteArray("milvor2 set cam1 v") << QByteArray("milvor2 set c1 ") << false
                                << QByteArray();
    QTest::newRow("letters are case-sensitive") << QByteArray("milvor2 set C1 v") << QByteArray("milvor2 set c1 ")
                                                << false << QByteArray();
}

// -1 means no match. Otherwise the offset must lie within the reply, and it equals the reply's
// length when the value is empty.
void TestIOManager::matchReplyPrefix()
{
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, prefix);
    QFETCH(bool, matches);
    QFETCH(QByteArray, value);

    const int offset = IOManager::matchReplyPrefix(reply.constData(), prefix.constData());
    if (!matches) {
        QCOMPARE(offset, -1);
        return;
    }
    QVERIFY(offset >= 0 && offset <= reply.size());
    QCOMPARE(reply.mid(offset), value);
}

// The parse functions split the text at blanks, and each word must convert completely; count is
// how many values must be present. Slots are filled left to right, so the rendered values show how
// far parsing got before a failure.
void TestIOManager::parse_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("values");

    QTest::newRow("ints") << "int" << QByteArray("1 -2 +3") << 3 << 0 << "1,-2,3,-7";
    QTest::newRow("ints, blanks dropped") << "int" << QByteArray("  4   5 ") << 2 << 0 << "4,5,-7,-7";
    QTest::newRow("ints, too few") << "int" << QByteArray("4") << 2 << -33 << "4,-7,-7,-7";
    QTest::newRow("ints, empty text") << "int" << QByteArray("") << 1 << -33 << "-7,-7,-7,-7";
    QTest::newRow("ints, too many") << "int" << QByteArray("1 2 3") << 2 << -33 << "1,2,-7,-7";
    QTest::newRow("int with fraction") << "int" << QByteArray("1.5") << 1 << -34 << "-7,-7,-7,-7";
    QTest::newRow("int with trailing letters") << "int" << QByteArray("12ab") << 1 << -34 << "-7,-7,-7,-7";
    // Conversion is decimal only: 0x10 is refused, and 010 reads as ten.
    QTest::newRow("int is decimal, not hex") << "int" << QByteArray("0x10") << 1 << -34 << "-7,-7,-7,-7";
    QTest::newRow("int leading zero is decimal") << "int" << QByteArray("010") << 1 << 0 << "10,-7,-7,-7";
    // An int just above the range is refused, while the minimum int still converts.
    QTest::newRow("int overflow") << "int" << QByteArray("2147483648") << 1 << -34 << "-7,-7,-7,-7";
    QTest::newRow("int minimum") << "int" << QByteArray("-2147483648") << 1 << 0 << "-2147483648,-7,-7,-7";
    // Only blanks separate words, so a leading tab makes the word fail to convert.
    QTest::newRow("int tab") << "int" << QByteArray("\t5") << 1 << -34 << "-7,-7,-7,-7";
    // The lone '-' fails as the second value; the first stays written and the third is never
    // reached.
    QTest::newRow("bad int stops at once") << "int" << QByteArray("1 - 3") << 3 << -34 << "1,-7,-7,-7";

    QTest::newRow("doubles") << "double" << QByteArray("1.5 -0.25 3") << 3 << 0 << "1.5,-0.25,3,-7";
    QTest::newRow("double exponent") << "double" << QByteArray("2.5e-3") << 1 << 0 << "0.0025,-7,-7,-7";
    QTest::newRow("double comma") << "double" << QByteArray("1,5") << 1 << -34 << "-7,-7,-7,-7";
    QTest::newRow("double trailing letters") << "double" << QByteArray("1.5x") << 1 << -34 << "-7,-7,-7,-7";
    // An exponent beyond the range of double is refused.
    QTest::newRow("double overflow") << "double" << QByteArray("1e999") << 1 << -34 << "-7,-7,-7,-7";
    QTest::newRow("doubles, too few") << "double" << QByteArray("1 2") << 3 << -33 << "1,2,-7,-7";

    // Bools are rendered as 1 or 0 from their raw bytes; only lowercase yes and no convert.
    QTest::newRow("bools") << "bool" << QByteArray("yes no yes") << 3 << 0 << "1,0,1,-7";
    QTest::newRow("bool Yes") << "bool" << QByteArray("Yes") << 1 << -34 << "-7,-7,-7,-7";
    QTest::newRow("bool 1") << "bool" << QByteArray("1") << 1 << -34 << "-7,-7,-7,-7";
    QTest::newRow("bool true") << "bool" << QByteArray("true") << 1 << -34 << "-7,-7,-7,-7";
    QTest::newRow("bools, too many") << "bool" << QByteArray("no no") << 1 << -33 << "0,-7,-7,-7";
}

void TestIOManager::parse()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, text);
    QFETCH(int, count);
    QFETCH(int, result);
    QFETCH(QString, values);

    FakeIOManager io;
    QStringList got;
    if (kind == "int") {
        int v[4] = {-7, -7, -7, -7};
        QCOMPARE(io.parseInts(text.constData(), v, count), result);
        for (int x : v)
            got << QString::number(x);
    } else if (kind == "double") {
        double v[4] = {-7, -7, -7, -7};
        QCOMPARE(io.parseDoubles(text.constData(), v, count), result);
        for (double x : v)
            got << QString::number(x);
    } else {
        // Untouched entries keep a value that is neither true nor false.
        unsigned char raw[4] = {7, 7, 7, 7};
        // Every byte starts at 7, which is neither 0 nor 1, so any slot a parse writes shows up as
        // a change.
        bool *v = reinterpret_cast<bool *>(raw);
        QCOMPARE(io.parseBools(text.constData(), v, count), result);
        for (unsigned char x : raw)
            got << (x == 7 ? QStringLiteral("-7") : QString::number(x));
    }
    QCOMPARE(got.join(','), values);
}

// A null text, a null destination, or a count of 0 or -1 each return -31 and leave the destination
// unwritten.
void TestIOManager::parseBadArguments()
{
    FakeIOManager io;
    int i[1] = {-7};
    double d[1] = {-7};
    bool b[1] = {true};

    QCOMPARE(io.parseInts(nullptr, i, 1), -31);
    QCOMPARE(io.parseInts("1", nullptr, 1), -31);
    QCOMPARE(io.parseInts("1", i, 0), -31);
    QCOMPARE(io.parseDoubles(nullptr, d, 1), -31);
    QCOMPARE(io.parseDoubles("1", nullptr, 1), -31);
    QCOMPARE(io.parseDoubles("1", d, -1), -31);
    QCOMPARE(io.parseBools(nullptr, b, 1), -31);
    QCOMPARE(io.parseBools("no", nullptr, 1), -31);
    QCOMPARE(io.parseBools("no", b, 0), -31);
    QCOMPARE(i[0], -7);
    QCOMPARE(d[0], -7.0);
    QCOMPARE(b[0], true);
}

// Every op is tried with complete commands of 199 and 200 characters, prepared or not, plus a send
// of 1000. The expected results make 199 the longest command that is sent.
void TestIOManager::commandTooLong_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("length"); // of the complete command text
    QTest::addColumn<bool>("prepared");

    for (const char *op : {"send", "int", "string", "set"}) {
        for (bool prepared : {false, true}) {
            const QByteArray tag = QByteArray(op) + (prepared ? ", prepared" : "");
            QTest::newRow(tag + ", 199 sent") << op << 199 << prepared;
            QTest::newRow(tag + ", 200 refused") << op << 200 << prepared;
        }
    }
    QTest::newRow("send, far too long") << "send" << 1000 << false;
}

void TestIOManager::commandTooLong()
{
    QFETCH(QString, op);
    QFETCH(int, length);
    QFETCH(bool, prepared);

    FakeIOManager io;
    // headLength is the 12-character "milvor2 get " or "milvor2 set " head that sentCommand adds;
    // send adds none, so its parameter starts with "milvor2 " itself. Example: for length 199, "p
    // " plus 185 x plus the 12-character head makes 199.
    const int headLength = op == "send" ? 0 : 12;
    QByteArray parameter = op == "send" ? QByteArray("milvor2 ") : QByteArray("p ");
    parameter += QByteArray(length - headLength - parameter.size(), 'x');
    QCOMPARE(sentCommand(op, parameter).size(), length);

    if (prepared)
        io.prepareNextCommand(false, 100, true);
    // Only a command that is sent needs an answer. A get is answered by its own text turned into a
    // set echo; its result does not matter, only that it is not the refusal's -1.
    if (length <= 199)
        io.answer(sentCommand(op, parameter).replace("milvor2 get", "milvor2 set"));
    Destinations d;
    const int result = d.run(io, op, parameter);

    if (length <= 199) {
        QVERIFY(result != -1);
        QCOMPARE(io.commands(), QList<QByteArray>() << sentCommand(op, parameter));
    } else {
        // A refused command returns -1, never reaches the transport and leaves the destinations as
        // a fresh Destinations has them. The send text buffer is not compared.
        QCOMPARE(result, -1);
        QVERIFY(io.commands().isEmpty());
        if (op != "send")
            QCOMPARE(d.value(op), Destinations().value(op));
    }
    QVERIFY(io.allPermitsFree());

    // The options prepared for the refused command do not carry over.
    io.answer("milvor2 ok");
    // optionsSeen().last() is this setting's record, since the refused command recorded none.
    QCOMPARE(io.setParameter("next 1"), 0);
    QVERIFY(isDefault(io.optionsSeen().last()));
}

// The timeout that reaches the transport is the prepared one in milliseconds, but never below the
// default converted from microseconds. Examples: 100 against 2000000 becomes 2000, 3000 stays
// 3000, -1 takes 2000, and 0 against 40000 becomes 40.
void TestIOManager::preparedOptionsReachTransport_data()
{
    QTest::addColumn<bool>("asynchronous");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<int>("defaultUs");
    QTest::addColumn<int>("expectedTimeoutMs");

    QTest::newRow("raised to the default") << false << 100 << true << 2000000 << 2000;
    QTest::newRow("longer than the default") << false << 3000 << false << 2000000 << 3000;
    QTest::newRow("none given") << false << -1 << false << 2000000 << 2000;
    QTest::newRow("short default") << true << 0 << false << 40000 << 40;
    QTest::newRow("asynchronous, quiet") << true << 5000 << true << 2000000 << 5000;
}

void TestIOManager::preparedOptionsReachTransport()
{
    QFETCH(bool, asynchronous);
    QFETCH(int, timeoutMs);
    QFETCH(bool, quiet);
    QFETCH(int, defaultUs);
    QFETCH(int, expectedTimeoutMs);

    FakeIOManager io;
    io.setDefaultTimeoutUs(defaultUs);
    // Preparing returns 0 and keeps the manager busy until the command it prepares has ended.
    QCOMPARE(io.prepareNextCommand(asynchronous, timeoutMs, quiet), 0);
    QVERIFY(io.isBusy());
    // An asynchronous row scripts a pending step. asyncReady is set beforehand, so the first poll
    // delivers the reply.
    io.answer("milvor2 ok", asynchronous ? 1 : 0);
    io.asyncReady = true;

    const int result = io.setParameter("x 1");
    QCOMPARE(result, asynchronous ? 1 : 0);
    // The asynchronous setting keeps the manager busy until waitAsyncReply collects "milvor2 ok"
    // as a successful setting (0).
    if (asynchronous) {
        QVERIFY(io.isBusy());
        QCOMPARE(io.waitAsyncReply(), 0);
    }

    const FakeIOManager::CommandOptions seen = io.optionsSeen().value(0);
    QVERIFY(seen.prepared);
    QCOMPARE(seen.asynchronous, asynchronous);
    QCOMPARE(seen.quiet, quiet);
    QCOMPARE(seen.timeoutMs, expectedTimeoutMs);
    QVERIFY(io.allPermitsFree());
}

// Lists each way a prepared command can end, down to an asynchronous send that fails at once with
// -2 instead of going pending.
void TestIOManager::preparedCommandEnds_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("result");

    QTest::newRow("reply mismatch") << "int" << 0 << QByteArray("milvor2 set other 1") << -32;
    QTest::newRow("receive error") << "int" << -12 << QByteArray() << -12;
    QTest::newRow("closed") << "string" << -22 << QByteArray() << -22;
    QTest::newRow("link broken") << "send" << -222 << QByteArray("milvor2 err command_exec") << -222;
    QTest::newRow("setting refused") << "set" << 0 << QByteArray("milvor2 err 1") << -34;
    QTest::newRow("done") << "send" << 0 << QByteArray("milvor2 ok") << 0;
    QTest::newRow("asynchronous send fails at once") << "async send" << -2 << QByteArray() << -2;
}

void TestIOManager::preparedCommandEnds()
{
    QFETCH(QString, op);
    QFETCH(int, code);
    QFETCH(QByteArray, reply);
    QFETCH(int, result);

    RecordingBoxProvider boxes;
    FakeIOManager io(&boxes);
    // An "async " prefix on op makes the preparation asynchronous; it is stripped before
    // Destinations runs the op.
    const bool asynchronous = op.startsWith("async ");
    if (asynchronous)
        op.remove(0, 6);
    io.prepareNextCommand(asynchronous, 5000, true);
    io.answer(reply, code);
    Destinations d;
    QCOMPARE(d.run(io, op, op == "send" ? QByteArray("milvor2 x") : QByteArray("x")), result);

    // Whatever the outcome, the preparation is used up: no permit is held and there is nothing to
    // wait for (-1).
    QVERIFY(!io.isBusy());
    QVERIFY(io.allPermitsFree());
    QCOMPARE(io.waitAsyncReply(), -1);

    // The next command runs with default options, and is not quiet.
    io.answer("milvor2 err 9");
    // An err reply with transport code 0 still makes sendCommand return 0. The single box it opens
    // shows that the quiet preparation did not carry over.
    QCOMPARE(io.sendCommand(d.text, "milvor2 next"), 0);
    QVERIFY(isDefault(io.optionsSeen().last()));
    QCOMPARE(boxes.boxes().size(), 1);
}

// The tracking start command is expected to run prepared, synchronous and not quiet. Its timeout
// is 5000 ms, or the default when that is longer. This holds whether or not the caller prepared
// it, and even when the caller asked for asynchronous and quiet.
void TestIOManager::trackingStart_data()
{
    QTest::addColumn<int>("preparedAs"); // 0 not prepared, 1 synchronous, 2 asynchronous
    QTest::addColumn<int>("defaultUs");
    QTest::addColumn<int>("expectedTimeoutMs");

    QTest::newRow("not prepared") << 0 << 2000000 << 5000;
    QTest::newRow("prepared by caller") << 1 << 2000000 << 5000;
    QTest::newRow("prepared asynchronous by caller") << 2 << 2000000 << 5000;
    QTest::newRow("longer default") << 0 << 7000000 << 7000;
    // A command file passes its lines as "%s" arguments.
    QTest::newRow("as an argument") << 3 << 2000000 << 5000;
}

void TestIOManager::trackingStart()
{
    QFETCH(int, preparedAs);
    QFETCH(int, defaultUs);
    QFETCH(int, expectedTimeoutMs);

    RecordingBoxProvider boxes;
    FakeIOManager io(&boxes);
    io.setDefaultTimeoutUs(defaultUs);
    // The caller's preparation asks for 100 ms and quiet, plus asynchronous for row 2; the
    // assertions below expect all of these overridden.
    if (preparedAs == 1 || preparedAs == 2)
        io.prepareNextCommand(preparedAs == 2, 100, true);
    io.answer("milvor2 ok");

    char reply[IOManager::TextSize];
    // Row 3 passes the command only as a "%s" argument, and it must be recognized all the same.
    if (preparedAs == 3)
        QCOMPARE(io.sendCommand(reply, "%s", "milvor2 tracking start"), 0);
    else
        QCOMPARE(io.sendCommand(reply, "milvor2 tracking start"), 0);
    QCOMPARE(QByteArray(reply), QByteArray("milvor2 ok"));
    QCOMPARE(io.commands(), QList<QByteArray>() << "milvor2 tracking start");

    const FakeIOManager::CommandOptions seen = io.optionsSeen().value(0);
    QVERIFY(seen.prepared);
    QVERIFY(!seen.asynchronous);
    QVERIFY(!seen.quiet);
    QCOMPARE(seen.timeoutMs, expectedTimeoutMs);
    QVERIFY(io.allPermitsFree());
}

// A second prepareNextCommand blocks while a prepared command is outstanding. It returns only
// after that command has been sent and answered; after 100 ms it must still be blocked.
void TestIOManager::prepareWaitsForPreparedCommand()
{
    FakeIOManager io;
    io.prepareNextCommand(false, -1, false);

    std::atomic<bool> secondPrepared{false};
    std::thread other([&] {
        io.prepareNextCommand(false, 1234, false);
        secondPrepared = true;
    });

    QTest::qWait(100);
    QVERIFY(!secondPrepared);

    io.answer("milvor2 ok");
    QCOMPARE(io.setParameter("first 1"), 0);
    QTRY_VERIFY(secondPrepared);
    other.join();

    // The second preparation is intact and applies to the next command.
    QVERIFY(io.isBusy());
    io.answer("milvor2 ok");
    QCOMPARE(io.setParameter("second 1"), 0);
    // The second command carries the second preparation, with its 1234 ms raised to the 2000 ms
    // default.
    QCOMPARE(io.optionsSeen().value(1).timeoutMs, 2000);
    QVERIFY(io.optionsSeen().value(1).prepared);
    QVERIFY(io.allPermitsFree());
}

// With no asynchronous command pending, waitAsyncReply returns -1 at once, even with a reply
// marked ready, and leaves the permits as they were.
void TestIOManager::waitWithoutPendingCommand()
{
    FakeIOManager io;
    io.asyncReady = true;
    QCOMPARE(io.waitAsyncReply(), -1);
    QVERIFY(io.allPermitsFree());

    // Prepared synchronous: nothing to wait for, the preparation stays.
    io.prepareNextCommand(false, -1, true);
    QCOMPARE(io.waitAsyncReply(), -1);
    QVERIFY(io.isBusy());
    io.answer("milvor2 ok");
    QCOMPARE(io.setParameter("x 1"), 0);
    QVERIFY(io.optionsSeen().last().quiet);
    QVERIFY(io.allPermitsFree());

    // Prepared asynchronous but not yet sent: no permits are given back
    // that were never taken.
    io.prepareNextCommand(true, -1, false);
    // No poll is made while the asynchronous command is only prepared. The later send goes pending
    // (1), and only then can waitAsyncReply collect it.
    QCOMPARE(io.waitAsyncReply(), -1);
    QCOMPARE(io.polls, 0);
    QVERIFY(io.isBusy());
    io.answer("milvor2 ok", 1);
    QCOMPARE(io.setParameter("x 2"), 1);
    QCOMPARE(io.waitAsyncReply(), 0);
    QVERIFY(io.allPermitsFree());
}

// Each op is completed asynchronously, and waitAsyncReply parses the reply just as a synchronous
// call would. A poll code of -22 ends the wait with that code and leaves the destination
// untouched.
void TestIOManager::asyncCompletion_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("pollCode");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("value");

    QTest::newRow("int") << "int" << QByteArray("milvor2 set x 42") << 1 << 0 << "42,-7,-7,-7";
    QTest::newRow("ints, too few") << "ints3" << QByteArray("milvor2 set x 1 2") << 1 << -33 << "1,2,-7,-7";
    QTest::newRow("doubles") << "doubles2" << QByteArray("milvor2 set x 0.5 2") << 1 << 0 << "0.5,2,-7";
    QTest::newRow("bool") << "bool" << QByteArray("milvor2 set x no") << 1 << 0 << "false";
    QTest::newRow("string") << "string" << QByteArray("milvor2 set x a b") << 1 << 0 << "a b";
    QTest::newRow("string mismatch") << "string" << QByteArray("milvor2 set y a") << 1 << -32 << "untouched";
    QTest::newRow("set ok") << "set" << QByteArray("milvor2 ok") << 1 << 0 << QString();
    QTest::newRow("set refused") << "set" << QByteArray("milvor2 ok ") << 1 << -34 << QString();
    QTest::newRow("send") << "send" << QByteArray("milvor2 done 3") << 1 << 0 << "milvor2 done 3";
    QTest::newRow("connection closed") << "int" << QByteArray() << -22 << -22 << "-7,-7,-7,-7";
}

void TestIOManager::asyncCompletion()
{
    QFETCH(QString, op);
    QFETCH(QByteArray, reply);
    QFETCH(int, pollCode);
    QFETCH(int, result);
    QFETCH(QString, value);

    FakeIOManager io;
    io.asyncCode = pollCode;
    io.prepareNextCommand(true, 5000, false);
    io.answer(reply, 1);
    Destinations d;
    // Every op returns 1 when sent asynchronously, and its destination stays untouched until the
    // reply is collected.
    QCOMPARE(d.run(io, op, op == "send" ? QByteArray("milvor2 x") : QByteArray("x")), 1);
    QVERIFY(io.isBusy());

    // The reply arrives from the event loop that waitAsyncReply keeps running.
    QTimer::singleShot(30, [&io] { io.asyncReady = true; });
    QCOMPARE(io.waitAsyncReply(), result);
    // More than one poll shows that waitAsyncReply kept polling until the timer set asyncReady.
    QVERIFY(io.polls > 1);
    QCOMPARE(d.value(op), value);
    QVERIFY(io.allPermitsFree());
}

// No reply ever becomes ready, so the wait ends with -1 after about the prepared 80 ms, which
// exceeds the 10 ms default. 75 leaves room for timer granularity, and the value stays unwritten.
void TestIOManager::asyncTimeout()
{
    FakeIOManager io;
    io.setDefaultTimeoutUs(10000);
    io.prepareNextCommand(true, 80, false);
    io.answer("milvor2 set x 1", 1);
    int value = -7;
    QCOMPARE(io.getInt(&value, "x"), 1);

    QElapsedTimer clock;
    clock.start();
    QCOMPARE(io.waitAsyncReply(), -1);
    QVERIFY2(clock.elapsed() >= 75, QByteArray::number(clock.elapsed()).constData());
    QCOMPARE(value, -7);
    QVERIFY(io.allPermitsFree());
}

// An err reply opens one box titled "Command Error" whose text is the sent command and the reply
// on two lines. A -99 reply with "1" and a count is shown as the similar-targets message instead.
// Quiet commands, status err queries (sent as a get or as text), camera update settings, ok
// replies and transport failures open none.
void TestIOManager::errorBoxes_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<QString>("title"); // empty: no box
    QTest::addColumn<QString>("boxText");

    QTest::newRow("similar targets, plural") << "send" << QByteArray("milvor2 tracking start") << 0
        << QByteArray("milvor2 err -99 \"1\" \"3\"") << false << "Command Failed" << PluralText3;
    QTest::newRow("similar targets, singular") << "send" << QByteArray("milvor2 tracking start") << 0
        << QByteArray("milvor2 err -99 \"1\" \"1\"") << false << "Command Failed" << SingularText;
    // Extra blanks and unquoted numbers are read the same way as the quoted form, and words after
    // the count are ignored.
    QTest::newRow("similar targets, unquoted") << "send" << QByteArray("milvor2 x") << 0
        << QByteArray("milvor2 err  -99 1  1 more") << false << "Command Failed" << SingularText;
    QTest::newRow("-99 without count") << "send" << QByteArray("milvor2 x") << 0
        << QByteArray("milvor2 err -99 \"1\"") << false << "Command Error" << "milvor2 x\nmilvor2 err -99 \"1\"";
    QTest::newRow("-99 of another kind") << "send" << QByteArray("milvor2 x") << 0
        << QByteArray("milvor2 err -99 \"2\" \"3\"") << false << "Command Error"
        << "milvor2 x\nmilvor2 err -99 \"2\" \"3\"";
    QTest::newRow("other error") << "send" << QByteArray("milvor2 foo bar") << 0
        << QByteArray("milvor2 err -5 x y") << false << "Command Error" << "milvor2 foo bar\nmilvor2 err -5 x y";
    QTest::newRow("error to a get") << "int" << QByteArray("body b1") << 0
        << QByteArray("milvor2 err 3") << false << "Command Error" << "milvor2 get body b1\nmilvor2 err 3";
    QTest::newRow("error to a set") << "set" << QByteArray("body b1 2") << 0
        << QByteArray("milvor2 err 3") << false << "Command Error" << "milvor2 set body b1 2\nmilvor2 err 3";
    QTest::newRow("quiet") << "send" << QByteArray("milvor2 x") << 0
        << QByteArray("milvor2 err -5 x y") << true << QString() << QString();
    QTest::newRow("status err") << "string" << QByteArray("status err") << 0
        << QByteArray("milvor2 err 1") << false << QString() << QString();
    QTest::newRow("status err sent as text") << "send" << QByteArray("milvor2 get status err 2") << 0
        << QByteArray("milvor2 err 1") << false << QString() << QString();
    QTest::newRow("camera update") << "set" << QByteArray("camera update 1") << 0
        << QByteArray("milvor2 err 1") << false << QString() << QString();
    QTest::newRow("no error") << "send" << QByteArray("milvor2 x") << 0
        << QByteArray("milvor2 ok") << false << QString() << QString();
    QTest::newRow("link broken") << "send" << QByteArray("milvor2 x") << -222
        << QByteArray("milvor2 err command_exec") << false << QString() << QString();
}

void TestIOManager::errorBoxes()
{
    QFETCH(QString, op);
    QFETCH(QByteArray, text);
    QFETCH(int, code);
    QFETCH(QByteArray, reply);
    QFETCH(bool, quiet);
    QFETCH(QString, title);
    QFETCH(QString, boxText);

    RecordingBoxProvider boxes;
    FakeIOManager io(&boxes);
    if (quiet)
        io.prepareNextCommand(false, -1, true);
    io.answer(reply, code);
    Destinations d;
    // The op's result is not checked here, only the boxes it leaves.
    d.run(io, op, text);

    const QList<RecordingBoxProvider::Box> shown = boxes.boxes();
    if (title.isEmpty()) {
        QVERIFY(shown.isEmpty());
        return;
    }
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).severity, 2);
    QCOMPARE(shown.at(0).title, title);
    QCOMPARE(shown.at(0).text, boxText);
}

// The same box rules apply to a reply collected by waitAsyncReply, with the sent command text
// shown the same way.
void TestIOManager::asyncErrorBox_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<QString>("boxText"); // empty: no box

    QTest::newRow("get") << "int" << QByteArray("x") << false << "milvor2 get x\nmilvor2 err 7 x";
    QTest::newRow("send") << "send" << QByteArray("milvor2 y") << false << "milvor2 y\nmilvor2 err 7 x";
    QTest::newRow("quiet") << "int" << QByteArray("x") << true << QString();
    QTest::newRow("status err") << "string" << QByteArray("status err") << false << QString();
}

void TestIOManager::asyncErrorBox()
{
    QFETCH(QString, op);
    QFETCH(QByteArray, text);
    QFETCH(bool, quiet);
    QFETCH(QString, boxText);

    RecordingBoxProvider boxes;
    FakeIOManager io(&boxes);
    io.prepareNextCommand(true, -1, quiet);
    io.answer("milvor2 err 7 x", 1);
    io.asyncReady = true;
    Destinations d;
    QCOMPARE(d.run(io, op, text), 1);
    // No box may be open while the reply is still pending, even though asyncReady is already set.
    QVERIFY(boxes.boxes().isEmpty());
    io.waitAsyncReply();

    const QList<RecordingBoxProvider::Box> shown = boxes.boxes();
    if (boxText.isEmpty()) {
        QVERIFY(shown.isEmpty());
        return;
    }
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).severity, 2);
    QCOMPARE(shown.at(0).title, QStringLiteral("Command Error"));
    QCOMPARE(shown.at(0).text, boxText);
}

// The transport hands the permits back while measurement listeners run; a
// listener's own command must not disturb the command in flight.
void TestIOManager::listenerCommandsDoNotDisturbCommandInFlight()
{
    FakeIOManager io;
    // Answers are consumed in order: the first serves the status get, the second the listener's
    // body get issued from inside it.
    io.answer("milvor2 set status active mea");
    io.answer("milvor2 set body b1 5");
    bool announced = false;
    // After the status reply, afterReply plays the transport announcing a measurement start, once
    // only. The status command still holds its permits and options at that point.
    io.afterReply = [&](const QByteArray &command) {
        if (command == "milvor2 get status active" && !announced) {
            announced = true;
            io.announceMeasurementStarted();
        }
    };

    RecordingRequester listener;
    int listenerValue = -7;
    int listenerResult = 99;
    // The listener sends its own get during the announcement. It must receive its own reply and
    // result, and the outer get must still parse "mea" afterwards.
    listener.onStarted = [&] { listenerResult = io.getInt(&listenerValue, "body b1"); };
    io.addRequester(&listener);

    char status[IOManager::TextSize] = "";
    QCOMPARE(io.getString(status, "status active"), 0);
    QCOMPARE(QByteArray(status), QByteArray("mea"));
    QCOMPARE(listener.started(), 1);
    QCOMPARE(listenerResult, 0);
    QCOMPARE(listenerValue, 5);
    QVERIFY(io.allPermitsFree());
    io.removeRequester(&listener);
}

// Sending to, or unregistering from, a name with no receiver returns -1. Names match
// case-sensitively, and a name whose last receiver has left is unknown again.
void TestIOManager::busWithoutReceiver()
{
    FakeIOManager io;
    RecordingReceiver r;
    QCOMPARE(io.sendMessage("nobody", "Test", 1, "hello"), -1);
    QCOMPARE(io.unregisterReceiver("nobody", &r), -1);

    QCOMPARE(io.registerReceiver("A", &r), 0);
    QCOMPARE(io.sendMessage("a", "Test", 1, "names are case-sensitive"), -1);
    QCOMPARE(io.unregisterReceiver("A", &r), 0);
    QCOMPARE(io.sendMessage("A", "Test", 1, "after the last one left"), -1);
    QVERIFY(r.messages().isEmpty());
}

// A receiver may register under several names, but only once per name; the second time returns -1.
// Each message reaches every receiver under its name with its sender and type.
void TestIOManager::busRegistration()
{
    FakeIOManager io;
    RecordingReceiver r1;
    RecordingReceiver r2;

    QCOMPARE(io.registerReceiver("A", &r1), 0);
    QCOMPARE(io.registerReceiver("A", &r1), -1);
    QCOMPARE(io.registerReceiver("B", &r1), 0);
    QCOMPARE(io.registerReceiver("A", &r2), 0);
    // Unregistering a receiver that was never registered under that name fails with -1.
    QCOMPARE(io.unregisterReceiver("B", &r2), -1);

    QCOMPARE(io.sendMessage("A", "Sender", 3, "to A"), 0);
    QCOMPARE(io.sendMessage("B", "Sender", 4, "to B"), 0);
    QCOMPARE(r1.texts(), QStringList({"to A", "to B"}));
    QCOMPARE(r2.texts(), QStringList({"to A"}));
    QCOMPARE(r1.messages().at(1).type, 4);
    QCOMPARE(r1.messages().at(1).sender, QByteArray("Sender"));

    // A name stays while any receiver is registered under it.
    QCOMPARE(io.unregisterReceiver("A", &r1), 0);
    QCOMPARE(io.unregisterReceiver("A", &r1), -1);
    QCOMPARE(io.sendMessage("A", "Sender", 1, "only r2"), 0);
    QCOMPARE(io.unregisterReceiver("A", &r2), 0);
    QCOMPARE(io.sendMessage("A", "Sender", 1, "nobody"), -1);
    QCOMPARE(io.sendMessage("B", "Sender", 1, "still r1"), 0);
    QCOMPARE(r1.texts(), QStringList({"to A", "to B", "still r1"}));
    QCOMPARE(r2.texts(), QStringList({"to A", "only r2"}));
    io.unregisterReceiver("B", &r1);
}

// A receiver may send and register while being delivered to. The nested message is delivered at
// once, before the outer delivery moves on to the next receiver. The new registration under C does
// not disturb the delivery in progress.
void TestIOManager::busNestedSend()
{
    FakeIOManager io;
    RecordingReceiver first;
    RecordingReceiver nested;
    RecordingReceiver last;
    QStringList order;
    first.onMessage = [&](const RecordingReceiver::Message &m) {
        order << "first:" + m.text;
        QCOMPARE(io.sendMessage("B", "first", 1, "nested"), 0);
        QCOMPARE(io.registerReceiver("C", &first), 0);
        order << "first done";
    };
    nested.onMessage = [&](const RecordingReceiver::Message &m) { order << "nested:" + m.text; };
    last.onMessage = [&](const RecordingReceiver::Message &m) { order << "last:" + m.text; };
    io.registerReceiver("A", &first);
    io.registerReceiver("B", &nested);
    io.registerReceiver("A", &last);

    QCOMPARE(io.sendMessage("A", "Test", 1, "outer"), 0);
    QCOMPARE(order, QStringList({"first:outer", "nested:nested", "first done", "last:outer"}));
    io.unregisterReceiver("A", &first);
    io.unregisterReceiver("A", &last);
    io.unregisterReceiver("B", &nested);
    io.unregisterReceiver("C", &first);
}

void TestIOManager::busFromOtherThreads()
{
    FakeIOManager io;
    RecordingReceiver r;
    QThread *deliveredIn = nullptr;
    // Delivery is expected in the sending thread, not in the thread that registered the receiver.
    r.onMessage = [&](const RecordingReceiver::Message &) { deliveredIn = QThread::currentThread(); };
    io.registerReceiver("A", &r);

    int sendResult = 99;
    std::thread sender([&] { sendResult = io.sendMessage("A", "Thread", 1, "from thread"); });
    sender.join();
    QCOMPARE(sendResult, 0);
    QCOMPARE(r.texts(), QStringList({"from thread"}));
    QVERIFY(deliveredIn && deliveredIn != QThread::currentThread());
    // Clearing the callback stops deliveredIn from being written by the threads below.
    r.onMessage = nullptr;
    r.clear();

    // Senders in two threads while the table changes under them.
    const int perThread = 300;
    std::atomic<bool> go{false};
    auto send = [&] {
        // Both threads spin on go so they start sending at about the same time.
        while (!go) {
        }
        for (int i = 0; i < perThread; ++i)
            io.sendMessage("A", "Thread", 1, "x");
    };
    std::thread t1(send);
    std::thread t2(send);
    go = true;
    RecordingReceiver churn;
    // Meanwhile the main thread registers, sends to and unregisters one of 7 names each round. No
    // message may be lost on either side: 600 must reach r and 300 must reach churn.
    for (int i = 0; i < perThread; ++i) {
        const QByteArray name = "churn" + QByteArray::number(i % 7);
        io.registerReceiver(name.constData(), &churn);
        io.sendMessage(name.constData(), "Main", 1, "c");
        io.unregisterReceiver(name.constData(), &churn);
    }
    t1.join();
    t2.join();
    QCOMPARE(r.messages().size(), 2 * perThread);
    QCOMPARE(churn.messages().size(), perThread);
    io.unregisterReceiver("A", &r);
}

// A receiver that unregisters itself during delivery does not stop that delivery from reaching the
// others, and it gets no later messages.
void TestIOManager::busUnregisterDuringDelivery()
{
    FakeIOManager io;
    RecordingReceiver self;
    RecordingReceiver second;
    self.onMessage = [&](const RecordingReceiver::Message &) { io.unregisterReceiver("A", &self); };
    io.registerReceiver("A", &self);
    io.registerReceiver("A", &second);

    QCOMPARE(io.sendMessage("A", "Test", 1, "one"), 0);
    QCOMPARE(io.sendMessage("A", "Test", 1, "two"), 0);
    QCOMPARE(self.texts(), QStringList({"one"}));
    QCOMPARE(second.texts(), QStringList({"one", "two"}));

    // A receiver removed by an earlier one during the same delivery is not
    // called any more: its owner may already have deleted it.
    RecordingReceiver remover;
    // victim is deleted inside remover's call, so a delivery that still called it would use freed
    // memory. victim being null afterwards shows that the callback ran.
    auto *victim = new RecordingReceiver;
    remover.onMessage = [&](const RecordingReceiver::Message &) {
        io.unregisterReceiver("B", victim);
        delete victim;
        victim = nullptr;
    };
    io.registerReceiver("B", &remover);
    io.registerReceiver("B", victim);
    QCOMPARE(io.sendMessage("B", "Test", 1, "three"), 0);
    QCOMPARE(remover.texts(), QStringList({"three"}));
    QVERIFY(!victim);
    io.unregisterReceiver("A", &second);
    io.unregisterReceiver("B", &remover);
}

// Adding a requester twice returns 0, but it is told only once; removing an unknown one also
// returns 0. A requester may remove itself while being notified: it is told that once and never
// again, while the others go on being told.
void TestIOManager::requesters()
{
    FakeIOManager io;
    RecordingRequester a;
    RecordingRequester b;
    RecordingRequester never;

    QCOMPARE(io.removeRequester(&never), 0);
    QCOMPARE(io.addRequester(&a), 0);
    QCOMPARE(io.addRequester(&a), 0);
    QCOMPARE(io.addRequester(&b), 0);

    QCOMPARE(io.notifyMeasurementStarted(), 0);
    QCOMPARE(io.notifyMeasurementStopped(), 0);
    QCOMPARE(a.started(), 1);
    QCOMPARE(a.stopped(), 1);
    QCOMPARE(b.started(), 1);
    QCOMPARE(b.stopped(), 1);

    // A listener may leave while being told.
    a.onStopped = [&] { io.removeRequester(&a); };
    io.notifyMeasurementStopped();
    io.notifyMeasurementStopped();
    QCOMPARE(a.stopped(), 2);
    QCOMPARE(b.stopped(), 3);

    QCOMPARE(io.removeRequester(&b), 0);
    // With both requesters removed, a start reaches neither.
    io.notifyMeasurementStarted();
    QCOMPARE(a.started(), 1);
    QCOMPARE(b.started(), 1);
}

MILVOR2_TEST_MAIN(TestIOManager)
#include "tst_iomanager.moc"
