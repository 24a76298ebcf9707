#ifndef MILVOR2_IOMANAGERUDP_H
#define MILVOR2_IOMANAGERUDP_H

// Question-and-answer exchanges with controllers over UDP, before the main
// connection exists (controller scan and selection). The get/set family of
// IOManager works unchanged on top; there are no data subscriptions and no
// asynchronous commands.
//
// Answers are accepted from any sender, since a broadcast query is answered
// by every controller; callers that asked one controller check lastSource().

#include "iomanager.h"

#include <cstdint>

struct SockioSocket;

class IOManagerUdp : public IOManager
{
public:
    explicit IOManagerUdp(MessageBoxProvider *provider);
    ~IOManagerUdp() override;

    int subscribeData(const char *lineKind, Requester *requester) override;
    int unsubscribeData(const char *lineKind, Requester *requester) override;
    int pollAsyncReply() override;
    int transact(char *reply, const char *command) override;

    // Sends text and its NUL to the destination and expects nothing (the
    // broadcast query). Returns the socket layer's code.
    int sendOnly(const char *text);
    // Host-order IPv4 address and port of the following sends.
    int setDestination(uint32_t ip, uint16_t port);
    // While set, transact() sends nothing and takes the next datagram: each
    // further get collects the next answer to an earlier broadcast.
    void setReceiveOnly(bool receiveOnly);
    // Sender of the last datagram received; either output may be null.
    void lastSource(uint32_t *ip, uint16_t *port) const;

    // Local port of the socket, 0 without one.
    uint16_t localPort() const;

private:
    uint32_t timeLimitUs() const;

    SockioSocket *m_socket = nullptr;
    uint32_t m_destinationIp = 0;
    uint16_t m_destinationPort = 0;
    uint32_t m_sourceIp = 0;
    uint16_t m_sourcePort = 0;
    bool m_receiveOnly = false;
};

#endif
