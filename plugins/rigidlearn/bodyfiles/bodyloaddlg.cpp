/*
 * Loads body calibration files into the controller. showFiles() lists the set files in a
 * two-column table and marks each row whose file is a body calibration named after a recorded body
 * id; the load button sends each marked row through loadBodyFile(). Each load reads and checks the
 * file, shows it in a BodyCalibrationResultDlg for acceptance, then writes a calibration log and
 * sends the body's marker, shape, reference, stereo-marker and probe-tip parameters over the
 * IOManager. That IOManager must be set before any of these calls, and send failures are reported
 * as event messages without stopping the load.
 */
#include "bodyloaddlg.h"
#include "ui_bodyloaddlg.h"

#include "backendversions.h"
#include "body6dcal.h"
#include "bodycalfile.h"
#include "bodycalibrationresultdlg.h"
#include "busnames.h"
#include "iomanager.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStyle>
#include <QTableWidgetItem>

BodyLoadDlg::BodyLoadDlg(QWidget *parent) : QDialog(parent), ui(new Ui::BodyLoadDlgClass)
{
    ui->setupUi(this);
    ui->tableWidget->setColumnCount(2);
    ui->tableWidget->setRowCount(0);
    ui->tableWidget->horizontalHeader()->hide();
    ui->tableWidget->verticalHeader()->hide();
    ui->tableWidget->horizontalHeader()->setStretchLastSection(true);
    // Escape or the window's close button emits rejected after the dialog is hidden, so the exit
    // slot sees it invisible and does not call accept.
    connect(this, &QDialog::rejected, this, &BodyLoadDlg::on_pushButton_exit_clicked);
}

BodyLoadDlg::~BodyLoadDlg()
{
    delete ui;
}

void BodyLoadDlg::report(const QString &text)
{
    m_io->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary, text.toLatin1().constData());
}

void BodyLoadDlg::addFileName(const QString &text)
{
    // Ids are kept as given apart from trimming, but fillTable() compares them with lowercased
    // file base names, so only ids recorded in lowercase can match.
    const QString id = text.trimmed();
    if (!id.isEmpty())
        m_knownBodies.append(id);
}

void BodyLoadDlg::showFiles()
{
    if (!m_bodyFiles.isEmpty())
        ui->lineEdit_path->setText(QFileInfo(m_bodyFiles.first()).absolutePath());
    fillTable();
    // The load button starts enabled only when fillTable() preselected at least one valid row.
    bool marked = false;
    for (int row = 0; row < ui->tableWidget->rowCount(); ++row) {
        QTableWidgetItem *item = ui->tableWidget->item(row, 0);
        marked = marked || (item && item->isSelected());
    }
    ui->pushButton_load->setEnabled(marked);
    exec();
}

void BodyLoadDlg::fillTable()
{
    QTableWidget *table = ui->tableWidget;
    // Rebuilds the table from m_bodyFiles: one row per path, with the file name in column 0 and a
    // verdict in column 1.
    table->clearContents();
    table->setRowCount(m_bodyFiles.size());
    for (int row = 0; row < m_bodyFiles.size(); ++row) {
        const QString path = m_bodyFiles.at(row);
        const QFileInfo info(path);
        QTableWidgetItem *name = new QTableWidgetItem(info.fileName());
        table->setItem(row, 0, name);

        QFile file(path);
        // An unreadable file keeps only its name cell: no verdict, no grey text and no
        // preselection.
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            report(QStringLiteral("Error: Cannot open file %1").arg(path));
            continue;
        }
        file.close();

        QTableWidgetItem *result = new QTableWidgetItem;
        table->setItem(row, 1, result);
        bool valid = false;
        if (BodyCalFile::isBodyCalibrationFile(path)) {
            const QString base = info.completeBaseName();
            // The base name is trimmed and lowercased before the lookup; for example a file
            // 'Standard B01.txt' matches a recorded id 'standard b01'.
            if (m_knownBodies.contains(base.trimmed().toLower())) {
                result->setText(BodyCalFile::displayText(path, base));
                valid = true;
            } else {
                result->setText(tr("error: body calibration file cannot be identified by its name"));
            }
        } else {
            result->setText(tr("error: no valid body calibration file"));
        }
        // Valid rows start selected, so the load button acts on them by default; invalid rows are
        // greyed but can still be selected by hand.
        if (valid) {
            name->setSelected(true);
            result->setSelected(true);
        } else {
            name->setForeground(QBrush(Qt::darkGray));
            result->setForeground(QBrush(Qt::darkGray));
        }
        table->setRowHeight(row, 20);
    }
    table->resizeColumnsToContents();
    // The table is as wide as its texts need: the dialog grows rather than
    // cut an error text or a body's name. (The item view's size hint of a
    // column is public, the table's own override of it is not.)
    const QAbstractItemView *view = table;
    // For example, frame width 1, scrollbar extent 16 and column hints 120 and 300 give 2 + 16 +
    // 420 = 438 pixels; the scrollbar extent leaves room for a vertical scrollbar.
    int width = 2 * table->frameWidth() + table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table);
    for (int c = 0; c < table->columnCount(); ++c)
        width += view->sizeHintForColumn(c);
    table->setMinimumWidth(width);
    table->setFocus();
}

