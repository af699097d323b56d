/*
 * Makes sheet bodies from a box in a surface's parameters or from a wire swept along a vector, and
 * takes faces out of bodies whose filling is Void. A boxed sheet gets its surface first, then its
 * loops, and its shells last. A sweep copies the wire's edges twice, near and far, and pairs the
 * copies by index. All pairs go through one object that remembers the edges joining them, so that
 * neighbouring faces share those edges; the faces are then turned to agree and gathered into a
 * body, and the wire is destroyed.
 */
#include <map>
#include <set>

#include "building/building.h"
#include "geometry/approximate.h"
#include "geometry/transform.h"
#include "measure/paths.h"
#include "store/attributes.h"
#include "tolerance/tolerance.h"
#include "topology/assemble.h"

namespace mil {
namespace {

using std::make_shared;

constexpr double fullTurnSlack = 1e-9;  // of a period

bool withinSizeBox(const Box& box) {
  const Box limits = Box{{}, {}}.grown(VORNMILLimits::sizeBox);
  return limits.contains(box.low) && limits.contains(box.high);
}

// The boundary of a box in a surface's parameters. Side k runs anticlockwise from corner k, the first
// along low v.
class SpanBoundary {
 public:
  SpanBoundary(Tag surface, Span span) : tag_(surface), surface_(surfaceAt(surface)), span_(span) {
    for (int direction : {0, 1}) {
      const ParamDef parameter = surface_->parameter(direction);
      Interval& range = span_[direction];
      wraps_[direction] =
          parameter.closed() && range.length() >= (1 - fullTurnSlack) * parameter.range.length();
      // A full turn takes the surface's own range, so that its two sides fall on the seam. A
      // shorter span of a closed parameter is left alone and may run across the seam; an open
      // parameter is clamped.
      if (wraps_[direction])
        range = parameter.range;
      else if (!parameter.closed())
        range = {parameter.range.clamp(range.low), parameter.range.clamp(range.high)};
      // A span wholly beyond an open range has been clamped to zero length by now and is refused
      // here.
      require(range.length() > 0, Result::UnsuitableSurface);
    }
    require(withinSizeBox(surface_->box(span_)), Result::UnsuitableSurface);
  }

  // A side is a rim if the parameter held constant along it does not wrap. With only u wrapped, as
  // round a cylinder, sides 0 and 2 become separate loops, while 1 and 3 would lie on the seam and
  // are skipped. With both wrapped, as on a torus, there is no loop at all.
  void bound(Tag face) const {
    if (!wraps_[0] && !wraps_[1]) return boundPatch(face);
    for (int side = 0; side < 4; ++side)
      if (!wraps_[1 - side % 2]) boundRim(face, side);
  }

 private:
  UV along(int side, double fraction) const {
    const auto corner = [&](int k) { return span_.at(k % 4 == 1 || k % 4 == 2, k % 4 >= 2); };
    return corner(side) + (corner(side + 1) - corner(side)) * fraction;
  }

  Vec3 corner(int side) const { return surface_->at(along(side, 0)); }

  bool collapsed(int side) const {
    // The uneven fractions tell a side that closes on itself from one shrunk to a point: both end
    // where they start, but only the second stays there.
    return std::ranges::all_of(std::array{0.3, 0.6, 1.0}, [&](double fraction) {
      return surface_->at(along(side, fraction)) == corner(side);
    });
  }

  CurvePtr curveOf(int side) const { return isoCurve(surface_, 1 - side % 2, along(side, 0)[1 - side % 2]); }

  void addSide(Tag loop, int side, const CurvePtr& curve, Tag from, Tag to) const {
    const SurfacePoint middle = surface_->evaluate(along(side, 0.5), 1);
    // The curve may run against the side, so their directions are compared at the side's middle.
    // Sides 2 and 3 run towards falling parameters, hence the sign. The edge follows its curve,
    // and the fin records whether the loop does.
    const Vec3 way = (side % 2 ? middle.dv : middle.du) * (side < 2 ? 1 : -1);
    const bool forward = dot(curve->derivative(curve->invert(middle.p)), way) > 0;
    const Tag edge = forward ? makeEdge(from, to) : makeEdge(to, from);
    setEdgeCurve(edge, addGeometry(curve, {tag_}), true);
    appendFin(loop, edge, forward);
  }

