#ifndef MILVOR2_BACKUPTESTHELPERS_H
#define MILVOR2_BACKUPTESTHELPERS_H

// Shared by the backup and dialog tests: configurations of the simulated
// controller and command lists with the chunk texts left out.

#include "configurationlistentry.h"
#include "simfiletransfer.h"

#include <QRegularExpression>
#include <QStringList>

inline SimConfiguration simConfig(const QString &id, const QString &description, const QString &owner = "op",
                                  const QString &password = QString())
{
    SimConfiguration c;
    c.id = id;
    c.description = description;
    c.owner = owner;
    c.password = password;
    c.settings = (id + description).toLatin1().repeated(3);
    return c;
}

// The controller's list as the configurations dialog reads it.
inline ConfigurationList listOf(const QList<SimConfiguration> &configurations)
{
    ConfigurationList list;
    for (const SimConfiguration &c : configurations)
        list << ConfigurationListEntry{c.id, c.description, c.owner, !c.password.isEmpty()};
    return list;
}

// "milvor2 set system upload 3 1 <text>" becomes "milvor2 set system upload
// 3 1 ..." (the texts are checked by what arrived).
inline QStringList withoutChunkTexts(QStringList commands)
{
    static const QRegularExpression chunk(QStringLiteral("^(milvor2 set system upload \\d+ \\d+ ).*$"));
    for (QString &c : commands)
        c.replace(chunk, QStringLiteral("\\1..."));
    return commands;
}

inline QStringList uploadCommands(int chunks)
{
    QStringList commands{QStringLiteral("milvor2 set system upload cancel")};
    for (int i = 1; i <= chunks; ++i)
        commands << QStringLiteral("milvor2 set system upload %1 %2 ...").arg(chunks).arg(i);
    return commands;
}

inline QStringList chunkQueries(int chunks)
{
    QStringList commands;
    for (int i = 1; i <= chunks; ++i)
        commands << QStringLiteral("milvor2 get system download %1").arg(i);
    return commands;
}

inline int chunksOf(const QByteArray &bytes)
{
    return (bytes.size() + 99) / 100;
}

#endif
