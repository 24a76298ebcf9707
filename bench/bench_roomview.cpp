// The Fine tab's 3D view: a repaint with all three grid planes shown, for
// frames that the controller puts 1 km (the offset boxes' largest value) and
// 1e18 mm apart, against the same repaint for frames 1 m apart (the bare
// baseline), the scene scaled as "Adjust view" scales it. The three are
// repainted in turn so that each sees the same machine state; each repaint
// is finished (glFinish) before the clock stops. Needs an X display:
// xvfb-run -a -s "-screen 0 1280x1024x24" build/bench_roomview
//
// Usage: bench_roomview [--repaints N] [--short]
// (--short: 5 repaints of each.)

#include "abcglcanvas.h"
#include "benchsupport.h"
#include "gldraw.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <GL/gl.h>

#include <array>
#include <cstdio>

namespace {

const char *const name = "roomview";

// Shows frames distance mm apart as "Adjust view" would; the grid lines of
// one plane.
int showFrames(AbcGLCanvas &view, double distance)
{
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
    return lines;
}

}

int main(int argc, char **argv)
{
    const bool shortRun = bench::isShortRun(argc, argv);
    const int repaints = std::max(1, int(bench::option(argc, argv, "--repaints", shortRun ? 5 : 50)));
    QApplication app(argc, argv);
    AbcGLCanvas view;
    view.resize(640, 640);
    view.showXYGrid(true);
    view.showYZGrid(true);
    view.showXZGrid(true);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return bench::cannotMeasure(name, "the view was never shown (no X display?)");

    const std::array<double, 3> distances = {1e3, 1e6, 1e18};
    std::array<double, 3> ns = {};
    std::array<int, 3> lines = {};
    // One round unmeasured: the first repaint sets up the GL state.
    for (int i = -1; i < repaints; ++i) {
        for (size_t d = 0; d < distances.size(); ++d) {
            lines[d] = showFrames(view, distances[d]);
            QElapsedTimer clock;
            clock.start();
            view.updateGL();
            view.makeCurrent();
            glFinish();
            if (i >= 0)
                ns[d] += double(clock.nsecsElapsed());
        }
    }
    if (ns[2] <= 0 || ns[1] <= 0)
        return bench::cannotMeasure(name, "a repaint took no measurable time");
    const auto ms = [&](size_t d) { return ns[d] / 1e6 / repaints; };
    // Repaints per second against the baseline's, as every benchmark gives
    // its ratio (above 1: faster than the baseline).
    std::printf("roomview: %.2f of a repaint 1 m apart (%.2f ms) for frames 1e18 mm apart (%.2f ms, %d grid lines a "
                "plane); 1 km apart %.2f (%.2f ms, %d lines)\n",
                ns[0] / ns[2], ms(0), ms(2), lines[2], ns[0] / ns[1], ms(1), lines[1]);
    return 0;
}
