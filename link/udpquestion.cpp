/*
 * Sends one NUL-terminated question to a controller and waits for a single datagram in reply,
 * reporting which step ended the exchange. The send must succeed before any read starts. With
 * onlyFromAsked, datagrams from other senders are skipped, and each new receive is given only the
 * time left of one shared answer wait.
 */
#include "udpquestion.h"

#include "sockio.h"

#include <cstring>

UdpQuestion::Result UdpQuestion::ask(SockioSocket *socket, uint32_t ip, const QByteArray &question) const
{
    Result result;
    // The size + 1 includes the NUL that QByteArray keeps after its data, so the controller
    // receives a terminated string.
    const int sent = sockioUdpSendTo(socket, question.constData(), question.size() + 1, ip, port, sendWaitUs);
    if (sent != 0) {
        result.outcome = Outcome::SendFailed;
        result.code = sent;
        return result;
    }

    const int options = acceptFullBuffer ? SOCKIO_RECV_ALLOW_FULL : 0;
    // The wait is measured in milliseconds from here, so a limit under 1000 µs gives waitMs 0 and,
    // with onlyFromAsked, an immediate time-out.
    const unsigned waitMs = answerWaitUs / 1000;
    const unsigned start = sockioTimeMs();
    for (;;) {
        uint32_t timeoutUs = answerWaitUs;
        if (onlyFromAsked) {
            const unsigned elapsed = sockioTimeDiffMs(sockioTimeMs(), start);
            if (elapsed >= waitMs) {
                result.outcome = Outcome::TimedOut;
                result.code = -1;
                return result;
            }
            // Example: with 500 ms allowed and 180 ms spent on skipped datagrams, the next receive
            // may wait 320000 µs.
            timeoutUs = (waitMs - elapsed) * 1000;
        }
        // The extra zeroed byte keeps the text terminated even when a datagram fills all
        // AnswerBufferSize bytes, because QByteArray(buffer) copies only up to the first NUL.
        char buffer[AnswerBufferSize + 1];
        std::memset(buffer, 0, sizeof buffer);
        uint32_t sender = 0;
        uint16_t senderPort = 0;
        const int received =
            sockioUdpReceiveFrom(socket, buffer, AnswerBufferSize, &sender, &senderPort, timeoutUs, options);
        if (received == -1 || received == -2) {
            result.outcome = received == -1 ? Outcome::TimedOut : Outcome::Failed;
            result.code = received;
            return result;
        }
        // A datagram from another sender is skipped before its own result is looked at, so a -3
        // from that sender does not end the wait.
        if (onlyFromAsked && (sender != ip || (onlyFromAskedPort && senderPort != port)))
            continue;
        if (received < 0) {
            result.outcome = Outcome::Failed;
            result.code = received;
            return result;
        }
        result.outcome = Outcome::Answered;
        result.code = received;
        result.text = QByteArray(buffer);
        return result;
    }
}
