#ifndef MILVOR2_CONFIGURATIONENTRY_H
#define MILVOR2_CONFIGURATIONENTRY_H

#include <QString>

// One configuration stored on the controller, as the settings report lists
// it. (The configurations dialog keeps its own record.)
struct ConfigurationEntry
{
    QString description;
    QString owner;
    bool hasPassword = false;

    ConfigurationEntry(const QString &description, const QString &owner, bool hasPassword)
        : description(description), owner(owner), hasPassword(hasPassword)
    {
    }

    // The "Locked" column: "yes" or "no".
    QString passwordText() const { return hasPassword ? QStringLiteral("yes") : QStringLiteral("no"); }
};

#endif
