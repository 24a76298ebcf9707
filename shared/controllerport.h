#ifndef MILVOR2_CONTROLLERPORT_H
#define MILVOR2_CONTROLLERPORT_H

#include <cstdint>

// The controller's command port, TCP and UDP alike: commands, UDP questions
// before a connection exists, the scan's detail questions.
inline constexpr uint16_t ControllerPort = 50105;

#endif
