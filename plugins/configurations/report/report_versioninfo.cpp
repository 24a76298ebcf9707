// [Version info]: the front end's version from the bus, the controller's
// from its replies.

#include "exportconfiguration.h"

#include "reporttext.h"

namespace {

QString versionLine(const QString &label, const QString &value)
{
    return label.leftJustified(24) + QStringLiteral(": ") + value;
}

}

void ExportConfiguration::writeVersionInfo()
{
    appendLine(QStringLiteral("[Version info]"));
    appendLine(versionLine(QStringLiteral("Milvor2 Frontend"), frontendVersionOf(frontendVersionInfo)));
    appendLine(versionLine(QStringLiteral("Installation path"), m_programPath));
    appendLine(versionLine(QStringLiteral("Date of Frontend update"), lastFrontendUpdateText()));
    if (!protocolAtLeast(0, 8)) {
        writeTooOld();
        return;
    }

    const auto controllerLine = [this](const QString &label, const char *parameter) {
        QString value;
        const int result = queryString(&value, "%s", parameter);
        appendLine(versionLine(label, result == 0 ? value : errorText(result)));
    };
    controllerLine(QStringLiteral("Milvor2 Backend"), "system version");
    controllerLine(QStringLiteral("Copyright"), "system version_copyright");
    if (protocolAtLeast(0, 12))
        controllerLine(QStringLiteral("Controller Serial"), "system controller_serial");
    if (protocolAtLeast(1, 19))
        controllerLine(QStringLiteral("Date of Backend update"), "system update_date");
    appendLine(QString());
}
