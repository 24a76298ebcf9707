#ifndef MILVOR2_CAMERASTATUSRECORD_H
#define MILVOR2_CAMERASTATUSRECORD_H

#include <cstdint>

// What the status poll knows of one camera; shared by the camera's nodes.
// The camera number on the wire is cameraIndex + 1.
struct CameraStatusRecord
{
    int32_t cameraIndex = 0;
    int32_t rays = 0;              // "status number_of_rays"
    int32_t usedRays = 0;          // "status number_of_used_rays"
    int32_t aggregatedState = -1;  // 4th value of "status camera_aggregated_status"
    double maxIntensity = -1.0;    // "status rays_max_intensity"; -1: not known
    double aggregatedValue = -1.0; // 5th value of "status camera_aggregated_status"
    bool hasRoom = true;           // "tracking has_room"
};

#endif
