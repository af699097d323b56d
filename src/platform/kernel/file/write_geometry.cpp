/*
 * Writes the points, curves and surfaces of a part. `curveNode` and `surfaceNode` make a shape's
 * node when it is first asked for, keep one per shape and sense, and go down into the shapes it is
 * built on, which `setBase` then links to it. `edgeCurve` and `finCurve` choose between the curve
 * as it stands, its basis and a newly trimmed one. A new shape belongs to the part until
 * `setOwner` hands it to its first user. Since some ellipses are turned on the way out, the
 * writers of trimmed, spun and SP-curves add `parameterShift` to the parameters they write.
 */
#include "file/splines.h"
#include "file/writer.h"
#include "geometry/approximate.h"
#include "measure/paths.h"

namespace mil::xt {
namespace {

using Ends = std::array<Vec3, 2>;

// Equal radii do not count, so such an ellipse keeps its axes and its parameter.
bool isUpright(const Ellipse& ellipse) { return ellipse.yRadius > ellipse.xRadius; }

// In a file an ellipse starts on its major axis. Turning it by a quarter shifts its parameter, and the first
// parameter of all that is built on it.
double parameterShift(const Geometry& shape) {
  // For an upright ellipse the y axis becomes the starting axis, so its tip at pi / 2 has to be
  // written as 0. Curves and surfaces built on others pass the question down until it reaches an
  // ellipse or a shape without a shift.
  switch (shape.type()) {
    case Class::Ellipse: return isUpright(*shape.as<Ellipse>()) ? -pi / 2 : 0;
    case Class::TrimmedCurve: return parameterShift(*shape.as<TrimmedCurve>()->basis);
    case Class::Swept:
    case Class::Spun:
    case Class::Offset:
    case Class::Blend: return parameterShift(*shape.bases().back());
    default: return 0;
  }
}

void setFrame(Node node, Name location, Name axis, const Frame& frame) {
  node.set(location, frame.location);
  node.set(axis, frame.axis);
  node.set("x_axis", frame.reference);
}

// At the low and the high parameter.
Ends endsOf(const Curve& curve, Interval interval) {
  return {curve.at(interval.low), curve.at(interval.high)};
}
Ends endsOf(const TrimmedCurve& curve) {
  // Ends that were recorded take precedence over points computed from the recorded interval.
  return curve.recordedEnds ? *curve.recordedEnds : endsOf(*curve.basis, curve.recorded);
}

// Splitting an edge or moving a vertex can leave a trimmed curve that ends elsewhere than its user.
bool endsAtVertices(const TrimmedCurve& curve, const Edge& edge, bool withEdge) {
  constexpr double slack = 1.1;  // real files come right up to their tolerances
  const Ends ends = endsOf(curve);
  const auto fits = [&](Tag vertex, const Vec3& end) {
    // A vertex that is missing or has no point cannot contradict the curve.
    if (!vertex || !get<Vertex>(vertex).point) return true;
    return distance(positionOf(vertex), end) <= slack * std::max(toleranceOf(vertex), edge.tolerance);
  };
  // `withEdge` tells whether the curve runs along the edge. If it does, the start vertex is held
  // against ends[0], the low end; if not, against ends[1], the high one.
  return fits(edge.start, ends[!withEdge]) && fits(edge.end, ends[withEdge]);
}

// Vertices leave a reader in doubt about the piece that is meant of a curve that closes only within their
// tolerance, and about their feet on an ellipse that they stand off.
bool needsTrimming(const Edge& edge) {
  // Without vertices that have points there is nothing to trim to.
  if (!edge.start || !get<Vertex>(edge.start).point || !get<Vertex>(edge.end).point) return false;
  const CurvePtr curve = curveAt(edge.curve);
  // The edge returns to its own start although its curve has no closed parameter, which is the
  // case of closing within tolerance. A path without length is left alone, since trimming to it
  // would leave nothing.
  if (edge.start == edge.end && !curve->parameter().closed()) return edgePath(edge.tag).interval.length() > 0;
  return curve->as<Ellipse>() && std::max(toleranceOf(edge.start), toleranceOf(edge.end)) > resolution;
}

// A fin whose vertices cannot place it takes the whole of its curve.
Path pathOfFin(const Fin& fin) {
  const CurvePtr curve = curveAt(fin.curve);
  const Path whole{curve, curve->parameter().range, fin.curveSense};
  try {
    // A path of no length is as useless for trimming as one that cannot be found, so both end in
    // the whole curve. Catching the failure here lets the rest of the part be written.
    return finPath(fin.tag).interval.length() > 0 ? finPath(fin.tag) : whole;
  } catch (const Failure&) {
    return whole;
  }
}

// The same path as an SP-curve on `surface`, which is as a rule a copy of the one it lies on.
SPCurve layOnSurface(const Path& path, const SurfacePtr& surface, double tolerance) {
  const SPCurve* given = untrimmed(*path.curve).as<SPCurve>();
  // Compares points by equality and not within `tolerance`, at the start, at 0.4 of the way and at
  // the end. Only if all three agree can the uv curve be taken over as it is; otherwise the path
  // is projected anew.
  const auto agrees = [&](double fraction) {
    return surface->at(given->uv(path.parameterAt(fraction))) == path.at(fraction);
  };
  // `given` is tested first because `agrees` dereferences it.
  if (given && std::ranges::all_of(std::array{0.0, 0.4, 1.0}, agrees)) return {surface, given->uvCurve};
  return {surface, projectToSurface(*path.curve, path.interval, *surface, tolerance)};
}

// A limit that the kernel made may leave its point to the chart.
Limit placed(Limit limit, const Vec3& chartEnd) {
  if (limit.points.empty()) limit.points = {chartEnd};
  return limit;
}

Node writeLimit(NodeTable& nodes, const Limit& limit) {
  const Node node = nodes.add(Type::Limit, limit.points.size());
  node.set("type", static_cast<char>(limit.type));
  node.set("term_use", limit.termUse);
  for (std::size_t i = 0; i < limit.points.size(); ++i) node.set("hvec", limit.points[i], i);
  return node;
}

Node writeChart(NodeTable& nodes, const Chart& chart) {
  const Node node = nodes.add(Type::Chart, chart.points.size());
  node.set("base_parameter", chart.baseParameter);
  node.set("base_scale", chart.baseScale);
  node.set("chart_count", chart.points.size());
  node.set("chordal_error", chart.chordalError);
  node.set("angular_error", chart.angularError);
  for (std::size_t i = 0; i < chart.points.size(); ++i) node.set("hvec", chart.points[i], i);
  return node;
}

// Puts `node` at the end of the ring, just before `first`. A `first` without a predecessor counts
// as its own last, so two nodes end up pointing at each other both ways. `node` may be `first`
// itself, which makes a ring of one; `setBase` relies on that.
void joinRing(Node first, Node node, Name next, Name previous) {
  const Node last = first.target(previous) ? first.target(previous) : first;
  last.set(next, node);
  node.set(previous, last);
  node.set(next, first);
  first.set(previous, node);
}

void fillSpun(Node node, const SpunSurface& spun) {
  node.set("base", spun.origin);
  node.set("axis", spun.axis);
  // The point is computed with the profile's own parameter, and only the number that is written
  // gets the shift. Shifting before the evaluation would give another point on an upright ellipse.
  // Without a parameter both fields stay unset.
  const auto setPole = [&](Name point, Name parameter, std::optional<double> t) {
    if (!t) return;
    node.set(point, spun.profile->at(*t));
    node.set(parameter, *t + parameterShift(spun));
  };
  setPole("start", "start_param", spun.startParameter);
  setPole("end", "end_param", spun.endParameter);
}

}  // namespace

// The point joins a chain of the part whoever its owner is.
Node PartWriter::writePoint(Tag tag, Node owner, Name chain) {
  const Point& point = get<Point>(tag);
  const Node node = add(Type::Point, &point);
  node.set("owner", owner);
  node.set("pvec", point.position);
  prepend(part_, chain, node);
  return node;
}

// The vertices bound an edge anyway, so a trimmed curve that does not fit them gives way to its basis.
Node PartWriter::edgeCurve(const Edge& edge) {
  if (!edge.curve) return edge.nominalCurve ? curveNode(edge.nominalCurve, edge.sense) : Node();
  const GeometryRecord& record = get<GeometryRecord>(edge.curve);
  const TrimmedCurve* trimmed = record.shape->as<TrimmedCurve>();
  // The new trimmed curve stands for no record of the kernel, hence the null: it takes no
  // identifier or attributes from the edge's curve, whose node serves as its basis.
  if (!trimmed && needsTrimming(edge)) {
    const Path path = edgePath(edge.tag);
    return writeTrimmed(nullptr, curveNode(edge.curve, path.forward), path,
                        endsOf(*path.curve, path.interval));
  }
  return curveNode(trimmed && !endsAtVertices(*trimmed, edge, edge.sense) ? record.bases[0] : edge.curve,
                   edge.sense);
}

// In a file a fin's curve is its own, is trimmed to it, and lies on the very node of its face's surface.
Node PartWriter::finCurve(const Fin& fin) {
  const GeometryRecord& record = get<GeometryRecord>(fin.curve);
  const TrimmedCurve* trimmed = record.shape->as<TrimmedCurve>();
  // Whether the curve lies on the face is judged by what is under the trimming, since a trimmed
  // curve's own base is a curve and not the surface.
  const GeometryRecord& basis = trimmed ? get<GeometryRecord>(record.bases[0]) : record;
  const Edge& edge = get<Edge>(fin.edge);
  const Tag surface = get<Face>(faceOfFin(fin.tag)).surface;
  // A face without a surface has nothing for the curve to lie on, so any curve will do.
  const bool onFace = !surface || (basis.shape->as<SPCurve>() && basis.bases[0] == surface);

  // The curve's sense is relative to the fin, and the fin's to the edge. Equal flags mean that the
  // curve runs along the edge, also when both are false, as two reversals cancel out.
  if (onFace && trimmed && endsAtVertices(*trimmed, edge, fin.curveSense == fin.sense))
    return writeTrimmed(&record, curveNode(basis.tag, fin.curveSense),
                        {trimmed->basis, trimmed->recorded, fin.curveSense}, endsOf(*trimmed));
  const Path path = pathOfFin(fin);
  // Only a trimmed record is represented by the new trimmed node. An untrimmed one already goes
  // with the basis node, and must not be claimed twice.
  const GeometryRecord* own = trimmed ? &record : nullptr;
  if (onFace)
    return writeTrimmed(own, curveNode(basis.tag, path.forward), path, endsOf(*path.curve, path.interval));

  // The projection may use up a tenth of the edge's tolerance: 1e-6 for a tolerance of 1e-5.
  constexpr double shareOfTolerance = 0.1;
  const auto laid = std::make_shared<SPCurve>(
      layOnSurface(path, surfaceAt(surface), shareOfTolerance * toleranceOf(edge.tag)));
  // The interval of the old path is reused for the laid curve, so its uv curve has to run over the
  // same parameters as the curve it replaces.
  return writeTrimmed(own, writeSPCurve(&basis, surfaceNode(surface), *laid, path.forward),
                      {laid, path.interval, path.forward}, endsOf(*laid, path.interval));
}

Node PartWriter::curveNode(Tag curve, std::optional<bool> sense) {
  // One place for each sense, 0 for reversed and 1 for forward. The reference is held while
  // `writeCurve` goes on to add the shapes below, so `shapeNodes_` must keep its references valid
  // as it grows.
  std::array<Node, 2>& known = shapeNodes_[curve];
  // A caller that does not care gets the reversed node if there is one, and otherwise the forward
  // one, which is made if need be. This avoids a second node for the same curve.
  const bool chosen = sense.value_or(!known[false]);
  if (!known[chosen]) known[chosen] = writeCurve(get<GeometryRecord>(curve), chosen);
  return known[chosen];
}

Node PartWriter::surfaceNode(Tag surface, std::optional<bool> sense) {
  std::array<Node, 2>& known = shapeNodes_[surface];
  const GeometryRecord& record = get<GeometryRecord>(surface);
  // Without a wish from the caller, the surface gets the sense it is marked with, so that all such
  // callers meet at one node.
  const bool chosen = sense.value_or(!static_cast<const Surface&>(*record.shape).reversedInFile);
  if (!known[chosen]) known[chosen] = writeSurface(record, chosen);
  return known[chosen];
}

Node PartWriter::writeCurve(const GeometryRecord& record, bool sense) {
  const Geometry& shape = *record.shape;
  // The wanted sense goes to the basis and into the path; the trimmed node itself has no reversed
  // form.
  if (const auto* trimmed = shape.as<TrimmedCurve>())
    return writeTrimmed(&record, curveNode(record.bases[0], sense),
                        {trimmed->basis, trimmed->recorded, sense}, endsOf(*trimmed));
  if (const auto* curve = shape.as<SPCurve>())
    return writeSPCurve(&record, surfaceNode(record.bases[0]), *curve, sense);
  if (shape.as<IntersectionCurve>()) return writeIntersection(record, sense);

  Node node;
  if (const auto* line = shape.as<Line>()) {
    node = addShape(Type::Line, &record, sense);
    node.set("pvec", line->origin);
    node.set("direction", line->direction);
  } else if (const auto* circle = shape.as<Circle>()) {
    node = addShape(Type::Circle, &record, sense);
    setFrame(node, "centre", "normal", circle->frame);
    node.set("radius", circle->radius);
  } else if (const auto* ellipse = shape.as<Ellipse>()) {
    node = addShape(Type::Ellipse, &record, sense);
    setFrame(node, "centre", "normal", ellipse->frame);
    // Replaces the axis that `setFrame` has just set, so it must come after it. With radii 2 in x
    // and 5 in y, the file gets the y axis as its x axis, major radius 5 and minor radius 2.
    if (isUpright(*ellipse)) node.set("x_axis", ellipse->frame.yAxis());
    node.set("major_radius", std::max(ellipse->xRadius, ellipse->yRadius));
    node.set("minor_radius", std::min(ellipse->xRadius, ellipse->yRadius));
  } else {
    const BCurve& spline = *shape.as<BCurve>();
    node = addShape(Type::BCurve, &record, sense);
    // Curves in a surface's parameters have another dimension and are written by `writeSPCurve`;
    // one that arrives here stops the writing.
    require(spline.dimension == 3, Result::CannotDo);
    writeSpline(nodes_, node, spline);
  }
  return node;
}

Node PartWriter::writeTrimmed(const GeometryRecord* record, Node basis, const Path& path, const Ends& ends) {
  // The sense is set to true whatever the path's direction, which shows in the order of the ends
  // instead. A path over 0 to 2 that runs backwards has parm_1 = 2 and parm_2 = 0, before any
  // shift, and its points swap likewise.
  const Node node = addShape(Type::TrimmedCurve, record, true);
  const double shift = parameterShift(*path.curve);
  const std::array parameters{path.interval.low + shift, path.interval.high + shift};
  setBase(node, "basis_curve", basis);
  node.set("point_1", ends[!path.forward]);
  node.set("point_2", ends[path.forward]);
  node.set("parm_1", parameters[!path.forward]);
  node.set("parm_2", parameters[path.forward]);
  return node;
}

Node PartWriter::writeSPCurve(const GeometryRecord* record, Node surface, const SPCurve& curve, bool sense) {
  // The uv curve is added to the table directly, so it joins no chain of the part and gets no
  // owner or identifier. Its sense has to be set by hand for the same reason.
  const Node node = addShape(Type::SPCurve, record, sense), uvCurve = nodes_.add(Type::BCurve);
  setBase(node, "surface", surface);
  node.set("b_curve", uvCurve);
  uvCurve.setSense(true);
  // Only u is shifted, as a turned ellipse moves just the first parameter of a surface. Adding the
  // shift to every pole moves the whole uv curve by it.
  writeSpline(nodes_, uvCurve, *curve.uvCurve, {parameterShift(*curve.surface), 0, 0});
  return node;
}

Node PartWriter::writeIntersection(const GeometryRecord& record, bool sense) {
  const IntersectionCurve& curve = *record.shape->as<IntersectionCurve>();
  const Node node = addShape(Type::Intersection, &record, sense);
  for (int i : {0, 1}) setBase(node, "surface", surfaceNode(record.bases[i]), i);
  node.set("chart", writeChart(nodes_, curve.chart));
  node.set("start", writeLimit(nodes_, placed(curve.start, curve.chart.points.front())));
  // A closed curve whose two limits have the same points uses one limit node for both ends.
  const bool closed = curve.start.type == Limit::Type::Closed && curve.end.type == Limit::Type::Closed &&
                      curve.start.points == curve.end.points;
  node.set("end",
           closed ? node.target("start") : writeLimit(nodes_, placed(curve.end, curve.chart.points.back())));
  return node;
}

Node PartWriter::writeSurface(const GeometryRecord& record, bool sense) {
  const Geometry& shape = *record.shape;
  Node node;
  const auto addFramed = [&](Type type, Name location, Name axis, const Frame& frame) {
    node = addShape(type, &record, sense);
    setFrame(node, location, axis, frame);
  };
  if (const auto* plane = shape.as<Plane>()) {
    addFramed(Type::Plane, "pvec", "normal", plane->frame);
  } else if (const auto* cylinder = shape.as<Cylinder>()) {
    addFramed(Type::Cylinder, "pvec", "axis", cylinder->frame);
    node.set("radius", cylinder->radius);
  } else if (const auto* cone = shape.as<Cone>()) {
    addFramed(Type::Cone, "pvec", "axis", cone->frame);
    node.set("radius", cone->radius);
    node.set("sin_half_angle", cone->sinHalfAngle);
    node.set("cos_half_angle", cone->cosHalfAngle);
  } else if (const auto* sphere = shape.as<Sphere>()) {
    addFramed(Type::Sphere, "centre", "axis", sphere->frame);
    node.set("radius", sphere->radius);
  } else if (const auto* torus = shape.as<Torus>()) {
    addFramed(Type::Torus, "centre", "axis", torus->frame);
    node.set("major_radius", torus->majorRadius);
    node.set("minor_radius", torus->minorRadius);
  } else if (const auto* spline = shape.as<BSurface>()) {
    node = addShape(Type::BSurface, &record, sense);
    writeSpline(nodes_, node, *spline);
  } else if (const auto* offset = shape.as<OffsetSurface>()) {
    node = addShape(Type::Offset, &record, sense);
    setBase(node, "surface", surfaceNode(record.bases[0], sense));  // the two senses must agree
    node.set("check", 'U');
    // The distance is measured along the normal, so it changes sign with the sense: 2 is written
    // as -2 on a reversed node.
    node.set("offset", sense ? offset->distance : -offset->distance);
  } else if (const auto* swept = shape.as<SweptSurface>()) {
    node = addShape(Type::Swept, &record, sense);
    // The sense of the section does not matter here, so a node that exists already can be shared.
    setBase(node, "section", curveNode(record.bases[0], {}));
    node.set("sweep", swept->sweep);
  } else if (const auto* spun = shape.as<SpunSurface>()) {
    node = addShape(Type::Spun, &record, sense);
    setBase(node, "profile", curveNode(record.bases[0], {}));
    fillSpun(node, *spun);
  } else if (const auto* boundary = shape.as<BlendBoundary>()) {
    node = addShape(Type::BlendBoundary, &record, sense);
    setBase(node, "blend", surfaceNode(record.bases[0]));
    node.set("boundary", boundary->boundary);
  } else {
    // The last case is not tested: a new kind of surface needs its own branch above, or
    // `writeBlend` would dereference a failed cast.
    node = writeBlend(record, sense);
  }
  return node;
}

Node PartWriter::writeBlend(const GeometryRecord& record, bool sense) {
  const BlendSurface::Data& blend = record.shape->as<BlendSurface>()->data;
  const Node node = addShape(Type::Blend, &record, sense);
  node.set("blend_type", blend.cliffEdge ? 'E' : 'R');
  for (int i : {0, 1}) {
    setBase(node, "surface", surfaceNode(record.bases[i]), i);
    node.set("range", blend.ranges[i], i);
    node.set("thumb_weight", 1, i);
  }
  // The first two bases are the surfaces that are blended, the third is the spine, which needs the
  // sense that the blend records.
  setBase(node, "spine", curveNode(record.bases[2], blend.spineSense));
  if (blend.start) node.set("start", writeLimit(nodes_, *blend.start));
  if (blend.end) node.set("end", writeLimit(nodes_, *blend.end));
  return node;
}

Node PartWriter::addShape(Type type, const GeometryRecord* record, bool sense) {
  const Node node = add(type, record);
  node.setSense(sense);
  node.set("owner", part_);
  // The chain depends on when a shape is first written. Those that bodies use come before
  // `construction_` is set and go to the boundary chains; since their nodes are then known, a
  // later request for the same sense does not move them.
  if (curveTypes.has(type))
    prepend(part_, construction_ ? Name("curve") : Name("boundary_curve"), node);
  else
    prepend(part_, construction_ ? Name("surface") : Name("boundary_surface"), node);
  return node;
}

void PartWriter::setBase(Node dependent, Name field, Node base, std::size_t at) {
  dependent.set(field, base, at);
  const Node link = nodes_.add(Type::GeometricOwner);
  link.set("owner", dependent);
  link.set("shared_geometry", base);
  // The base keeps the first link as the head of a ring with one link for each use. For that first
  // link, `joinRing` gets the same node twice and closes the ring on itself.
  if (!base.target("geometric_owner")) base.set("geometric_owner", link);
  joinRing(base.target("geometric_owner"), link, "next", "previous");
}

// The first user owns the shape, and later ones join it in a ring.
void PartWriter::setOwner(Node shape, Node user) {
  if (!shape) return;
  const Node first = shape.target("owner");
  // Still being owned by the part means that nothing uses the shape yet. After that the owner is
  // the head of the ring, and all its users must be of a kind that has the ring's fields.
  if (first == part_)
    shape.set("owner", user);
  else if (user.type() == Type::Face)
    joinRing(first, user, "next_on_surface", "previous_on_surface");
  else
    joinRing(first, user, "next_on_curve", "previous_on_curve");
}

}  // namespace mil::xt
