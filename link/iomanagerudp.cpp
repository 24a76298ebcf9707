/*
 * Runs question-and-answer exchanges over one UDP socket that is opened on any port with broadcast
 * enabled when the object is built. transact() sends the command with its NUL to the address set
 * by setDestination(), unless receive-only is set, and then waits for one datagram from any
 * sender. It records that sender for lastSource() and copies the text into the reply. Both waits
 * come from the command options' timeout through timeLimitUs(), and a send gets half of it.
 * Subscriptions are refused with -111, and pollAsyncReply() returns 0 every time.
 */
#include "iomanagerudp.h"

#include "sockio.h"

#include <cstring>

namespace {
const uint32_t DefaultTimeLimitUs = 500000;
}

IOManagerUdp::IOManagerUdp(MessageBoxProvider *provider)
    : IOManager(provider)
{
    // If the open fails, m_socket is null; transact() and sendOnly() then return -2, and
    // localPort() returns 0.
    if (sockioUdpOpen(&m_socket, 0, SOCKIO_UDP_ANY_PORT | SOCKIO_UDP_BROADCAST) != 0)
        m_socket = nullptr;
}

IOManagerUdp::~IOManagerUdp()
{
    if (m_socket)
        sockioClose(m_socket);
}

int IOManagerUdp::subscribeData(const char *, Requester *)
{
    return -111;
}

int IOManagerUdp::unsubscribeData(const char *, Requester *)
{
    return -111;
}

int IOManagerUdp::pollAsyncReply()
{
    return 0;
}

uint32_t IOManagerUdp::timeLimitUs() const
{
    const int timeoutMs = commandOptions().timeoutMs;
    // A negative timeout falls back to half a second. Otherwise milliseconds become microseconds,
    // clamped to 32 bits: 5000 ms gives 5000000 us.
    if (timeoutMs < 0)
        return DefaultTimeLimitUs;
    const uint64_t us = uint64_t(timeoutMs) * 1000;
    return us > UINT32_MAX ? UINT32_MAX : uint32_t(us);
}

int IOManagerUdp::transact(char *reply, const char *command)
{
    // The reply is emptied first, so every failure path below leaves an empty string.
    if (reply)
        reply[0] = '\0';
    if (!m_socket)
        return -2;
    const uint32_t limitUs = timeLimitUs();

    if (!m_receiveOnly) {
        // Adding 1 to strlen sends the NUL as well. With the default 500000 us the send may wait
        // 250000 us, and the receive below still gets the full limit.
        const int sent = sockioUdpSendTo(m_socket, command, int(std::strlen(command)) + 1, m_destinationIp,
                                         m_destinationPort, limitUs / 2);
        if (sent != 0)
            return sent;
    }

    char buffer[TextSize];
    uint32_t ip = 0;
    uint16_t port = 0;
    const int received = sockioUdpReceiveFrom(m_socket, buffer, TextSize, &ip, &port, limitUs, 0);
    // A datagram that did not fit (-3) still updates the sender when an address came with it.
    if (received >= 0 || (received == -3 && ip != 0)) {
        m_sourceIp = ip;
        m_sourcePort = port;
    }
    if (received < 0)
        return received; // -1 nothing came, -2 socket error, -3 did not fit
    if (reply) {
        // received is not negative here, so the reply needs received + 1 bytes for the text and
        // its terminator.
        std::memcpy(reply, buffer, size_t(received));
        reply[received] = '\0';
    }
    return 0;
}

int IOManagerUdp::sendOnly(const char *text)
{
    if (!m_socket || !text)
        return -2;
    return sockioUdpSendTo(m_socket, text, int(std::strlen(text)) + 1, m_destinationIp, m_destinationPort,
                           timeLimitUs() / 2);
}

int IOManagerUdp::setDestination(uint32_t ip, uint16_t port)
{
    m_destinationIp = ip;
    m_destinationPort = port;
    return 0;
}

void IOManagerUdp::setReceiveOnly(bool receiveOnly)
{
    m_receiveOnly = receiveOnly;
}

void IOManagerUdp::lastSource(uint32_t *ip, uint16_t *port) const
{
    if (ip)
        *ip = m_sourceIp;
    if (port)
        *port = m_sourcePort;
}

uint16_t IOManagerUdp::localPort() const
{
    uint16_t port = 0;
    if (!m_socket || sockioLocalAddress(m_socket, nullptr, &port) != 0)
        return 0;
    return port;
}
