/*
 * Helpers the small configuration dialogs share: one validator and an optional length limit for
 * typed text, quote stripping for controller replies, the change announcement, and a password set
 * that is prepared before it is sent.
 */
#include "configurationinput.h"

#include "busnames.h"
#include "iomanager.h"

#include <QLineEdit>
#include <QRegExp>
#include <QRegExpValidator>

namespace ConfigurationInput {

QValidator *newTextValidator(QObject *parent)
{
    return new QRegExpValidator(QRegExp(QString::fromLatin1(TextPattern), Qt::CaseSensitive), parent);
}

void restrictField(QLineEdit *field, QValidator *validator, int maxLength)
{
    field->setValidator(validator);
    if (maxLength > 0)
        field->setMaxLength(maxLength);
}

QString withoutQuotes(const char *reply)
{
    return QString::fromLatin1(reply).remove(QLatin1Char('"'));
}

void announceChange(IOManager *io)
{
    io->sendMessage(BusTarget::GlobalEvent, BusSender::ConfigurationModule, BusType::Ordinary,
                    BusText::ActiveConfigurationChanged);
}

int setPasswordQuietly(IOManager *io, const char *parameter, const QString &password)
{
    const QByteArray text = password.toLatin1();
    // A failed preparation returns -1 and sends nothing, so the password only goes out after a
    // quiet preparation.
    if (io->prepareNextCommand(false, 0, true) != 0)
        return -1;
    return io->setParameter("%s '%s'", parameter, text.constData());
}

}
