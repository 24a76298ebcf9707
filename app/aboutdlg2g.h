#ifndef MILVOR2_ABOUTDLG2G_H
#define MILVOR2_ABOUTDLG2G_H

#include <QDialog>
#include <QList>

class IOManager;
class ModuleInterface;
struct BackendVersions;

// Which front end, controller and modules run here.
class AboutDlg2g : public QDialog
{
    Q_OBJECT
public:
    AboutDlg2g(IOManager *io, QWidget *parent, BackendVersions *versions);
    void setModules(const QList<ModuleInterface *> &modules);

public slots:
    int update_and_exec();

private:
    IOManager *m_io;
    BackendVersions *m_versions;
    QList<ModuleInterface *> m_modules;
};

#endif