  void boundPatch(Tag face) const {
    std::vector<int> sides;
    Tags corners;
    // A collapsed side leaves no gap, since its neighbours already meet at its point. If side 2
    // lies on a pole, sides 0, 1 and 3 remain, and side 1 ends at the vertex made for corner 3.
    for (int side = 0; side < 4; ++side)
      if (!collapsed(side)) {
        sides.push_back(side);
        corners.push_back(makeVertex(corner(side)));
      }
    require(sides.size() >= 2, Result::UnsuitableSurface);
    const Tag loop = makeLoop(face);
    for (std::size_t i = 0; i < sides.size(); ++i)
      addSide(loop, sides[i], curveOf(sides[i]), corners[i], corners[(i + 1) % sides.size()]);
  }

  void boundRim(Tag face, int side) const {
    if (collapsed(side)) {
      // A rim shrunk to a point, such as a cone's apex, is kept as a lone vertex; a sphere is
      // smooth at its poles and needs none.
      if (!surface_->as<Sphere>()) makeIsolatedLoop(face, makeVertex(corner(side)));
      return;
    }
    const CurvePtr curve = curveOf(side);
    const Tag vertex = curve->parameter().periodic() ? 0 : makeVertex(corner(side));
    addSide(makeLoop(face), side, curve, vertex, vertex);
  }

  Tag tag_;
  SurfacePtr surface_;
  Span span_;
  std::array<bool, 2> wraps_{};
};

// Its natural normal is the curve's tangent crossed with the direction.
SurfacePtr sweptBy(const Path& path, const Vec3& direction) {
  constexpr double leastSine = 1e-6;
  constexpr int samples = 16;
  // Where the curve runs along the sweep the surface would have no normal. This is tested at 17
  // evenly spaced parameters, ends included.
  for (int i = 0; i <= samples; ++i) {
    const Vec3 tangent = unit(path.curve->derivative(path.interval.at(double(i) / samples)));
    require(length(cross(tangent, direction)) > leastSine, Result::CannotSweep);
  }
  if (const auto* line = path.curve->as<Line>())
    return make_shared<Plane>(Frame{line->origin, unit(cross(line->direction, direction)), line->direction});
  const auto* circle = path.curve->as<Circle>();
  if (circle && length(cross(circle->frame.axis, direction)) < VORNMILLimits::angularResolution)
    return make_shared<Cylinder>(circle->frame, circle->radius);
  return make_shared<SweptSurface>(path.curve, direction);
}

// One instance must serve the whole profile, since its map of rails is what lets neighbouring
// faces share an edge.
class Extrusion {
 public:
  explicit Extrusion(const Vec3& sweep) : sweep_(sweep) {}

  // The face that the edge sweeps out; `copy` is the same edge at the far end.
  Tag sweepEdge(Tag edge, Tag copy) {
    const Path path = edgePath(edge);
    const auto* trimmed = path.curve->as<TrimmedCurve>();
    const SurfacePtr surface = sweptBy({trimmed ? trimmed->basis : path.curve, path.interval}, unit(sweep_));
    const Vec3 outward =
        cross(path.curve->derivative(path.interval.middle()), sweep_) * (path.forward ? 1 : -1);
    const Tag face = makeFace(), loop = makeLoop(face);
    setSurface(face, addGeometry(surface), dot(surface->normal(surface->invert(path.at(0.5))), outward) > 0);

    const Edge &first = get<Edge>(edge), &last = get<Edge>(copy);
    appendFin(loop, edge, true);
    // An open edge gives one loop of four fins: along the near edge, out by the rail at its end,
    // back along the far edge and home by the rail at its start. An edge that starts where it
    // ends, or has no vertices, gets no rails, and its far copy goes in a second loop.
    if (first.start != first.end) appendFin(loop, rail(first.end, last.end), true);
    appendFin(first.start == first.end ? makeLoop(face) : loop, copy, false);
    if (first.start != first.end) appendFin(loop, rail(first.start, last.start), false);
    return face;
  }

 private:
  Tag rail(Tag from, Tag to) {
    Tag& edge = rails_[from];
    if (!edge) {
      edge = makeEdge(from, to);
      setEdgeCurve(edge, addGeometry(make_shared<Line>(positionOf(from), unit(sweep_))), true);
    }
    return edge;
  }

