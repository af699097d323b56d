// Rough boxes, from what defines the geometry. Nothing free-form is evaluated: following an intersection
// curve or a blend costs more than reading and writing the whole model.
#include "geometry/surfaces.h"
#include "measure/measure.h"

namespace mil {
namespace {

// The margin covers what bulges between the points of a chart, and what runs on beyond a spline's range.
Box wellAround(const std::vector<Vec3>& points) {
  Box box;
  for (const Vec3& point : points) box.add(point);
  return box.grown(box.diagonal());
}

Box ball(const Vec3& centre, double radius) { return Box{centre, centre}.grown(radius + resolution); }

// A box round all of a bounded shape, where its data gives one.
std::optional<Box> hullOf(const Geometry& shape) {
  const auto grownHull = [](const Geometry& base, double by) {
    const std::optional<Box> hull = hullOf(base);
    return hull ? hull->grown(by) : hull;
  };
  if (const auto* c = shape.as<Circle>()) return ball(c->frame.location, c->radius);
  if (const auto* c = shape.as<Ellipse>()) return ball(c->frame.location, std::max(c->xRadius, c->yRadius));
  if (const auto* c = shape.as<BCurve>()) return wellAround(c->poles);
  if (const auto* c = shape.as<TrimmedCurve>()) return hullOf(*c->basis);
  if (const auto* c = shape.as<SPCurve>()) return hullOf(*c->surface);
  if (const auto* c = shape.as<IntersectionCurve>()) {
    std::vector<Vec3> points = c->chart.points;
    for (const Limit* end : {&c->start, &c->end})
      points.insert(points.end(), end->points.begin(), end->points.end());
    return wellAround(points);
  }
  if (const auto* s = shape.as<Sphere>()) return ball(s->frame.location, s->radius);
  if (const auto* s = shape.as<Torus>())
    return ball(s->frame.location, std::abs(s->majorRadius) + s->minorRadius);
  if (const auto* s = shape.as<BSurface>()) return wellAround(s->poles);
  if (const auto* s = shape.as<OffsetSurface>()) return grownHull(*s->base, std::abs(s->distance));
  if (const auto* s = shape.as<BlendSurface>()) return grownHull(*s->data.spine, 2 * s->radius());
  return {};
}

const Geometry& shapeAt(Tag geometry) { return *get<GeometryRecord>(geometry).shape; }

Box roundEdge(Tag tag) {
  const Edge& edge = get<Edge>(tag);
  Box ends;
  for (Tag vertex : {edge.start, edge.end})
    if (vertex) ends.add(boxOf(vertex));
  Tag curve = edge.curve;
  for (Tag fin : edge.fins)
    if (!curve) curve = get<Fin>(fin).curve;
  if (!curve) return ends;
  if (untrimmed(*curveAt(curve)).as<Line>() && edge.start) return ends.grown(ends.diagonal());
  Box box = hullOf(shapeAt(curve)).value_or(Box{});
  if (box.empty()) return boxOf(tag);
  box.add(ends);
  return box;
}

// Round what of the face may lie beyond its edges.
Box roundFace(Tag tag) {
  const Face& face = get<Face>(tag);
  const auto isLoneVertex = [](Tag loop) { return get<Loop>(loop).vertex != 0; };
  if (!face.surface || face.loops.empty() || std::ranges::any_of(face.loops, isLoneVertex)) return boxOf(tag);
  const Geometry& surface = shapeAt(face.surface);
  if (keepsWithinBoundary(*surfaceOf(tag))) return {};
  if (const auto* cone = surface.as<Cone>()) {
    const Vec3 apex = cone->at({0, cone->parameter(1).range.low});
    if (length(apex) < VORNMILLimits::sizeBox / 10)
      return ball(apex, 0);  // else a slim cone's, far from the face
  }
  const std::optional<Box> hull = hullOf(surface);
  return hull ? *hull : boxOf(tag);
}

}  // namespace

// A large body's records do not fit in the cache: they are walked once for both.
Estimate estimatedBoxes(Tag body) {
  const Beneath content = beneath(get<Body>(body).tag);
  Estimate estimate;
  for (Tag vertex : content.vertices) estimate.inner.add(boxOf(vertex));
  if (estimate.inner.empty()) estimate.inner = boxOf(body);
  for (Tag face : content.faces) estimate.outer.add(roundFace(face));
  for (Tag edge : content.edges) estimate.outer.add(roundEdge(edge));
  for (Tag shell : content.shells)
    if (const Tag vertex = get<Shell>(shell).vertex) estimate.outer.add(boxOf(vertex));
  return estimate;
}

}  // namespace mil
