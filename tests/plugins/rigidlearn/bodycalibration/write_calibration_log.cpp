// Writes the log entry of a new body calibration as the custom calibration
// does after an accept, from a simulated controller, and prints the
// simulator's values of that calibration for check_calibration_log.py.
//
//   write_calibration_log <protocol minor> <new target type>
//
// The entry goes to the calibration log under $HOME; the values go to
// standard output, one line each: "type <t>", "marker <x> <y> <z>",
// "cylinder <ax> <ay> <az> <r>".

#include "backendversions.h"
#include "bodycalfile.h"
#include "controllerreads.h"
#include "controllersim.h"
#include "iomanagerudptcp.h"
#include "recording.h"
#include "simbodies.h"
#include "simrigidlearn.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const int minor = QByteArray(argv[1]).toInt();
    const QString targetType = QString::fromLatin1(argv[2]);

    ControllerSim sim;
    if (!sim.startOnFreeAddress())
        return 3;
    simarea::bodies(sim);
    simarea::rigidlearn(sim);
    // Values that show the number format: signs, rounding, wide numbers.
    const double positions[][3] = {{12.3456, -0.0004, 1999.9995}, {-1234.5678, 98765.4321, 0}, {0.5, -0.5, 7.25}};
    const double cylinders[][4] = {{0, 0, 1, 3.5}, {0.7071, -0.7071, 0, 12.125}, {-1, 0, 0, 0.0005}};
    QVector<SimBodyMarker> markers;
    for (int m = 0; m < 3; ++m) {
        SimBodyMarker marker;
        std::copy(positions[m], positions[m] + 3, marker.position);
        std::copy(cylinders[m], cylinders[m] + 4, marker.cylinder);
        markers << marker;
    }
    // The simulator keeps the numbers as the controller sends them.
    setNewCalibration(sim, markers);
    for (int m = 0; m < 3; ++m) {
        const QString label = QStringLiteral(" m%1").arg(m + 1, 2, 10, QLatin1Char('0'));
        sim.setParameter(QStringLiteral("rigidlearn new_marker") + label,
                         QStringLiteral("%1 %2 %3").arg(positions[m][0], 0, 'f', 4).arg(positions[m][1], 0, 'f', 4)
                             .arg(positions[m][2], 0, 'f', 4));
    }
    sim.setParameter(QStringLiteral("rigidlearn new_target_type"), targetType);

    RecordingBoxProvider boxes;
    IOManagerUdpTcp io(&boxes);
    uint16_t dataPort = 0;
    if (io.connectToController(sim.addressText().toLatin1().constData(), sim.port(), &dataPort) != 0)
        return 4;
    BackendVersions versions(VersionTriple(2, 14, 1), VersionTriple(1, minor, 0), VersionTriple(1, 4, 2), QString());
    writeNewCalibrationLog(&io, &versions, QStringLiteral("standard b01"),
                           BodyCalFile::calibrationLogTimestamp(QDateTime::currentDateTime()), appendCalibrationLog);

    QTextStream out(stdout);
    out << "type " << sim.parameter(QStringLiteral("rigidlearn new_target_type")) << '\n';
    for (int m = 1; m <= 3; ++m) {
        const QString label = QStringLiteral(" m%1").arg(m, 2, 10, QLatin1Char('0'));
        out << "marker " << sim.parameter(QStringLiteral("rigidlearn new_marker") + label) << '\n';
        out << "cylinder " << sim.parameter(QStringLiteral("rigidlearn new_marker_cylinder") + label) << '\n';
    }
    return 0;
}