  Vec3 sweep_;
  std::map<Tag, Tag> rails_;
};

Tags shiftedEdges(Tag wire, const Vec3& by) {
  Morph shift;
  for (int i = 0; i < 3; ++i) shift.matrix[i][3] = by[i];
  Similarity similarity(shift, resolution);
  std::vector<Path> paths;
  for (Tag edge : edgesOf(wire)) {
    Path& path = paths.emplace_back(edgePath(edge));
    path.curve = std::static_pointer_cast<const Curve>(similarity.imageOf(*path.curve).shape);
    require(withinSizeBox(path.curve->box(path.interval)), Result::OutsideSizeBox);
  }
  return makeWireEdges(paths);
}

// Neighbours must walk the edge between them opposite ways.
void makeFacesAgree(const Tags& faces) {
  std::set<Tag> settled;
  for (Tag first : faces) {
    if (!settled.insert(first).second) continue;
    for (Tags pending{first}; !pending.empty();) {
      const Tags fins = finsOf(pending.back());
      pending.pop_back();
      for (Tag fin : fins) {
        const Tag other = otherFin(fin);
        // A face is settled as it is queued, so it is turned at most once and the walk ends even
        // where faces form a ring.
        if (!other || !settled.insert(faceOfFin(other)).second) continue;
        if (get<Fin>(other).sense == get<Fin>(fin).sense) reverseFace(faceOfFin(other));
        pending.push_back(faceOfFin(other));
      }
    }
  }
}

// Whether the sheet's shells stay as they are without the face: its neighbours close right round it.
bool liesInsideOpenSheet(const Face& face) {
  if (face.backShell != face.frontShell || face.loops.size() != 1) return false;
  const auto inner = [](Tag edge) { return get<Edge>(edge).fins.size() == 2; };
  // In a three by three grid of faces only the middle one passes: each of the others has an edge
  // with no second face.
  return std::ranges::all_of(edgesOf(face.tag), [&](Tag edge) { return facesOf(edge).size() == 2; }) &&
         std::ranges::all_of(verticesOf(face.tag), [&](Tag vertex) {
           return std::ranges::all_of(get<Vertex>(vertex).edges, inner);
         });
}

}  // namespace

std::vector<Pole> polesOf(const Surface& surface) {
  std::vector<Pole> poles;
  for (int direction : {0, 1}) {
    const ParamDef parameter = surface.parameter(direction);
    for (int end : {0, 1}) {
      if ((end ? parameter.highLimit : parameter.lowLimit) != VORNMILParamLimitEnm::Pole) continue;
      // At a pole all values of the other parameter give the same point, so the middle of the span
      // will do.
      UV uv = surface.span().at(0.5, 0.5);
      uv[direction] = end ? parameter.range.high : parameter.range.low;
      poles.push_back({surface.at(uv), !surface.as<Sphere>()});
    }
  }
  return poles;
}

Tag curveOver(Tag curve, Interval interval) {
  const CurvePtr shape = curveAt(curve);
  if (interval == shape->parameter().range) return curve;
  const auto* trimmed = shape->as<TrimmedCurve>();
  return addGeometry(make_shared<TrimmedCurve>(trimmed ? trimmed->basis : shape, interval), {curve});
}

Tag makeSheet(Tag surface, Span span) {
  const Tag body = makeBody(), face = makeFace();
  setSurface(face, geometryFor(body, surface), true);
  SpanBoundary(get<Face>(face).surface, span).bound(face);
  arrangeShells(body, {{face}}, Filling::Void);
  return body;
}

Tag extrude(Tag profile, const Vec3& sweep) {
  require(get<Body>(profile).type == BodyType::Wire && length(sweep) > resolution, Result::CannotSweep);
  // Both lists follow the order of the profile's edges, so entry i of each comes from the same
  // edge. An entry is 0 if the edge is no longer than the resolution.
  const Tags nearEdges = copyAsWireEdges(edgesOf(profile)), farEdges = shiftedEdges(profile, sweep);

  Extrusion extrusion(sweep);
  Tags faces;
  for (std::size_t i = 0; i < nearEdges.size(); ++i) {
    require(nearEdges[i] && farEdges[i], Result::CannotSweep);
    faces.push_back(extrusion.sweepEdge(nearEdges[i], farEdges[i]));
  }
  makeFacesAgree(faces);
  const Tag body = makeBody({faces}, Filling::Void);
  // Where the profile's ends only nearly meet, so do the faces.
  for (Tag edge : edgesOf(body)) require(fitEdge(edge, wireJoinTolerance * 2), Result::CannotSweep);
  copyAttributes(profile, body);
  destroy(profile);
  return body;
}

void deleteFromSheet(Tag face) {
  const Tag body = bodyOf(get<Face>(face).tag);
  require(fillingOf(body) == Filling::Void, Result::CannotDo);
  // Decided before the face is destroyed, because the test reads its loops, edges and vertices.
  const bool rearrange = get<Body>(body).type != BodyType::Sheet || !liesInsideOpenSheet(get<Face>(face));
  destroyFaces({face});
  if (rearrange) arrangeShells(body, contentOf(body), Filling::Void);
}

}  // namespace mil
