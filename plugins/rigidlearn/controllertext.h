#ifndef MILVOR2_CONTROLLERTEXT_H
#define MILVOR2_CONTROLLERTEXT_H

// Reads of one controller parameter named by a text. True when the read
// worked; *value is then the answer (quotes and all). On failure *value is
// left alone, so a caller sets its own default.

#include "controllercount.h"
#include "iomanager.h"

#include <QString>

namespace ControllerText {

inline bool getText(IOManager *io, const QString &parameter, QString *value)
{
    char buffer[IOManager::TextSize] = {0};
    if (io->getString(buffer, "%s", parameter.toLatin1().constData()) != 0)
        return false;
    *value = QString::fromLatin1(buffer);
    return true;
}

inline bool getInt(IOManager *io, const QString &parameter, int *value)
{
    int v = 0;
    if (io->getInt(&v, "%s", parameter.toLatin1().constData()) != 0)
        return false;
    *value = v;
    return true;
}

// A count: a value below 0 or above limit is a failed read.
inline bool getCount(IOManager *io, const QString &parameter, int *value, int limit = CountLimit::Numbered)
{
    return ::getCount(io, value, limit, "%s", parameter.toLatin1().constData()) == 0;
}

// "milvor2 set <parameter>" answered "milvor2 ok".
inline bool set(IOManager *io, const QString &parameter)
{
    return io->setParameter("%s", parameter.toLatin1().constData()) == 0;
}

// A whole command; true only for the reply "milvor2 ok".
inline bool commandOk(IOManager *io, const QString &command)
{
    char reply[IOManager::TextSize] = {0};
    return io->sendCommand(reply, "%s", command.toLatin1().constData()) == 0 && qstrcmp(reply, "milvor2 ok") == 0;
}

}

#endif
