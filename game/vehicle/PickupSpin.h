// Turning a pickup's visible child about its own axes, as the 3D coin and star spin.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace vehicle_detail {

// Rotates `t` by the Euler angles `step` (degrees) about its own axes. A turn about Z alone, or about
// Y alone while X and Z are zero, stays in Euler angles so it reads back exactly.
inline void RotateAboutOwnAxes(engine::Transform& t, engine::Vec3 step) {
    engine::Vec3 e = t.LocalEulerAngles();
    if (step.x == 0 && step.y == 0) {
        t.SetLocalEulerAngles({e.x, e.y, engine::Repeat360(e.z + step.z)});
    } else if (step.x == 0 && step.z == 0 && e.x == 0 && e.z == 0) {
        t.SetLocalEulerAngles({e.x, engine::Repeat360(e.y + step.y), e.z});
    } else {
        t.SetLocalEulerAngles((engine::Quat::Euler(e) * engine::Quat::Euler(step)).ToEuler());
    }
}

} // namespace vehicle_detail
