// What the sample bodies are put together from, inside the kernel.
#pragma once

#include <gtest/gtest.h>

#include "geometry/surfaces.h"
#include "operations/shells.h"
#include "topology/assemble.h"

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

// A face on part of a cylinder: along its axis over `lengths`, and from the frame's reference round to
// `angle`. Its straight sides lie at those angles.
inline int cylindricalSheet(SurfacePtr surface, bool sense, const Frame& frame, double radius,
                            Interval lengths, double angle) {
  return built(
      [&] {
        const auto at = [&](double along, double a) {
          return frame.location + along * frame.axis +
                 radius * (std::cos(a) * frame.reference + std::sin(a) * frame.yAxis());
        };
        const Tags corners{makeVertex(at(lengths.low, 0)), makeVertex(at(lengths.high, 0)),
                           makeVertex(at(lengths.high, angle)), makeVertex(at(lengths.low, angle))};
        const auto arc = [&](double along, Tag start, Tag end) {
          Frame centred = frame;
          centred.location += along * frame.axis;
          return edgeOn(std::make_shared<Circle>(centred, radius), start, end);
        };
        return Tags{bound(faceOn(std::move(surface), sense),
                          {straightEdge(corners[0], corners[1]), arc(lengths.high, corners[1], corners[2]),
                           straightEdge(corners[2], corners[3]), -arc(lengths.low, corners[0], corners[3])})};
      },
      Filling::Void);
}

// A quarter of a cylinder about the x axis as a spline, from x = 0 to `length` and from +y round to +z. Its
// natural normal points to the axis.
inline BSurfacePtr quarterCylinder(double radius, double length) {
  std::vector<Vec3> poles;
  for (double x : {0.0, length})
    for (const Vec3& p : {Vec3{x, radius, 0}, Vec3{x, radius, radius}, Vec3{x, 0, radius}})
      poles.push_back(p);
  return std::make_shared<BSurface>(std::array{bezier(1), bezier(2)}, poles,
                                    std::vector{1.0, std::sqrt(0.5), 1.0, 1.0, std::sqrt(0.5), 1.0});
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
