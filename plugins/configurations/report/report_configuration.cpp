// [Configuration]: the configurations stored on the controller and the
// active one.

#include "exportconfiguration.h"

// Writes the [Configuration] section. It reads the active configuration's owner and description,
// then the list of stored configurations. It prints a count, a table header and one row per entry,
// with the description padded to 30, the owner to 20 and the password text to 10. It then prints
// the active configuration's description and owner, and from protocol 1.9 also whether it has a
// password and whether it is changeable. The string queries' return codes are not checked, so each
// line shows whatever its string holds after its query, starting from "unknown".
void ExportConfiguration::writeConfiguration()
{
    // Both asked before the section's first line.
    QString owner = QStringLiteral("unknown");
    QString description = QStringLiteral("unknown");
    queryString(&owner, "config owner");
    queryString(&description, "config desc");

    appendLine(QStringLiteral("[Configuration]"));
    const QList<ConfigurationEntry> entries = queryConfigurations();
    appendLine(QStringLiteral("number of configurations: %1").arg(entries.size()));
    appendLine(QStringLiteral("Description                   | Owner               | Locked"));
    appendLine(QStringLiteral("------------------------------|---------------------|--------"));
    // Long texts stay whole and push the later columns to the right.
    for (const ConfigurationEntry &entry : entries)
        appendLine(entry.description.leftJustified(30) + QStringLiteral("| ") + entry.owner.leftJustified(20)
                   + QStringLiteral("| ") + entry.passwordText().leftJustified(10));
    appendLine(QString());
    appendLine(QStringLiteral("Active configuration:"));
    appendLine(QStringLiteral("Configuration description  : ") + description);
    appendLine(QStringLiteral("Configuration owner        : ") + owner);
    if (protocolAtLeast(1, 9)) {
        QString hasPassword = QStringLiteral("unknown");
        QString changeable = QStringLiteral("unknown");
        queryString(&hasPassword, "config has_password");
        queryString(&changeable, "config is_changeable");
        appendLine(QStringLiteral("Configuration has password : ") + hasPassword);
        appendLine(QStringLiteral("Configuration is changeable: ") + changeable);
    }
    appendLine(QString());
}
