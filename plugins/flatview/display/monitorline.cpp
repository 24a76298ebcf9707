/*
 * Reads one "2dmon" line in place into a CameraFrame. The keyword is matched, the counter is
 * skipped with strtol, and then the header group and one group per marker are read through
 * parseBracketGroup. Each call continues from the position where the previous one stopped.
 */
#include "monitorline.h"

#include "bracketgroup.h"
#include "cameraframe.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

int parseMonitorLine(char *line, CameraFrame *frame)
{
    static const char keyword[] = "2dmon ";
    if (std::strncmp(line, keyword, sizeof(keyword) - 1) != 0)
        return -1;
    char *counter = line + sizeof(keyword) - 1;
    char *end = counter;
    // Only the end position is used. An unchanged end means no digits were read, so the line is
    // refused.
    std::strtol(counter, &end, 0);
    if (end == counter)
        return -1;

    int header[3] = {0, 0, 0};
    float aspect = 0.0f;
    char *p = parseBracketGroup(end, "ifii", header, &aspect);
    if (!p)
        return -1;
    frame->camera = header[0];
    if (std::isfinite(aspect) && aspect > 0.0f)
        frame->aspectRatio = aspect;
    frame->intensity = header[1];
    int count = header[2];
    if (count <= 0) {
        frame->markerCount = 0;
        return 0;
    }
    if (count > CameraFrame::MaxMarkers)
        count = CameraFrame::MaxMarkers;
    frame->markerCount = count;

    for (int i = 0; i < count; ++i) {
        int v[5] = {0, 0, 0, 0, 0};
        // A short or malformed marker group fails the whole line, even after earlier markers were
        // already written into the frame.
        p = parseBracketGroup(p, "iiiii", v, nullptr);
        if (!p)
            return -1;
        FrameMarker &m = frame->markers[i];
        m.id = v[0];
        m.x = float(v[1]);
        m.y = float(v[2]);
        m.size = float(v[3]);
        m.rating = float(v[4]);
    }
    return 0;
}
