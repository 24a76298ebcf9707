#ifndef MILVOR2_NEWFEATUREDIALOG_H
#define MILVOR2_NEWFEATUREDIALOG_H

// "New Features": the pages "whats_new/v<major>_<minor>_<patch>.html" of
// the program folder that are not newer than the front end, the newest
// first; "&Show more" shows all of them. A page newer than the controller's
// software carries a red note.

#include "versiontriple.h"

#include <QDialog>
#include <QStringList>

struct BackendVersions;
class QPushButton;
class QTextEdit;

class NewFeatureDialog : public QDialog
{
    Q_OBJECT

public:
    NewFeatureDialog(QWidget *parent, BackendVersions *versions);

    void setStartupMode(bool on) { startupMode = on; }
    QStringList findPages(const QString &baseFolder, const QString &folderName) const;
    void showPages(const QStringList &names, bool all);
    VersionTriple frontEndVersion() const { return m_frontEndVersion; }

public slots:
    int update_and_exec();
    void onSendFEVersion(QString version);
    void on_pushButton_show_more_clicked();
    void on_pushButton_exit_clicked();

private:
    BackendVersions *backendVersions;
    VersionTriple m_frontEndVersion;
    bool startupMode = false;
    QTextEdit *textEdit;
    QPushButton *pushButton_show_more;
    QPushButton *pushButton_exit;
};

#endif