void BodyLoadDlg::on_pushButton_load_clicked()
{
    // Only column 0's selection counts. Rows load in table order, each under the id taken from its
    // file's base name, and each shows its own acceptance dialog.
    for (int row = 0; row < ui->tableWidget->rowCount() && row < m_bodyFiles.size(); ++row) {
        QTableWidgetItem *item = ui->tableWidget->item(row, 0);
        if (item && item->isSelected())
            loadBodyFile(m_bodyFiles.at(row), QString());
    }
    ui->tableWidget->setFocus();
}

void BodyLoadDlg::on_pushButton_exit_clicked()
{
    // Reached from the exit button and from the rejected signal; in the latter case the dialog is
    // already hidden and accept is skipped.
    if (isVisible())
        accept();
}

void BodyLoadDlg::loadBodyFile(const QString &path, const QString &bodyId)
{
    if (path.isEmpty())
        return;

    oxa_body6dcal_type cal;
    clearBody6dcal(&cal);
    // An empty bodyId takes the base name unchanged, with no lowercasing; for example 'standard
    // b01.txt' gives 'standard b01'.
    const QString id = bodyId.isEmpty() ? QFileInfo(path).completeBaseName() : bodyId;
    // An id longer than the controller's id buffer is refused like a bad file.
    if (BodyCalFile::readBodyFile(path, &cal) != 0 || !BodyCalFile::isValidBodyId(id)) {
        report(QStringLiteral("Error: Invalid file format %1").arg(path));
        QMessageBox::critical(this, tr("Load body calibration"),
                              tr("Error: Invalid file format.\nCannot load body calibration."), QMessageBox::Ok);
        return;
    }

    const QString typeText = BodyCalFile::typeText(id, path);
    {
        // The result dialog lives only in this block, so it is destroyed before anything is sent.
        // Rejecting it leaves the controller, the log and lastLoadedBody untouched.
        BodyCalibrationResultDlg result(m_io, this, m_versions);
        result.setBodyText(BodyCalFile::displayText(path, id));
        result.setTypeText(typeText);
        if (!result.update_and_exec(&cal))
            return;
    }

    const QByteArray idText = id.toLatin1();
    const char *idc = idText.constData();

    // Only standard and digisense bodies get a description. It is taken from the file and stripped
    // of every character other than letters, digits, space and . _ - + = , ; :
    if (id.startsWith(QLatin1String("standard b")) || id.startsWith(QLatin1String("digisense b"))) {
        const QString desc = BodyCalFile::description(path, id);
        static const QRegularExpression notAllowed(QStringLiteral("[^a-zA-Z0-9\\.\\_\\-\\+=,.;: ]"));
        QString cleaned = desc;
        cleaned.remove(notAllowed);
        cleaned = cleaned.trimmed();
        // For example 'Tool #1 (left)' becomes 'Tool 1 left', and the operator is told of the
        // change.
        if (cleaned != desc) {
            QMessageBox box;
            box.setText(tr("Target name is changed\nfrom: '%1'\nto: ' %2'").arg(desc, cleaned));
            box.exec();
        }
        // A description that cleans to nothing is not sent; otherwise it goes out wrapped in
        // double quotes.
        if (!cleaned.isEmpty()) {
            const QByteArray quoted = '"' + cleaned.toLatin1() + '"';
            if (m_io->setParameter("body desc %s %s", idc, quoted.constData()) != 0)
                report(QStringLiteral("Error: Cannot set description %1 of body %2").arg(QString::fromLatin1(quoted), id));
        }
    }

    // Recorded as soon as the load is accepted and before any parameter is sent, so it holds the
    // id even if later sends fail.
    m_lastLoadedBody = id;
    const QString targetType = BodyCalFile::targetTypeForLoading(typeText, cal);
    const QByteArray targetTypeText = targetType.toLatin1();

    // The log gives the marker count and target type, then for each marker its position followed
    // by either a cylinder line or, unless the type text is is5dof, an emission line.
    appendCalibrationLog(QStringLiteral("#Bodycalibration %1 load from file %2")
                             .arg(id, BodyCalFile::calibrationLogTimestamp(QDateTime::currentDateTime())));
    appendCalibrationLog(BodyCalFile::calibrationLogSeparator());
    appendCalibrationLog(QStringLiteral("milvor2 set body number_of_marker %1 %2").arg(id, QString::number(cal.count)));
    appendCalibrationLog(QStringLiteral("milvor2 set body target_type %1 %2").arg(id, targetType));
    for (int i = 0; i < cal.count; ++i) {
        const oxa_body6dcal_type::Marker &m = cal.markers[i];
        appendCalibrationLog(BodyCalFile::calibrationLogMarkerLine(id, i + 1, m.position));
        if (m.hasCylinder)
            appendCalibrationLog(BodyCalFile::calibrationLogCylinderLine(id, i + 1, m.cylinder));
        else if (typeText != QLatin1String("is5dof") && m.hasEmission)
            appendCalibrationLog(BodyCalFile::calibrationLogEmissionLine(id, i + 1, m.emission));
    }
    appendCalibrationLog(BodyCalFile::calibrationLogEnd());

    // The target type and the cylinder and emission values are sent only when the protocol version
    // is at least VersionTriple(1, 12, -1). Without that, the marker count and positions still go
    // out.
    const bool withShapes = m_versions && m_versions->protocolVersion >= VersionTriple(1, 12, -1);
    if (withShapes && m_io->setParameter("body target_type %s %s", idc, targetTypeText.constData()) != 0)
        report(QStringLiteral("Error: Unable to set the target type"));
    if (m_io->setParameter("body number_of_marker %s %d", idc, cal.count) != 0)
        report(QStringLiteral("Error: Unable to set body number of marker"));
    for (int i = 0; i < cal.count; ++i) {
        const oxa_body6dcal_type::Marker &m = cal.markers[i];
        // Marker names count from m01: index 0 is sent as m01 and index 11 as m12. Values are
        // formatted to three decimals.
        if (m_io->setParameter("body marker %s m%02d %.3f %.3f %.3f", idc, i + 1, m.position[0], m.position[1],
                               m.position[2])
            != 0)
            report(QStringLiteral("Error: Unable to set body marker coordinates"));
        if (!withShapes)
            continue;
        // A marker with a cylinder sends only the cylinder, even if it also has emission values.
        if (m.hasCylinder) {
            if (m_io->setParameter("body marker_cylinder %s m%02d %.3f %.3f %.3f %.3f", idc, i + 1, m.cylinder[0],
                                   m.cylinder[1], m.cylinder[2], m.cylinder[3])
                != 0)
                report(QStringLiteral("Error: Unable to set body cylinder values"));
        } else if (m.hasEmission) {
            if (m_io->setParameter("body marker_emission %s m%02d %.3f %.3f %.3f %.3f", idc, i + 1, m.emission[0],
                                   m.emission[1], m.emission[2], m.emission[3])
                != 0)
                report(QStringLiteral("Error: Unable to set body emission values"));
        }
    }
    if (m_io->setParameter("rigidlearn reference %s", idc) != 0)
        report(QStringLiteral("Error: Unable get the body as reference"));

    // The file is reopened only to check that it is still readable before minStereoMarkers reads
    // it; if it is not, the stereo minimum is left unset without a message.
    QFile again(path);
    if (again.open(QIODevice::ReadOnly | QIODevice::Text)) {
        again.close();
        if (m_io->setParameter("body min_number_of_stereo_markers %s %d", idc, BodyCalFile::minStereoMarkers(path)) != 0)
            report(QStringLiteral("Error: Unable to set minimum of stereo markers to body %1").arg(id));
    }

    // For a probekit body the second id word goes out with the residual: id 'probekit b03' and
    // residual '0.12' send 'b03 0.12'. A null residual sends nothing.
    if (id.startsWith(QLatin1String("probekit b"))) {
        const QString residual = BodyCalFile::tipResidual(path);
        const QStringList idWords = id.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (!residual.isNull() && idWords.size() >= 2) {
            const QByteArray value = (idWords.at(1) + QLatin1Char(' ') + residual).toLatin1();
            if (m_io->setParameter("probekit tip_residual %s", value.constData()) != 0)
                report(QStringLiteral("Error: Unable to set probekit %1 tip calibrated").arg(id));
        }
    }
}

#include "moc_bodyloaddlg.cpp"
