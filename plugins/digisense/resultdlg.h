#ifndef MILVOR2_DIGISENSERESULTDLG_H
#define MILVOR2_DIGISENSERESULTDLG_H

// The finger calibration's result: the new hand geometry finger by finger,
// stored on the controller when the operator accepts it.

#include "digisenselink.h"

#include <QDialog>

class IOManager;
class QLabel;
class QPushButton;
class QTreeWidget;

class ResultDlg : public QDialog
{
    Q_OBJECT
public:
    ResultDlg(IOManager *io, QWidget *parent, int numberOfHands);

    // Texts of at most 199 characters; a longer one is refused (false) and
    // the field keeps its text.
    bool setGeometryId(const char *id);
    bool setGeometryDescription(const char *description);
    bool setThimbleSetId(const char *id);
    bool simulate5Finger = false;

    QByteArray geometryId() const { return QByteArray(m_geometryId); }
    QTreeWidget *tree() const { return treeWidget; }

    // Seconds and microseconds of the time-based id; tests replace it.
    static void setClock(void (*clock)(quint64 *seconds, quint64 *microseconds));

public slots:
    int exec() override;
    void on_pushButton_ok_clicked();
    void on_pushButton_cancel_clicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitColumns();

    DigisenseLink m_link;
    char m_geometryId[200];
    char m_description[200];
    char m_thimbleSetId[200];
    int m_numberOfHands;
    QLabel *label_geo;
    QTreeWidget *treeWidget;
    QPushButton *pushButton_ok;
    QPushButton *pushButton_cancel;
};

#endif
