#ifndef MILVOR2_ABOUTDLG2G_H
#define MILVOR2_ABOUTDLG2G_H

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class IOManager;
class ModuleInterface;
class QKeyEvent;
class QTableWidget;
class QUrl;
struct BackendVersions;

namespace Ui {
class AboutDlg2gClass;
}

// Which front end, controller and modules run here. Created once by the main
// window; every opening re-reads the controller.
class AboutDlg2g : public QDialog
{
    Q_OBJECT
public:
    AboutDlg2g(IOManager *io, QWidget *parent, BackendVersions *versions);
    ~AboutDlg2g() override;
    void setModules(const QList<ModuleInterface *> &modules);

    // "v2.14.1 2018-07-24"; a pre-release suffix is joined with '-'.
    static QString frontendVersionText(int major, int minor, int patch, const QString &suffix,
                                       const QString &buildDate);
    // The text of the open-source link: a file URL of
    // <programFolder>/license/OXA_OSD.pdf, escaped for the label's HTML.
    static QString openSourceLinkText(const QString &programFolder);

    // Opens a link with the desktop; false when nothing could open it.
    // Tests replace it to see the URL without launching a viewer.
    static std::function<bool(const QUrl &)> openUrl;

public slots:
    int update_and_exec();
    void processLink(QString link);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void on_pushButton_ok_clicked();
    void on_pushButton_details_clicked();

private:
    void fillModuleTable();
    void rebuildCascadeTab();

    std::unique_ptr<Ui::AboutDlg2gClass> ui;
    IOManager *m_io;
    BackendVersions *m_versions;
    QList<ModuleInterface *> m_modules;
};

#endif
