#ifndef MILVOR2_SLAVECANDIDATE_H
#define MILVOR2_SLAVECANDIDATE_H

// The direct questions to a controller that the operator wants as a slave
// of the cascaded system, asked over UDP on the command port before the
// master is told about it. Each question waits at most 100 ms to go out and
// 500 ms for its answer, and only a datagram from the asked address and the
// command port counts as the answer: others are passed over while the wait
// goes on. An answer that fills the 300-byte buffer counts as none.
//
// The checks block the calling (GUI) thread: up to 1.2 s for the reachable
// check and 1.8 s for the candidate check. They report nothing themselves.

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace SlaveCandidate {

// Three dots and nothing but digits besides ("10.0.0.1", also "1..2.").
bool looksLikeIpAddress(const QString &text);
// The fourth dot-separated field is a whole number from 1 to 254.
bool hasValidHostPart(const QString &text);
// The address of a host name or address text; 0 when it does not resolve.
uint32_t resolve(const QString &text);
// "a.b.c.d", most significant byte first.
QString dottedAddress(uint32_t ip);

// What the checks make of an answer. received is the datagram as it came
// (the reachable check drops its last byte, where the NUL belongs); text is
// an answer up to its first NUL.
bool isVersionAnswer(const QByteArray &received);
bool isAccessAnswer(const QByteArray &received);
bool grantsFullAccess(const QByteArray &text);
// "milvor2 set system version v<major>.<minor>.<patch>" of 2.6 or later.
bool isSlaveCapableVersion(const QByteArray &text);
bool canBeSlave(const QByteArray &text);

// The controller answers the version and the access question. An address
// text with an impossible host part (0, 255, ...) is refused before
// anything is sent.
bool checkControllerReachable(const QString &text);
// The controller grants full access, runs software 2.6 or later and says it
// can be a slave. Asked after checkControllerReachable: the text is only
// resolved.
bool checkSlaveCandidate(const QString &text);

}

#endif
