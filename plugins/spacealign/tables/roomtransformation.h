#ifndef MILVOR2_ROOMTRANSFORMATION_H
#define MILVOR2_ROOMTRANSFORMATION_H

// The controller's extra transformation of the room: "tracking
// extra_translation" (mm), "tracking extra_rotation" (r0 … r8, row by row)
// and "tracking extra_scaling".
struct RoomTransformation
{
    double translation[3] = {0, 0, 0};
    double rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double scaling = 1;
};

#endif
