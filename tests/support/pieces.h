// What the sample bodies are put together from, inside the kernel.
#pragma once

#include <gtest/gtest.h>

#include "geometry/surfaces.h"
#include "topology/assemble.h"
#include "topology/shells.h"

namespace samples {

using namespace mil;

inline int built(const std::function<Tags()>& makeFaces, Filling filling = Filling::Solid) {
  Tag body = 0;
  EXPECT_EQ(call([&] { body = makeBody({makeFaces()}, filling); }), Result::Ok);
  return body;
}

inline Tag faceOn(SurfacePtr surface, bool sense = true) {
  const Tag face = makeFace();
  setSurface(face, addGeometry(std::move(surface)), sense);
  return face;
}

inline Tag edgeOn(CurvePtr curve, Tag start = 0, Tag end = 0) {
  const Tag edge = makeEdge(start, end);
  setEdgeCurve(edge, addGeometry(std::move(curve)), true);
  return edge;
}

inline Tag straightEdge(Tag start, Tag end) {
  return edgeOn(std::make_shared<Line>(positionOf(start), unit(positionOf(end) - positionOf(start))), start, end);
}

inline Tag ring(Vec3 centre, double radius) { return edgeOn(std::make_shared<Circle>(Frame{centre}, radius)); }

// An edge that is walked backwards is given as its negative.
inline Tag bound(Tag face, const Tags& edges) {
  const Tag loop = makeLoop(face);
  for (Tag edge : edges) appendFin(loop, std::abs(edge), edge > 0);
  return face;
}

inline Knots bezier(int degree) { return {degree, {0, 1}, {degree + 1, degree + 1}}; }

}  // namespace samples
