#include "testmain.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>

namespace TestSupport {

static QTemporaryDir *s_home = nullptr;

void prepareEnvironment()
{
    if (s_home)
        return;
    s_home = new QTemporaryDir(QDir::tempPath() + "/milvor2-test-home-XXXXXX");
    const QByteArray home = QFile::encodeName(s_home->path());
    qputenv("HOME", home);
    const QString runtime = s_home->path() + "/runtime";
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    std::atexit([] { delete s_home; s_home = nullptr; });
}

QString homePath()
{
    return s_home ? s_home->path() : QDir::homePath();
}

}
