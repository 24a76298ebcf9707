#ifndef MILVOR2_TRIANGLEPOINTS_H
#define MILVOR2_TRIANGLEPOINTS_H

// Written by triangle.py: a scalene triangle and a fourth point in object
// coordinates, and the same points moved by a known rotation and translation.

namespace TrianglePoints {
const double source[4][3] = {{0, 0, 0}, {100, 0, 0}, {30, 70, 0}, {55, 20, 40}};
const double target[4][3] = {{250, -120.5, 1800.25},
                             {328.27555543247649, -65.620113303619576, 1770.9048903915875},
                             {239.74585707989709, -45.733811835136976, 1810.4905888634589},
                             {299.1611775778029, -76.519306462789004, 1826.2091451159251}};
// Row order: target = M * source.
const double matrix[16] = {0.78275555432476529,  -0.48195442214065509, 0.39371776331884822, 250,
                           0.5487988669638042,   0.83288888794212712,  -0.07152554761601948, -120.5,
                           -0.29345109608412456, 0.27205888208546691,  0.91644444397106362, 1800.25,
                           0,                    0,                    0,                   1};
}

#endif
