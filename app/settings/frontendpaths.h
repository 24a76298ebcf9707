#ifndef MILVOR2_FRONTENDPATHS_H
#define MILVOR2_FRONTENDPATHS_H

#include <QString>

// Where the main program keeps its files. Per-user files live under a folder
// named after the front-end version; the program folder holds read-only
// defaults and the command file.
struct FrontendPaths
{
    QString configFolder;   // <home>/.OXA/Milvor2/v2.14.1/config
    QString logFolder;      // <home>/.OXA/Milvor2/v2.14.1/logs
    QString programFolder;

    static FrontendPaths forUser(const QString &homeFolder, const QString &programFolder);

    // "2.14.1"
    static QString versionText();

    QString preferencesFile() const;         // configFolder + "/current-preferences.xml"
    QString defaultPreferencesFile() const;  // programFolder + "/config/default-preferences.xml"
    QString layoutFile() const;              // configFolder + "/milvor.layout"
    QString defaultLayoutFile() const;       // programFolder + "/milvor.layout"
    QString commandFile() const;             // programFolder + "/milvor2cmd.txt"
};

#endif
