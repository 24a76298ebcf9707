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

UdpQuestion candidateQuestion()
{
    UdpQuestion question;
    question.port = ControllerPort;
    question.sendWaitUs = 100000;
    question.answerWaitUs = 500000;
    question.onlyFromAsked = true;
    question.onlyFromAskedPort = true;
    return question;
}

// The answer as the reachable check reads it: the whole datagram with its
// last byte cut, up to its first NUL.
QByteArray withoutLastByte(const UdpQuestion::Result &answer)
{
    return answer.answered() && answer.code > 0 ? answer.text.left(answer.code - 1) : QByteArray();
}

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
    if (looksLikeIpAddress(text) && !hasValidHostPart(text))
        return false;
    const uint32_t ip = resolve(text);
    if (ip == 0)
        return false;
    SocketHolder socket;
    if (socket.openUdp(0, SOCKIO_UDP_BROADCAST | SOCKIO_UDP_ANY_PORT) != 0)
        return false;
    const UdpQuestion question = candidateQuestion();
    if (!isVersionAnswer(withoutLastByte(question.ask(socket.get(), ip, "milvor2 get system version"))))
        return false;
    return isAccessAnswer(withoutLastByte(question.ask(socket.get(), ip, "milvor2 get system access")));
}

bool checkSlaveCandidate(const QString &text)
{
    // Asked after the reachable check, which has refused impossible hosts.
    const uint32_t ip = resolve(text);
    if (ip == 0)
        return false;
    SocketHolder socket;
    if (socket.openUdp(0, SOCKIO_UDP_BROADCAST | SOCKIO_UDP_ANY_PORT) != 0)
        return false;
    const UdpQuestion question = candidateQuestion();
    const auto answer = [&](const char *asked) {
        const UdpQuestion::Result result = question.ask(socket.get(), ip, asked);
        return result.answered() ? result.text : QByteArray();
    };
    return grantsFullAccess(answer("milvor2 get system access"))
        && isSlaveCapableVersion(answer("milvor2 get system version"))
        && canBeSlave(answer("milvor2 get system can_slave"));
}

}
