/*
 * Fits a rigid, optionally scaled transformation between two point sets given as matched pairs.
 * trafo3d_3trafo gives a closed-form start from the first three pairs; trafo3d_opttrafo refines a
 * start matrix by Gauss-Newton steps, building each Jacobian column numerically with trafo3d_step
 * and trafo3d_apply, solving with trafo3d_lsq and judging steps by trafo3d_rms. All work uses
 * stack arrays sized by Trafo3dMaxPairs and Trafo3dMaxUnknowns.
 */
#include "trafo3d.h"

#include <cmath>
#include <cstring>

namespace {

inline void sub(double *out, const double *a, const double *b)
{
    out[0] = a[0] - b[0];
    out[1] = a[1] - b[1];
    out[2] = a[2] - b[2];
}

inline double length(const double *v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

inline void crossProduct(double *out, const double *a, const double *b)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

inline void scaleBy(double *v, double s)
{
    v[0] *= s;
    v[1] *= s;
    v[2] *= s;
}

// u, w, n of one triangle; false when it defines no frame.
bool frame(const double *points, double *u, double *w, double *n)
{
    double d2[3];
    sub(u, points + 3, points);
    sub(d2, points + 6, points);
    const double lu = length(u);
    if (lu == 0)
        return false;
    // n is normal to the plane of both edges, and w = n × u completes a right-handed orthonormal
    // frame; equal first points make u zero, collinear points make n zero.
    crossProduct(n, u, d2);
    scaleBy(u, 1.0 / lu);
    const double ln = length(n);
    if (ln == 0)
        return false;
    scaleBy(n, 1.0 / ln);
    crossProduct(w, n, u);
    const double lw = length(w);
    if (lw == 0)
        return false;
    scaleBy(w, 1.0 / lw);
    return true;
}

}

// The rotation is T·Sᵀ, where T and S hold the target and source frames as columns, so it turns
// us, ws, ns into u, w, n. Identical triangles give the identity with zero translation.
int trafo3d_3trafo(double *matrix, const double *target, const double *source)
{
    double u[3], w[3], n[3], us[3], ws[3], ns[3];
    if (!frame(target, u, w, n) || !frame(source, us, ws, ns))
        return -1;
    double m[16];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[4 * r + c] = u[r] * us[c] + w[r] * ws[c] + n[r] * ns[c];
    // Translation = target[0] − R·source[0]: only the first point is pinned, and the other two
    // land on their targets only when the triangles are congruent.
    for (int r = 0; r < 3; ++r)
        m[4 * r + 3] = target[r] - (m[4 * r] * source[0] + m[4 * r + 1] * source[1] + m[4 * r + 2] * source[2]);
    m[12] = m[13] = m[14] = 0;
    m[15] = 1;
    // Built in m first, so matrix is written only on success.
    std::memcpy(matrix, m, sizeof m);
    return 0;
}

void trafo3d_apply(double *out, const double *m, const double *in, int count)
{
    for (int i = 0; i < count; ++i) {
        const double *p = in + 3 * i;
        double *q = out + 3 * i;
        // Each point goes to locals before out is written, so out may be the same array as in.
        const double x = p[0], y = p[1], z = p[2];
        q[0] = m[0] * x + m[1] * y + m[2] * z + m[3];
        q[1] = m[4] * x + m[5] * y + m[6] * z + m[7];
        q[2] = m[8] * x + m[9] * y + m[10] * z + m[11];
    }
}

double trafo3d_rms(const double *a, const double *b, int count)
{
    double sum = 0;
    // Sums over all 3·count coordinates but divides by count, giving the root of the mean squared
    // point distance: one pair off by (3, 4, 0) gives 5.
    for (int i = 0; i < 3 * count; ++i) {
        const double d = a[i] - b[i];
        sum += d * d;
    }
    return std::sqrt(sum / count);
}

void trafo3d_step(double *out, const double *base, const double *p)
{
    double result[16];
    // Translations are added in the base frame without rotation; the bottom row is copied
    // unchanged.
    result[3] = base[3] + 0.1 * p[3];
    result[7] = base[7] + 0.1 * p[4];
    result[11] = base[11] + 0.1 * p[5];
    for (int c = 0; c < 4; ++c)
        result[12 + c] = base[12 + c];

    // Each cosine comes from its sine; one unit of p[0] is sine 0.01, about 0.57 degrees.
    const double sa = 0.01 * p[0], ca = std::sqrt(1 - sa * sa);
    const double sb = 0.01 * p[1], cb = std::sqrt(1 - sb * sb);
    const double sc = 0.01 * p[2], cc = std::sqrt(1 - sc * sc);
    // q is Rx·Ry·Rz for the three angles.
    const double q[9] = {cb * cc,
                         -cb * sc,
                         sb,
                         sa * sb * cc + ca * sc,
                         ca * cc - sa * sb * sc,
                         -sa * cb,
                         sa * sc - ca * sb * cc,
                         ca * sb * sc + sa * cc,
                         ca * cb};
    // base's 3x3 part is multiplied by q on the right, so the small rotation acts in source
    // coordinates before base.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            result[4 * r + c] =
                base[4 * r] * q[c] + base[4 * r + 1] * q[3 + c] + base[4 * r + 2] * q[6 + c];
    if (p[6] != 0) {
        // One unit gives factor 1.001 on the whole 3x3 part, compounding with any scale base
        // already carries.
        const double f = 1 + 0.001 * p[6];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                result[4 * r + c] *= f;
    }
    std::memcpy(out, result, sizeof result);
}

int trafo3d_lsq(double *x, double *b, double *a, int m, int n, double *residual)
{
    // Householder QR in place: column k below the diagonal becomes the reflection vector, d keeps
    // R's diagonal, and b becomes Qᵀb alongside, so back-substitution solves R x against b's first
    // n entries.
    if (n > Trafo3dMaxUnknowns)
        return -1;
    double d[Trafo3dMaxUnknowns];
    for (int k = 0; k < n; ++k) {
        if (k >= m)
            return -2;
        double s = 0;
        for (int i = k; i < m; ++i)
            s += a[i * n + k] * a[i * n + k];
        if (s == 0)
            return -2;
        const double akk = a[k * n + k];
        // alpha takes the sign opposite to akk, so akk·alpha − s = −(|akk|·√s + s) is strictly
        // negative for s > 0 and never cancels to zero.
        const double alpha = akk < 0 ? std::sqrt(s) : -std::sqrt(s);
        d[k] = alpha;
        const double beta = 1.0 / (akk * alpha - s);
        a[k * n + k] = akk - alpha;
        for (int j = k + 1; j < n; ++j) {
            double t = 0;
            for (int i = k; i < m; ++i)
                t += a[i * n + k] * a[i * n + j];
            t *= beta;
            for (int i = k; i < m; ++i)
                a[i * n + j] += t * a[i * n + k];
        }
        double t = 0;
        for (int i = k; i < m; ++i)
            t += a[i * n + k] * b[i];
        t *= beta;
        for (int i = k; i < m; ++i)
            b[i] += t * a[i * n + k];
    }
    for (int k = n - 1; k >= 0; --k) {
        double s = b[k];
        for (int j = k + 1; j < n; ++j)
            s -= a[k * n + j] * x[j];
        x[k] = s / d[k];
    }
    // Entries of Qᵀb past n are what no x reaches; their norm is the residual, zero when m equals
    // n.
    double sum = 0;
    for (int i = n; i < m; ++i)
        sum += b[i] * b[i];
    if (residual)
        *residual = std::sqrt(sum);
    return 0;
}

int trafo3d_opttrafo(double *matrix, double *scale, const double *target, const double *source, int count,
                     double *rms)
{
    if (count > Trafo3dMaxPairs)
        return -4;
    const int rows = 3 * count;
    // Six unknowns (three rotations, three translations), seven with scale.
    const int k = scale ? 7 : 6;
    double base[16], next[16], trial[16];
    double t[3 * Trafo3dMaxPairs], tj[3 * Trafo3dMaxPairs];
    double a[3 * Trafo3dMaxPairs * 7], b[3 * Trafo3dMaxPairs];
    double x[7], delta[7];

    std::memcpy(base, matrix, sizeof base);
    trafo3d_apply(t, base, source, count);
    double error = trafo3d_rms(target, t, count);

    for (int outer = 1;; ++outer) {
        const double previous = error;
        for (int i = 0; i < rows; ++i)
            b[i] = target[i] - t[i];
        // Column j is the finite-difference change of every transformed coordinate for one unit of
        // parameter j, so x comes out in trafo3d_step units.
        for (int j = 0; j < k; ++j) {
            double unit[7] = {0, 0, 0, 0, 0, 0, 0};
            unit[j] = 1;
            trafo3d_step(trial, base, unit);
            trafo3d_apply(tj, trial, source, count);
            for (int i = 0; i < rows; ++i)
                a[i * k + j] = tj[i] - t[i];
        }
        double residual = 0;
        if (trafo3d_lsq(x, b, a, rows, k, &residual) != 0)
            return -1;
        for (int j = 0; j < 7; ++j)
            delta[j] = j < k ? x[j] : 0;
        // Halves the step up to ten times until the error falls or moves by under 0.001.
        for (int inner = 1;; ++inner) {
            trafo3d_step(next, base, delta);
            trafo3d_apply(t, next, source, count);
            error = trafo3d_rms(target, t, count);
            if (error < previous || std::fabs(previous - error) < 0.001)
                break;
            if (inner == 10)
                return -2;
            for (double &v : delta)
                v *= 0.5;
        }
        // Converged once an accepted step changes the error by under 0.001; otherwise next becomes
        // the base for at most ten outer steps.
        if (std::fabs(previous - error) < 0.001)
            break;
        if (outer == 10)
            return -3;
        std::memcpy(base, next, sizeof base);
    }
    if (scale) {
        // Rotation rows have unit length, so the first row's length is the fitted scale; all
        // twelve upper elements, translation included, are divided by it.
        const double s = std::sqrt(next[0] * next[0] + next[1] * next[1] + next[2] * next[2]);
        for (int i = 0; i < 12; ++i)
            next[i] /= s;
        *scale = s;
    }
    std::memcpy(matrix, next, sizeof next);
    *rms = error;
    return 0;
}
