/*
 * Builds the per-user configuration and log folders under the home folder, a separate tree for
 * each frontend version, and the fixed file names inside them and inside the program folder.
 */
#include "frontendpaths.h"

#include "frontendversion.h"

QString FrontendPaths::versionText()
{
    return QString("%1.%2.%3").arg(FrontendVersion::Major).arg(FrontendVersion::Minor).arg(FrontendVersion::Patch);
}

FrontendPaths FrontendPaths::forUser(const QString &homeFolder, const QString &programFolder)
{
    // The version is part of the path, so 1.4.2 and 1.4.3 keep separate preferences and layouts.
    const QString base = homeFolder + "/.OXA/Milvor2/v" + versionText();
    FrontendPaths paths;
    paths.configFolder = base + "/config";
    paths.logFolder = base + "/logs";
    paths.programFolder = programFolder;
    return paths;
}

QString FrontendPaths::preferencesFile() const
{
    return configFolder + "/current-preferences.xml";
}

QString FrontendPaths::defaultPreferencesFile() const
{
    // Defaults come from the program folder; current files come from the user's config folder.
    return programFolder + "/config/default-preferences.xml";
}

QString FrontendPaths::layoutFile() const
{
    return configFolder + "/milvor.layout";
}

QString FrontendPaths::defaultLayoutFile() const
{
    return programFolder + "/milvor.layout";
}

QString FrontendPaths::commandFile() const
{
    return programFolder + "/" + "milvor2cmd.txt";
}
