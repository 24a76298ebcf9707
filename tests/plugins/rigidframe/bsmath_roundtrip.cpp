// Reads quaternions "x y z w" line by line and prints, per line, the 16
// elements of toMatrix (storage order) and the quaternion fromMatrix gives
// back, all to the last bit. Driven by check_roundtrip.py.

#include "bsmath.h"

#include <cstdio>

int main()
{
    double x, y, z, w;
    while (std::scanf("%lf %lf %lf %lf", &x, &y, &z, &w) == 4) {
        const bsMatrix m = bsQuaternion(x, y, z, w).toMatrix();
        for (int i = 0; i < 16; ++i)
            std::printf("%.17g ", m.data()[i]);
        bsQuaternion back;
        back.fromMatrix(m);
        std::printf("%.17g %.17g %.17g %.17g\n", back.x, back.y, back.z, back.w);
    }
    return 0;
}
