#ifndef MILVOR2_BODYLOADDLG_H
#define MILVOR2_BODYLOADDLG_H

#include <QDialog>
#include <QString>
#include <QStringList>

class IOManager;
struct BackendVersions;

namespace Ui {
class BodyLoadDlgClass;
}

// Loads body calibration files into the controller: one file directly with
// loadBodyFile(), or several through the table of showFiles(), which marks
// the files that are valid and named after a known body. Every load shows
// the calibration for acceptance first and logs what it sends.
class BodyLoadDlg : public QDialog
{
    Q_OBJECT
public:
    explicit BodyLoadDlg(QWidget *parent = nullptr);
    ~BodyLoadDlg() override;

    void setIOManager(IOManager *io) { m_io = io; }
    void setBackendVersions(BackendVersions *versions) { m_versions = versions; }

    // Records a body id that exists on the controller (trimmed; empty
    // texts are ignored).
    void addFileName(const QString &text);
    QStringList knownBodies() const { return m_knownBodies; }
    // Full paths of the files that showFiles() lists.
    void setBodyFiles(const QStringList &files) { m_bodyFiles = files; }
    QStringList bodyFiles() const { return m_bodyFiles; }
    // Id of the body loaded last; empty until a load was accepted.
    QString lastLoadedBody() const { return m_lastLoadedBody; }

    // Loads one file as bodyId; an empty id takes the file's base name.
    void loadBodyFile(const QString &path, const QString &bodyId);

public slots:
    void showFiles();
    void on_pushButton_load_clicked();
    void on_pushButton_exit_clicked();

private:
    void fillTable();
    void report(const QString &text);

    Ui::BodyLoadDlgClass *ui;
    IOManager *m_io = nullptr;
    BackendVersions *m_versions = nullptr;
    QStringList m_knownBodies;
    QStringList m_bodyFiles;
    QString m_lastLoadedBody;
};

#endif
