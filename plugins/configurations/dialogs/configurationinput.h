#ifndef MILVOR2_CONFIGURATIONINPUT_H
#define MILVOR2_CONFIGURATIONINPUT_H

// What the small configuration dialogs share: the text their fields accept,
// the announcement of a change, and the quiet password commands.

#include <QString>

class IOManager;
class QLineEdit;
class QObject;
class QValidator;

namespace ConfigurationInput {

// Digits, ASCII letters, blank and _ + = . , ; : / -: no quote can reach a
// command.
inline constexpr char TextPattern[] = "[0-9a-zA-Z_+=.,;:/\\- ]+";
// Description and owner stay within the length of a command text.
inline constexpr int MaxTextLength = 100;

QValidator *newTextValidator(QObject *parent);
// Installs the validator; maxLength > 0 also limits the field.
void restrictField(QLineEdit *field, QValidator *validator, int maxLength = 0);

// A controller reply with every double quote removed.
QString withoutQuotes(const char *reply);

// "ActiveConfigurationChanged" to "GlobalEvent".
void announceChange(IOManager *io);

// "<parameter> '<password>'" set, prepared quiet: an error reply opens no
// box, so no box can quote the password. The connection's result.
int setPasswordQuietly(IOManager *io, const char *parameter, const QString &password);

}

#endif
