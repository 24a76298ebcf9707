#ifndef MILVOR2_TRAFO3D_H
#define MILVOR2_TRAFO3D_H

// The rigid transformation that carries one point set onto another, from
// point pairs in matching order. Matrices are 16 doubles in row order
// (element (r, c) at 4 * r + c, translation in elements 3, 7, 11); points are
// three contiguous doubles each. No state, no allocation: every working
// array has a fixed size, so any thread may call these at any rate.

enum {
    Trafo3dMaxPairs = 50,   // 150 equations
    Trafo3dMaxUnknowns = 10 // of the least-squares solver
};

// The frame of the first three pairs: M with M * source[i] = target[i] for
// congruent triangles. 0, or -1 when a triangle defines no frame
// (coincident first points, collinear points).
int trafo3d_3trafo(double *matrix, const double *target, const double *source);

// Refines matrix (start value in, result out) so that matrix * source fits
// target, by Gauss-Newton steps. With scale non-null a uniform scale is
// fitted too and returned there. 0; -1 the linear solve failed; -2 no step
// reduced the error; -3 no convergence in ten steps; -4 more than
// Trafo3dMaxPairs pairs. On failure matrix, scale and rms are untouched.
int trafo3d_opttrafo(double *matrix, double *scale, const double *target, const double *source, int count,
                     double *rms);

// out[i] = matrix * in[i].
void trafo3d_apply(double *out, const double *matrix, const double *in, int count);
// The root of the mean squared distance of the pairs.
double trafo3d_rms(const double *a, const double *b, int count);
// The base matrix changed by the seven parameters: rotations about x, y, z
// (sine 0.01 per unit), translation (0.1 per unit), scale (0.001 per unit).
void trafo3d_step(double *out, const double *base, const double *parameters);
// Least squares A x = b (A m x n, row order; A and b overwritten) by
// Householder reflections. 0; -1 n above 10; -2 rank-deficient or m < n.
int trafo3d_lsq(double *x, double *b, double *a, int m, int n, double *residual);

#endif
