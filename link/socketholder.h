#ifndef MILVOR2_SOCKETHOLDER_H
#define MILVOR2_SOCKETHOLDER_H

#include "sockio.h"

#include <cstdint>

// Owns one socket of the socket layer and closes it when it goes, on every
// path its owner leaves by. Not copyable; GUI or worker thread, one at a
// time.
class SocketHolder
{
public:
    SocketHolder() = default;
    ~SocketHolder() { close(); }
    SocketHolder(const SocketHolder &) = delete;
    SocketHolder &operator=(const SocketHolder &) = delete;

    // Opens a UDP socket (sockioUdpOpen), closing a held one first. Returns
    // the socket layer's result; nothing is held when it fails.
    int openUdp(uint16_t port, int options)
    {
        close();
        const int result = sockioUdpOpen(&m_socket, port, options);
        if (result != 0)
            m_socket = nullptr;
        return result;
    }

    // Closes the held socket: the socket layer's result, 0 when none is held.
    int close()
    {
        if (!m_socket)
            return 0;
        SockioSocket *socket = m_socket;
        m_socket = nullptr;
        return sockioClose(socket);
    }

    bool isOpen() const { return m_socket != nullptr; }
    SockioSocket *get() const { return m_socket; }

private:
    SockioSocket *m_socket = nullptr;
};

#endif
