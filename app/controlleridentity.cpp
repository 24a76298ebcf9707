/*
 * Reads the controller's identity through the IO manager and interprets version and address texts.
 * readBackendVersions asks for each further value only when the versions already read allow it,
 * and leaves empty versions and model for what an older controller cannot answer. readWindowTitle
 * likewise asks for the full name only from protocol 0.17 on. isControllerNewer compares a version
 * text with the compiled-in front-end version, and isIpText checks dotted four-part addresses.
 */
#include "controlleridentity.h"

#include "frontendversion.h"
#include "iomanager.h"

#include <QRegularExpression>
#include <QStringList>


namespace {

QString readText(IOManager *io, const char *parameter, const char *fallback)
{
    char value[IOManager::TextSize];
    // Passing the parameter through "%s" keeps a '%' in it from being read as a format directive;
    // a failed query yields the fallback.
    if (io->getString(value, "%s", parameter) != 0)
        return QString::fromLatin1(fallback);
    return QString::fromLatin1(value);
}

// The value up to its first blank.
QString cut(const QString &text)
{
    // Example: "v1.2.3 build 7" gives "v1.2.3"; a text without a blank is returned whole.
    const int blank = text.indexOf(QLatin1Char(' '));
    return blank < 0 ? text : text.left(blank);
}

}

BackendVersions *readBackendVersions(IOManager *io)
{
    const VersionTriple system = VersionTriple::fromString(cut(readText(io, "system version", "v0.0.0")));
    // A system version below 0.1.4, including the fallback "v0.0.0", stops before the protocol is
    // asked for.
    if (system < VersionTriple(0, 1, 4))
        return new BackendVersions(system, VersionTriple(), VersionTriple(), QString());

    const VersionTriple protocol = VersionTriple::fromString(cut(readText(io, "system protocol_version", "v0.0")));
    if (protocol < VersionTriple(0, 12, -1))
        return new BackendVersions(system, protocol, VersionTriple(), QString());

    const VersionTriple controller =
        VersionTriple::fromString(cut(readText(io, "system controller_version", "v0.0")));
    // The controller version is read from protocol 0.12 on, the model only from 1.9 on.
    if (protocol < VersionTriple(1, 9, -1))
        return new BackendVersions(system, protocol, controller, QString());

    QString model = readText(io, "system model", "0");
    // Only code "20" is renamed; every other code, including the fallback "0", stays as read.
    if (model == QLatin1String("20"))
        model = QStringLiteral("ZENTIQ");
    return new BackendVersions(system, protocol, controller, model);
}

QString readWindowTitle(IOManager *io, const BackendVersions &versions)
{
    QString title = QStringLiteral("Milvor2 basic");
    if (versions.protocolVersion >= VersionTriple(0, 17, -1)) {
        char value[IOManager::TextSize];
        if (io->getString(value, "system full_name") == 0)
            title = QString::fromLatin1(value).remove(QLatin1Char('"'));
    }
    return title;
}

bool isControllerNewer(const QString &systemVersion, QString *firstWord)
{
    if (firstWord)
        *firstWord = cut(systemVersion);
    // Example: "V2.15.0 beta" becomes "2.15.0" after lowercasing, blanking letters, trimming and
    // cutting. Against a front end at 2.14.1 that is newer, because 15 > 14. Letters inside the
    // number split it: "2.15a.0" cuts to "2.15", which has two parts, so the result is false.
    QString number = systemVersion.toLower();
    for (QChar &c : number) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QLatin1Char(' ');
    }
    number = cut(number.trimmed());
    const QStringList parts = number.split(QLatin1Char('.'));
    if (parts.size() < 3)
        return false;
    bool ok[3];
    const int major = parts.at(0).toInt(&ok[0], 10);
    const int minor = parts.at(1).toInt(&ok[1], 10);
    const int patch = parts.at(2).toInt(&ok[2], 10);
    if (!ok[0] || !ok[1] || !ok[2])
        return false;
    using namespace FrontendVersion;
    // Major decides first, then minor, then patch; an equal version is not newer.
    return major > Major || (major == Major && minor > Minor) || (major == Major && minor == Minor && patch > Patch);
}

bool isIpText(const QString &text)
{
    if (!text.contains(QLatin1Char('.')))
        return false;
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString &part : parts) {
        bool ok = false;
        const int value = part.toInt(&ok, 10);
        if (!ok || value < 0 || value > 255)
            return false;
    }
    return true;
}
