// The Fine tab's 3D view: one repaint with all three grid planes shown, for
// frames that the controller puts 1 m, 1 km (the offset boxes' largest
// value) and 1e18 mm apart, the scene scaled as "Adjust view" scales it.
// Each repaint is finished (glFinish) before the clock stops. Needs an X
// display: xvfb-run -a -s "-screen 0 1280x1024x24" build/bench_roomview
//
// Usage: bench_roomview [--repaints N]

#include "abcglcanvas.h"
#include "gldraw.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    int repaints = 20;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--repaints") == 0 && i + 1 < argc)
            repaints = std::atoi(argv[++i]);
    }
    if (repaints < 1)
        repaints = 1;
    QApplication app(argc, argv);
    AbcGLCanvas view;
    view.resize(640, 640);
    view.showXYGrid(true);
    view.showYZGrid(true);
    view.showXZGrid(true);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) {
        std::fprintf(stderr, "roomview: the view was never shown\n");
        return 1;
    }

    for (double distance : {1e3, 1e6, 1e18}) {
        RoomTransformation record;
        record.translation[0] = distance;
        view.resetRoom();
        view.loadRoom(record);
        const double z = view.getBestZValue();
        view.setRoomScale(z / 300);
        view.setViewPosition(bsVector(0, 0, -z));
        const double a = view.scene().gridSize * view.roomScale();
        int lines = 0;
        forEachGridLine(a, a, view.scene().gridSpacing, view.scene().gridSpacing,
                        [&lines](const bsVector &, const bsVector &) { ++lines; });
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < repaints; ++i) {
            view.updateGL();
            view.makeCurrent();
            glFinish();
        }
        const double ms = double(clock.nsecsElapsed()) / 1e6 / repaints;
        std::printf("roomview: frames %g mm apart: scale %g, %d grid lines a plane, %.2f ms a repaint\n", distance,
                    view.roomScale(), lines, ms);
    }
    return 0;
}
