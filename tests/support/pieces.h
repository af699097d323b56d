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
  return edgeOn(std::make_shared<Line>(positionOf(start), unit(positionOf(end) - positionOf(start))), start,
                end);
}

inline Tag ring(Vec3 centre, double radius) {
  return edgeOn(std::make_shared<Circle>(Frame{centre}, radius));
}

// An edge that is walked backwards is given as its negative.
inline Tag bound(Tag face, const Tags& edges) {
  const Tag loop = makeLoop(face);
  for (Tag edge : edges) appendFin(loop, std::abs(edge), edge > 0);
  return face;
}

inline Knots bezier(int degree) { return {degree, {0, 1}, {degree + 1, degree + 1}}; }

inline Tags cornersAt(const std::vector<Vec3>& points, double z = 0) {
  Tags corners;
  for (const Vec3& point : points) corners.push_back(makeVertex(point + Vec3{0, 0, z}));
  return corners;
}

inline Tags polygon(const Tags& corners) {
  Tags edges;
  for (std::size_t i = 0; i < corners.size(); ++i)
    edges.push_back(straightEdge(corners[i], corners[(i + 1) % corners.size()]));
  return edges;
}

inline Tag flatFace(const Tags& edges, double z = 0) {
  return bound(faceOn(std::make_shared<Plane>(Frame{Vec3{0, 0, z}})), edges);
}

inline int flatSheet(const std::vector<Vec3>& outline) {
  return built([&] { return Tags{flatFace(polygon(cornersAt(outline)))}; }, Filling::Void);
}

inline int changed(int body, const std::function<void()>& change) {
  EXPECT_EQ(call(change), Result::Ok);
  return body;
}

inline void lift(Tag face, double by) {
  Frame frame = surfaceOf(face)->as<Plane>()->frame;
  frame.location += frame.axis * by;
  setSurface(face, addGeometry(std::make_shared<Plane>(frame)), get<Face>(face).sense);
}

}  // namespace samples
