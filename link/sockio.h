// Plain functions over the operating system's IPv4 sockets, threads,
// re-entrant mutexes, sleep and millisecond clock. Every network access of
// the program goes through here. The layer keeps no global state.
//
// Result codes:  0 (or a byte count) done, -1 time limit passed (also a failed
// mutex or thread operation), -2 socket or system error, -3 a datagram filled
// the whole buffer, -11 out of memory, -22 peer closed or reset the stream.
//
// Time limits are microseconds; 0 polls. Addresses are host-order uint32
// (first dotted byte most significant), ports host-order uint16.
#ifndef MILVOR2_SOCKIO_H
#define MILVOR2_SOCKIO_H

#include <cstdint>

struct SockioSocket;
struct SockioMutex;

enum SockioUdpOpenOption {
    SOCKIO_UDP_BROADCAST = 1,  // allow sending to broadcast addresses
    SOCKIO_UDP_MULTICAST = 2,  // multicast-capable socket
    SOCKIO_UDP_ANY_PORT = 4,   // bind to any free local port
};

enum SockioTcpListenOption {
    SOCKIO_TCP_ANY_PORT = 4,   // bind to any free local port instead of the given one
};

enum SockioReceiveOption {
    SOCKIO_RECV_NEWEST = 1,    // drop older queued datagrams, return the newest
    SOCKIO_RECV_ALLOW_FULL = 2 // a datagram that fills the buffer is not an error
};

// Time and threads
unsigned sockioTimeMs();
unsigned sockioTimeDiffMs(unsigned later, unsigned earlier);
void sockioSleepMs(unsigned ms);
int sockioStartThread(void (*function)(void *), void *argument);

int sockioMutexCreate(SockioMutex **mutex);
int sockioMutexLock(SockioMutex *mutex);
int sockioMutexTryLock(SockioMutex *mutex); // 0 taken, -1 held by another thread
int sockioMutexUnlock(SockioMutex *mutex);
int sockioMutexDestroy(SockioMutex *mutex);

// Sockets. Open and connect set *socket to nullptr when they fail. Null
// records, negative sizes and an empty list to wait on give -2.
int sockioUdpOpen(SockioSocket **socket, uint16_t port, int options);
int sockioTcpConnect(SockioSocket **socket, uint32_t ip, uint16_t port);
// A stream socket bound to every local IPv4 address at port (or any free
// port with SOCKIO_TCP_ANY_PORT), listening with a backlog of 5. A port left
// in TIME_WAIT by an earlier connection may be bound again; one that another
// socket listens on may not.
int sockioTcpListen(SockioSocket **socket, uint16_t port, int options);
int sockioClose(SockioSocket *socket);

int sockioUdpReceive(SockioSocket *socket, char *buffer, int size, uint32_t timeoutUs, int options);
int sockioUdpReceiveFrom(SockioSocket *socket, char *buffer, int size, uint32_t *ip, uint16_t *port,
                         uint32_t timeoutUs, int options);
int sockioUdpSendTo(SockioSocket *socket, const char *data, int length, uint32_t ip, uint16_t port,
                    uint32_t timeoutUs);
int sockioTcpReceive(SockioSocket *socket, char *buffer, int size, uint32_t timeoutUs);
int sockioTcpSend(SockioSocket *socket, const char *data, int length, uint32_t timeoutUs);

int sockioWaitReadable(SockioSocket **sockets, int count, int *index, uint32_t timeoutUs);
int sockioLocalAddress(SockioSocket *socket, uint32_t *ip, uint16_t *port);

// Holds one of this layer's mutexes for a scope (or until unlock()).
class SockioLocker
{
public:
    explicit SockioLocker(SockioMutex *mutex) : m_mutex(mutex) { sockioMutexLock(m_mutex); }
    ~SockioLocker() { unlock(); }
    SockioLocker(const SockioLocker &) = delete;
    SockioLocker &operator=(const SockioLocker &) = delete;
    void unlock()
    {
        if (m_mutex)
            sockioMutexUnlock(m_mutex);
        m_mutex = nullptr;
    }

private:
    SockioMutex *m_mutex;
};

uint32_t sockioResolveHost(const char *text);
void sockioSplitIp(unsigned *b1, unsigned *b2, unsigned *b3, unsigned *b4, uint32_t ip);
uint32_t sockioJoinIp(unsigned b1, unsigned b2, unsigned b3, unsigned b4);

#endif
