#ifndef MILVOR2_UDPQUESTION_H
#define MILVOR2_UDPQUESTION_H

#include "controllerport.h"

#include <QByteArray>

#include <cstdint>

struct SockioSocket;

// One question to a controller over plain UDP, before (or without) a command
// connection: the text goes out with its terminating NUL, then one datagram
// is awaited. Used by the start-up probe, the connect dialog's tests and the
// reconnect test after a lost connection. Blocks the calling thread for at
// most the two waits.
class UdpQuestion
{
public:
    // Answers are read into a buffer of this size; a datagram that fills it
    // is too long for any reply.
    static constexpr int AnswerBufferSize = 300;

    enum class Outcome {
        Answered,    // a datagram arrived; text holds it up to its first NUL
        SendFailed,  // code: the socket layer's send result
        TimedOut,    // no datagram within the answer wait
        Failed,      // code: the socket layer's receive result (-2 error, -3 too long)
    };

    struct Result
    {
        Outcome outcome = Outcome::Failed;
        int code = 0;        // byte count when answered, else the failed step's code
        QByteArray text;
        bool answered() const { return outcome == Outcome::Answered; }
    };

    uint16_t port = ControllerPort;
    uint32_t sendWaitUs = 100000;
    uint32_t answerWaitUs = 500000;
    // Pass over datagrams from other senders than the asked address and wait
    // on (within the same answer wait).
    bool onlyFromAsked = false;
    // With onlyFromAsked: the sender's port must be the asked port as well.
    bool onlyFromAskedPort = false;
    // A datagram that fills the buffer counts as an answer, cut to the buffer.
    bool acceptFullBuffer = false;

    Result ask(SockioSocket *socket, uint32_t ip, const QByteArray &question) const;
};

#endif
