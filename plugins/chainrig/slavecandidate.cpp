/*
 * Asks a controller directly over UDP whether it can join the cascade. Each check builds a fresh
 * Candidate, which resolves the text to an address and opens its own socket, then sends question
 * strings and tests each answer with the prefix or exact-text predicates. The reachable check
 * reads the raw datagram minus its last byte and only looks at prefixes; the candidate check reads
 * the text up to the first NUL and demands exact answers. Each chain stops at the first failed
 * answer, so later questions are not sent.
 */
#include "slavecandidate.h"

#include "controllerport.h"
#include "socketholder.h"
#include "sockio.h"
#include "udpquestion.h"

#include <QStringList>

#include <cstdio>

namespace SlaveCandidate {

namespace {

const QByteArray VersionPrefix("milvor2 set system version");
const QByteArray AccessPrefix("milvor2 set system access ");

// One candidate asked over a socket of its own, closed when it goes.
class Candidate
{
public:
    Candidate()
    {
        m_question.port = ControllerPort;
        m_question.sendWaitUs = 100000;
        m_question.answerWaitUs = 500000;
        m_question.onlyFromAsked = true;
        m_question.onlyFromAskedPort = true;
    }

    // Resolves the text and opens the socket.
    bool open(const QString &text)
    {
        m_ip = resolve(text);
        // The socket is opened only after resolution gave a non-zero address; openUdp returning 0
        // is taken as success.
        return m_ip != 0 && m_socket.openUdp(0, SOCKIO_UDP_BROADCAST | SOCKIO_UDP_ANY_PORT) == 0;
    }

    // The answer up to its first NUL; empty when none came.
    QByteArray answer(const char *question) const
    {
        const UdpQuestion::Result result = ask(question);
        return result.answered() ? result.text : QByteArray();
    }

    // The answer with the datagram's last byte cut, where its NUL belongs.
    QByteArray received(const char *question) const
    {
        const UdpQuestion::Result result = ask(question);
        // code is used as the datagram length: a 12-byte reply yields its first 11 bytes, while a
        // code of 0 or less yields empty text.
        return result.answered() && result.code > 0 ? result.text.left(result.code - 1) : QByteArray();
    }

private:
    UdpQuestion::Result ask(const char *question) const { return m_question.ask(m_socket.get(), m_ip, question); }

    UdpQuestion m_question;
    SocketHolder m_socket;
    uint32_t m_ip = 0;
};

}

bool looksLikeIpAddress(const QString &text)
{
    const QString t = text.toLower().simplified();
    if (t.count(QLatin1Char('.')) != 3)
        return false;
    for (const QChar c : t) {
        if (c != QLatin1Char('.') && !c.isDigit())
            return false;
    }
    return true;
}

bool hasValidHostPart(const QString &text)
{
    bool ok = false;
    const int host = text.split(QLatin1Char('.')).value(3).toInt(&ok);
    return ok && host >= 1 && host <= 254;
}

uint32_t resolve(const QString &text)
{
    return sockioResolveHost(text.toLatin1().constData());
}

QString dottedAddress(uint32_t ip)
{
    unsigned b1 = 0, b2 = 0, b3 = 0, b4 = 0;
    sockioSplitIp(&b1, &b2, &b3, &b4, ip);
    return QStringLiteral("%1.%2.%3.%4").arg(b1).arg(b2).arg(b3).arg(b4);
}

bool isVersionAnswer(const QByteArray &received)
{
    return received.startsWith(VersionPrefix);
}

bool isAccessAnswer(const QByteArray &received)
{
    return received.startsWith(AccessPrefix);
}

bool grantsFullAccess(const QByteArray &text)
{
    return text == "milvor2 set system access full";
}

bool isSlaveCapableVersion(const QByteArray &text)
{
    // The version starts after the prefix and its blank.
    if (!isVersionAnswer(text) || text.size() <= VersionPrefix.size() + 1)
        return false;
    const QByteArray version = text.mid(VersionPrefix.size() + 1);
    unsigned major = 0, minor = 0, patch = 0;
    // All three numbers must parse: "v2.6" fails, "v2.5.9" fails, "v2.6.0" passes, and "v3.0.0"
    // passes because a major above 2 ignores the minor.
    if (std::sscanf(version.constData(), "v%u.%u.%u", &major, &minor, &patch) != 3)
        return false;
    return major > 2 || (major == 2 && minor >= 6);
}

bool canBeSlave(const QByteArray &text)
{
    return text == "milvor2 set system can_slave yes";
}

bool checkControllerReachable(const QString &text)
{
    // Only address-shaped text has its host part checked; a host name goes straight to resolution.
    if (looksLikeIpAddress(text) && !hasValidHostPart(text))
        return false;
    Candidate candidate;
    if (!candidate.open(text))
        return false;
    // The access question is sent only when the version answer matched, since && stops at the
    // first false.
    return isVersionAnswer(candidate.received("milvor2 get system version"))
        && isAccessAnswer(candidate.received("milvor2 get system access"));
}

bool checkSlaveCandidate(const QString &text)
{
    // Asked after the reachable check, which has refused impossible hosts.
    Candidate candidate;
    if (!candidate.open(text))
        return false;
    // Asked in the order access, version, can_slave; a controller without full access is asked
    // nothing more, and a trailing NUL is cut before the exact comparisons.
    return grantsFullAccess(candidate.answer("milvor2 get system access"))
        && isSlaveCapableVersion(candidate.answer("milvor2 get system version"))
        && canBeSlave(candidate.answer("milvor2 get system can_slave"));
}

}
