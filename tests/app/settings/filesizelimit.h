#ifndef MILVOR2_FILESIZELIMIT_H
#define MILVOR2_FILESIZELIMIT_H

#include <csignal>
#include <sys/resource.h>

// Makes every write beyond the given file size fail in this process (tests
// run as root, so read-only folders do not make writes fail).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }

private:
    rlimit m_old;
};

#endif
