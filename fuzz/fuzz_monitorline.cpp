// parseMonitorLine on arbitrary lines: no crash, no read or write past the
// line or the frame, and the line unchanged afterwards.

#include "cameraframe.h"
#include "monitorline.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size >= size_t(MonitorLineBufferSize))
        return 0; // the store drops such lines before parsing
    std::vector<char> line(data, data + size);
    line.push_back('\0');
    const std::vector<char> original = line;

    static std::unique_ptr<CameraFrame> frame(new CameraFrame);
    const int result = parseMonitorLine(line.data(), frame.get());
    if (line != original)
        std::abort();
    if (result != 0 && result != -1)
        std::abort();
    if (result == 0 && (frame->markerCount < 0 || frame->markerCount > CameraFrame::MaxMarkers))
        std::abort();
    if (result == 0 && !(std::isfinite(frame->aspectRatio) && frame->aspectRatio > 0.0f))
        std::abort();
    return 0;
}
