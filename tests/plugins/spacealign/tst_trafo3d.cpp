// The point-set fit against a triangle moved by a known rotation and
// translation (trianglepoints.h, written by triangle.py).

#include "testmain.h"
#include "trafo3d.h"
#include "trianglepoints.h"

#include "testmain.h"

#include <cmath>
#include <cstring>

class TestTrafo3d : public QObject
{
    Q_OBJECT

private slots:
    // The call takes the output matrix, then the target points, then the source points, and
    // returns 0 on success; all 16 entries must match the known matrix within 1e-9.
    void threePointsGiveTheExactFrame()
    {
        // Left uninitialised, so the check below passes only if a successful call writes every
        // entry.
        double m[16];
        QCOMPARE(trafo3d_3trafo(m, &TrianglePoints::target[0][0], &TrianglePoints::source[0][0]), 0);
        for (int i = 0; i < 16; ++i)
            QVERIFY2(std::fabs(m[i] - TrianglePoints::matrix[i]) < 1e-9, qPrintable(QString::number(i)));
    }

    void degenerateTriangles_data()
    {
        QTest::addColumn<bool>("inTarget");
        QTest::addColumn<int>("kind");
        QTest::newRow("coincident source") << false << 0;
        QTest::newRow("collinear source") << false << 1;
        QTest::newRow("coincident target") << true << 0;
        QTest::newRow("collinear target") << true << 1;
    }

    void degenerateTriangles()
    {
        QFETCH(bool, inTarget);
        QFETCH(int, kind);
        // The first two points coincide; kind 1 swaps in three points on the line x = y = z
        // instead.
        double bad[9] = {1, 2, 3, 1, 2, 3, 7, 8, 9};
        if (kind == 1) {
            const double collinear[9] = {0, 0, 0, 1, 1, 1, 5, 5, 5};
            std::memcpy(bad, collinear, sizeof bad);
        }
        // Only m[0] becomes 42 and the rest are zero; m[0] is the sentinel that the failing call
        // must leave alone.
        double m[16] = {42};
        const double *good = &TrianglePoints::source[0][0];
        QCOMPARE(trafo3d_3trafo(m, inTarget ? bad : good, inTarget ? good : bad), -1);
        QCOMPARE(m[0], 42.0); // untouched on failure
    }

    void optimisationConvergesAtOnce()
    {
        double m[16];
        // Starting from the exact three-point frame, the four-pair fit has nothing to improve: rms
        // must be under 1e-6 and the matrix unchanged within 1e-6.
        QCOMPARE(trafo3d_3trafo(m, &TrianglePoints::target[0][0], &TrianglePoints::source[0][0]), 0);
        double rms = -1;
        QCOMPARE(trafo3d_opttrafo(m, nullptr, &TrianglePoints::target[0][0], &TrianglePoints::source[0][0], 4, &rms),
                 0);
        QVERIFY(rms >= 0 && rms < 1e-6);
        for (int i = 0; i < 16; ++i)
            QVERIFY(std::fabs(m[i] - TrianglePoints::matrix[i]) < 1e-6);
    }

    void optimisationFromAnotherStart()
    {
        // Start a few degrees and millimetres off: a few steps bring it home.
        double m[16];
        const double off[7] = {3, -2, 4, 20, -10, 5, 0};
        trafo3d_step(m, TrianglePoints::matrix, off);
        double rms = -1, scale = 0;
        QCOMPARE(trafo3d_opttrafo(m, &scale, &TrianglePoints::target[0][0], &TrianglePoints::source[0][0], 4, &rms),
                 0);
        QVERIFY2(rms < 0.01, qPrintable(QString::number(rms)));
        // The triangles differ only by rotation and translation, so the fitted scale must stay
        // within 1e-4 of 1.
        QVERIFY(std::fabs(scale - 1) < 1e-4);
    }

    void tooManyPairs()
    {
        // Static, so all 153 values start at zero; 51 pairs give -4 and rms keeps its sentinel 7.
        static double points[51 * 3];
        double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        double rms = 7;
        QCOMPARE(trafo3d_opttrafo(m, nullptr, points, points, 51, &rms), -4);
        QCOMPARE(rms, 7.0);
    }

    void stepWithoutParameters()
    {
        const double zero[7] = {};
        double m[16];
        trafo3d_step(m, TrianglePoints::matrix, zero);
        for (int i = 0; i < 16; ++i)
            QCOMPARE(m[i], TrianglePoints::matrix[i]);
        // p6 = 0: turned, but not scaled.
        const double turn[7] = {0, 0, 50, 0, 0, 0, 0};
        const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        trafo3d_step(m, identity, turn);
        // Column 0 still has unit length, so the step turned without scaling.
        QVERIFY(std::fabs(m[0] * m[0] + m[4] * m[4] + m[8] * m[8] - 1) < 1e-12);
        QCOMPARE(m[1], -0.5);
    }

    void leastSquares()
    {
        double x[11], b[40] = {}, a[40 * 11] = {};
        double residual = 0;
        // An all-zero 40 by 11 system gives -1, a different code from the -2 cases below.
        QCOMPARE(trafo3d_lsq(x, b, a, 40, 11, &residual), -1);

        // y = 2 + 3 t, exactly.
        double a2[4 * 2] = {1, 0, 1, 1, 1, 2, 1, 3};
        // Rows are (1, t) for t = 0..3, so x = (2, 3) gives b = 2, 5, 8, 11 exactly.
        double b2[4] = {2, 5, 8, 11};
        QCOMPARE(trafo3d_lsq(x, b2, a2, 4, 2, &residual), 0);
        QVERIFY(std::fabs(x[0] - 2) < 1e-12 && std::fabs(x[1] - 3) < 1e-12);
        QVERIFY(residual < 1e-12);

        double zeroColumn[3 * 2] = {1, 0, 2, 0, 3, 0};
        double b3[3] = {1, 2, 3};
        // A column of zeros, or two rows for three unknowns, gives -2.
        QCOMPARE(trafo3d_lsq(x, b3, zeroColumn, 3, 2, &residual), -2);
        double twoRows[2 * 3] = {1, 2, 3, 4, 5, 7};
        double b4[2] = {1, 2};
        QCOMPARE(trafo3d_lsq(x, b4, twoRows, 2, 3, &residual), -2);
    }

    void rmsAndApply()
    {
        double out[12];
        trafo3d_apply(out, TrianglePoints::matrix, &TrianglePoints::source[0][0], 4);
        QVERIFY(trafo3d_rms(out, &TrianglePoints::target[0][0], 4) < 1e-9);
        const double a[3] = {0, 0, 0}, b[3] = {3, 4, 0};
        // For one pair the rms is just its distance: sqrt(3² + 4²) = 5.
        QCOMPARE(trafo3d_rms(a, b, 1), 5.0);
    }
};

MILVOR2_TEST_MAIN(TestTrafo3d)
#include "tst_trafo3d.moc"
