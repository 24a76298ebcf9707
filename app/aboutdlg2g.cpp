#include "aboutdlg2g.h"

AboutDlg2g::AboutDlg2g(IOManager *io, QWidget *parent, BackendVersions *versions)
    : QDialog(parent), m_io(io), m_versions(versions)
{
    setWindowTitle(tr("About Milvor2"));
}

void AboutDlg2g::setModules(const QList<ModuleInterface *> &modules)
{
    m_modules = modules;
}

int AboutDlg2g::update_and_exec()
{
    return exec();
}
