// The nodes that hold a B-spline's numbers.
#pragma once

#include "file/nodes.h"
#include "geometry/surfaces.h"

namespace mil::xt {

// Fill in a B_CURVE or B_SURFACE node. `shift` is added to every pole.
void writeSpline(NodeTable& nodes, Node node, const BCurve& curve, const Vec3& shift = {});
void writeSpline(NodeTable& nodes, Node node, const BSurface& surface);

}  // namespace mil::xt
