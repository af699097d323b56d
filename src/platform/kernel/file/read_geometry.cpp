/*
 * Builds points, curves and surfaces from their nodes, making each curve or surface once however
 * many entities share it. readGeometry is the hub: it calls makeCurve or makeSurface, and these
 * come back to it through readBase for the geometry that a shape rests on. The stack bases_ holds
 * one list for each shape under construction; readBase adds to the top list, and from it
 * readGeometry links the finished record with its bases in both directions. Counts from the file
 * are checked against the arrays they describe before anything is sized by them.
 */
#include "file/reader.h"

namespace mil::xt {
namespace {

// Blends on blends reach about half of this.
constexpr int deepestGeometry = 32;
constexpr auto notPeriodic = "is periodic, but its ends do not meet";

// Only the x axis has the same field name in all the nodes read here, so the callers name the
// other two.
Frame readFrame(Node node, Name location, Name axis) {
  return {node.vector(location), node.vector(axis), node.vector("x_axis")};
}

Limit readLimit(Node node) {
  Limit limit{.type = Limit::Type(node.letter("type"))};
  // Only a terminator may have a second point, and only if the array is long enough: length 1
  // gives one point, length 5 gives two.
  const int points = limit.type == Limit::Type::Terminator ? std::clamp(node.length(), 1, 2) : 1;
  node.expect(std::string_view("HLTB").find(node.letter("type")) != std::string_view::npos,
              "has an unknown type");
  for (int i = 0; i < points; ++i) limit.points.push_back(node.vector("hvec", i));
  if (node.has("term_use")) limit.termUse = node.letter("term_use");
  return limit;
}

std::optional<Limit> readOptionalLimit(Node holder, Name field) {
  if (const Node limit = holder.link(field, Type::Limit)) return readLimit(limit);
  return {};
}

// Some writers leave a stale point after the counted ones (a mirrored copy whose last point was never
// mirrored), so the count is the truth. A count that the points cannot meet leaves them as they are: a chart
// is only a hint of where the curve runs.
void keepCounted(std::vector<Vec3>& points, int count) {
  // Of three points with a count of 2 the last is dropped; a count of 0 or 5 changes nothing.
  if (count >= 1 && count < std::ssize(points)) points.resize(count);
}

// The range that faces may use, where it goes beyond the knots.
std::optional<Span> readExtension(Node data, const std::array<Knots, 2>& knots) {
  if (!data) return {};
  Span span{knots[0].range(), knots[1].range()};
  bool extended = false;
  for (int direction : {0, 1})
    for (int end : {0, 1}) {
      const auto bound =
          data.optionalReal(direction == 0 ? Name("extended_uint") : Name("extended_vint"), end);
      // An unset bound, a periodic direction or a bound inside the range adds nothing. Knots over
      // 0 to 1 with bounds -0.5 and 0.7 give -0.5 to 1.
      if (!bound || knots[direction].periodic || span[direction].contains(*bound)) continue;
      span[direction].add(*bound);
      extended = true;
    }
  // A value is given only if some bound lay outside the knots, so its presence means a range that
  // is really wider.
  return extended ? std::optional(span) : std::nullopt;
}

}  // namespace

Tag Reader::readPoint(Node node, Tag owner) {
  Point& point = make<Point>(node);
  point.position = node.vector("pvec");
  point.owner = owner;
  return point.tag;
}

// Tag 0 stands for no geometry. Each call adds an owner, also when the shape was read before, so a
// shared shape lists all who carry it.
Tag Reader::carry(Node node, Tag owner) {
  if (!node) return 0;
  GeometryRecord& record = readGeometry(node);
  record.owners.push_back(owner);
  return record.tag;
}

// A trimmed curve's sense is weighed against that of its basis: with both negative the two cancel
// and the answer is true. This goes with makeTrimmed, which turns the interval round for a
// reversed basis.
bool Reader::runsForward(Node curve) {
  return curve.sense() ==
         (curve.type() != Type::TrimmedCurve || curve.need("basis_curve", curveTypes).sense());
}

GeometryRecord& Reader::readGeometry(Node node) {
  // This reference is used again after the nested reads, so taken_ must keep its entries in place
  // meanwhile.
  Taken& taken = taken_[node.row()];
  // The stack size is the depth above this shape and the height is what is known to lie below it.
  // A shape of height 5 met at depth 28 is refused, since 33 exceeds 32, even though it was read
  // before. The test also bounds the recursion.
  node.expect(std::ssize(bases_) + taken.height <= deepestGeometry, "is nested too deeply in other geometry");
  if (taken.record) return recordOf<GeometryRecord>(node);
  // The record is entered only by adopt, once the bases are done, so a shape that leads back to
  // itself arrives here a second time instead of being handed out half built.
  take(node);

  bases_.emplace_back();
  GeometryPtr shape;
  try {
    if (curveTypes.has(node.type())) {
      shape = makeCurve(node);
    } else {
      // Held as non-const just long enough to note the sense; after that it is shared through
      // GeometryPtr.
      const std::shared_ptr<Surface> surface = makeSurface(node);
      surface->reversedInFile = !node.sense();
      shape = surface;
    }
  } catch (const Failure& failure) {
    // A refusal from a nested node already names its culprit and passes unchanged. Other failures,
    // such as a shape turning down its numbers, become BadFile with this node's title.
    if (failure.result == Result::BadFile) throw;
    node.fail("has invalid geometric data");
  }

  GeometryRecord& record = create<GeometryRecord>();
  adopt(node, record);
  record.shape = std::move(shape);
  // Height ends one above the tallest base: bases of height 0 and 2 give 3. A shape without bases
  // stays at 0.
  for (Node baseNode : bases_.back()) {
    GeometryRecord& base = recordOf<GeometryRecord>(baseNode);
    record.bases.push_back(base.tag);
    base.dependents.push_back(record.tag);
    taken.height = std::max(taken.height, taken_[baseNode.row()].height + 1);
  }
  bases_.pop_back();
  return record;
}

// Bases must be read in the order of Geometry::bases().
template <class T>
std::shared_ptr<const T> Reader::readBase(Node node) {
  // By the time this returns, the base has popped its own list, so the top of bases_ is again that
  // of the shape that asked. The cast below is unchecked: the node types a caller admits must be
  // ones that yield T.
  const GeometryPtr& shape = readGeometry(node).shape;
  if (!bases_.empty()) bases_.back().push_back(node);
  return std::static_pointer_cast<const T>(shape);
}

CurvePtr Reader::readSpaceCurve(Node node) {
  CurvePtr curve = readBase<Curve>(node);
  // The node type cannot tell a curve in (u, v) from one in space, since both are B-curves; only
  // the dimension does.
  const BCurve* spline = curve->as<BCurve>();
  node.expect(!spline || spline->dimension == 3, "is a 2D curve where one in space is needed");
  return curve;
}

GeometryPtr Reader::makeCurve(Node node) {
  switch (node.type()) {
    case Type::Line: return std::make_shared<Line>(node.vector("pvec"), node.vector("direction"));
    case Type::Circle:
      return std::make_shared<Circle>(readFrame(node, "centre", "normal"), node.real("radius"));
    case Type::Ellipse:
      return std::make_shared<Ellipse>(readFrame(node, "centre", "normal"), node.real("major_radius"),
                                       node.real("minor_radius"));
    case Type::BCurve: return makeBCurve(node.need("nurbs", Type::NurbsCurve));
    case Type::TrimmedCurve: return makeTrimmed(node);
    case Type::Intersection: return makeIntersection(node);
    // Of curveTypes only SPCurve is left here. Surface and curve are read in separate statements
    // because the order in which function arguments are evaluated is not fixed, and the bases need
    // a fixed one.
    default: {
      SurfacePtr surface = readBase<Surface>(node.need("surface", surfaceTypes));
      BCurvePtr uvCurve = readBase<BCurve>(node.need("b_curve", Type::BCurve));
      node.expect(uvCurve->dimension == 2, "has a B-curve that is not 2D");
      return std::make_shared<SPCurve>(std::move(surface), std::move(uvCurve));
    }
  }
}

GeometryPtr Reader::makeTrimmed(Node node) {
  const Node basis = node.need("basis_curve", curveTypes);
  // With this ruled out, runsForward need look only one curve down.
  node.expect(basis.type() != Type::TrimmedCurve, "trims a trimmed curve");
  Interval interval{node.real("parm_1"), node.real("parm_2")};
  std::array ends{node.vector("point_1"), node.vector("point_2")};
  // On a reversed basis the parameters come in falling order: 5 and 2 turn into low 2 and high 5.
  // The end points are swapped too, so that each stays with its parameter.
  if (!basis.sense()) {
    std::swap(interval.low, interval.high);
    std::swap(ends[0], ends[1]);
  }
  return std::make_shared<TrimmedCurve>(readSpaceCurve(basis), interval, ends);
}

GeometryPtr Reader::makeIntersection(Node node) {
  // A braced list is evaluated from left to right, so surface 0 is noted as a base before surface
  // 1.
  const std::array surfaces{readBase<Surface>(node.need("surface", surfaceTypes, 0)),
                            readBase<Surface>(node.need("surface", surfaceTypes, 1))};
  const Node chartNode = node.need("chart", Type::Chart);
  Chart chart{.baseParameter = chartNode.real("base_parameter"),
              .baseScale = chartNode.real("base_scale"),
              .chordalError = chartNode.optionalReal("chordal_error").value_or(0),
              .angularError = chartNode.optionalReal("angular_error").value_or(0),
              .points = readVectors(chartNode, "hvec")};
  keepCounted(chart.points, chartNode.integer("chart_count"));
  // The limits hold points and no geometry, so the order of these arguments does not touch the
  // bases.
  return std::make_shared<IntersectionCurve>(surfaces, std::move(chart),
                                             readLimit(node.need("start", Type::Limit)),
                                             readLimit(node.need("end", Type::Limit)));
}

GeometryPtr Reader::makeBCurve(Node nurbs) {
  Knots knots =
      readKnots(nurbs.need("knots", Type::KnotValues), nurbs.need("knot_mult", Type::Multiplicities),
                nurbs.integer("n_knots"), nurbs.integer("degree"), nurbs.flag("periodic"));
  // The stored dimension counts the weight: 2, or 3 when rational, means a curve in (u, v). Any
  // other value is taken as 3D here, and readPoles refuses it if it does not fit.
  const int dimension = nurbs.integer("vertex_dim") == 2 + nurbs.flag("rational") ? 2 : 3;
  auto [poles, weights] = readPoles(nurbs, nurbs.integer("n_vertices"), dimension);
  auto curve = std::make_shared<BCurve>(std::move(knots), std::move(poles), std::move(weights), dimension);
  // A curve in (u, v) may close round a periodic surface, a period apart.
  nurbs.expect(dimension == 2 || meetsItself(*curve), notPeriodic);
  return curve;
}

std::shared_ptr<Surface> Reader::makeSurface(Node node) {
  switch (node.type()) {
    case Type::Plane: return std::make_shared<Plane>(readFrame(node, "pvec", "normal"));
    case Type::Cylinder:
      return std::make_shared<Cylinder>(readFrame(node, "pvec", "axis"), node.real("radius"));
    case Type::Cone:
      return std::make_shared<Cone>(readFrame(node, "pvec", "axis"), node.real("radius"),
                                    node.real("sin_half_angle"), node.real("cos_half_angle"));
    case Type::Sphere:
      return std::make_shared<Sphere>(readFrame(node, "centre", "axis"), node.real("radius"));
    case Type::Torus:
      return std::make_shared<Torus>(readFrame(node, "centre", "axis"), node.real("major_radius"),
                                     node.real("minor_radius"));
    case Type::BSurface: return makeBSurface(node);
    case Type::Blend: return makeBlend(node);
    case Type::BlendBoundary:
      return std::make_shared<BlendBoundary>(readBase<BlendSurface>(node.need("blend", Type::Blend)),
                                             node.integer("boundary"));
    case Type::Offset: {
      const Node base = node.need("surface", surfaceTypes);
      // The surface object does not include its node's sense, so that goes into the distance: 2 on
      // a reversed base becomes -2.
      return std::make_shared<OffsetSurface>(readBase<Surface>(base),
                                             node.real("offset") * (base.sense() ? 1 : -1));
    }
    case Type::Swept:
      return std::make_shared<SweptSurface>(readSpaceCurve(node.need("section", curveTypes)),
                                            node.vector("sweep"));
    // Spun is the one surface type left, provided that readGeometry is given nothing but curves
    // and surfaces.
    default:
      return std::make_shared<SpunSurface>(readSpaceCurve(node.need("profile", curveTypes)),
                                           node.vector("base"), node.vector("axis"),
                                           node.optionalReal("start_param"), node.optionalReal("end_param"));
  }
}

std::shared_ptr<Surface> Reader::makeBSurface(Node node) {
  const Node nurbs = node.need("nurbs", Type::NurbsSurface);
  std::array knots{
      readKnots(nurbs.need("u_knots", Type::KnotValues), nurbs.need("u_knot_mult", Type::Multiplicities),
                nurbs.integer("n_u_knots"), nurbs.integer("u_degree"), nurbs.flag("u_periodic")),
      readKnots(nurbs.need("v_knots", Type::KnotValues), nurbs.need("v_knot_mult", Type::Multiplicities),
                nurbs.integer("n_v_knots"), nurbs.integer("v_degree"), nurbs.flag("v_periodic"))};
  // Multiplied in 64 bits, as 100000 rows by 100000 columns would overflow an int before readPoles
  // could refuse them.
  const std::int64_t rows = nurbs.integer("n_u_vertices"), columns = nurbs.integer("n_v_vertices");
  auto [poles, weights] = readPoles(nurbs, rows * columns, 3);
  auto surface = std::make_shared<BSurface>(std::move(knots), std::move(poles), std::move(weights));
  // Nets of 3 by 4 and 4 by 3 both have 12 poles, so the product alone does not show that the rows
  // fit the knots.
  nurbs.expect(surface->knots[0].poleCount() == rows, "has a wrong count of vertices");
  for (int direction : {0, 1}) nurbs.expect(meetsItself(*surface, direction), notPeriodic);
  // The local knots have been moved from by now; the surface's own are the ones to compare with.
  surface->extended = readExtension(node.link("data", Type::SurfaceData), surface->knots);
  return surface;
}

std::shared_ptr<Surface> Reader::makeBlend(Node node) {
  const Node spine = node.need("spine", curveTypes);
  // The initialisers run in the order written, which makes the bases support 0, support 1, spine.
  // Moving a member of Data would change that order.
  return std::make_shared<BlendSurface>(
      BlendSurface::Data{.supports = {readBase<Surface>(node.need("surface", surfaceTypes, 0)),
                                      readBase<Surface>(node.need("surface", surfaceTypes, 1))},
                         .ranges = {node.real("range", 0), node.real("range", 1)},
                         .spine = readSpaceCurve(spine),
                         .spineSense = runsForward(spine),
                         .cliffEdge = node.letter("blend_type") == 'E',
                         .start = readOptionalLimit(node, "start"),
                         .end = readOptionalLimit(node, "end")});
}

// The arrays can be padded beyond the count.
Knots Reader::readKnots(Node values, Node multiplicities, int count, int degree, bool periodic) {
  // Checked before the vectors are sized by count. A multiplicity array that is too short is
  // refused by integer() in the loop.
  values.expect(count >= 0 && count <= values.length(), "has fewer knots than its spline counts");
  spend(values, count);
  Knots knots{degree, std::vector<double>(count), std::vector<int>(count), periodic};
  for (int i = 0; i < count; ++i) {
    knots.values[i] = values.real("knots", i);
    knots.multiplicities[i] = multiplicities.integer("mult", i);
  }
  return knots;
}

std::pair<std::vector<Vec3>, std::vector<double>> Reader::readPoles(Node nurbs, std::int64_t count,
                                                                    int dimension) {
  const Node vertices = nurbs.need("bspline_vertices", Type::SplineVertices);
  const bool rational = nurbs.flag("rational");
  const int stride = dimension + rational;
  nurbs.expect(nurbs.integer("vertex_dim") == stride, "has a wrong vertex dimension");
  // Dividing the length instead of multiplying the count keeps the test from overflowing, and
  // makes count * stride fit the array afterwards.
  nurbs.expect(count >= 0 && count <= vertices.length() / stride, "has a wrong count of vertices");
  spend(vertices, count * stride);
  std::vector<Vec3> poles(count);
  std::vector<double> weights(rational ? count : 0);
  for (std::int64_t i = 0; i < count; ++i) {
    for (int k = 0; k < dimension; ++k) poles[i][k] = vertices.real("vertices", i * stride + k);
    if (!rational) continue;
    // Rational vertices are stored multiplied by their weight: 4, 6, 2, 2 gives the pole (2, 3, 1)
    // with weight 2. The weight must prove positive before the division.
    weights[i] = vertices.real("vertices", i * stride + dimension);
    vertices.expect(weights[i] > 0, "has a weight that is not positive");
    poles[i] = poles[i] / weights[i];
  }
  return {std::move(poles), std::move(weights)};
}

std::vector<Vec3> Reader::readVectors(Node node, Name field) {
  // Eight numbers give two vectors, and a field that the layout lacks gives none.
  std::vector<Vec3> vectors(node.count(field) / 3);
  spend(node, 3 * vectors.size());
  for (std::size_t i = 0; i < vectors.size(); ++i) vectors[i] = node.vector(field, i);
  return vectors;
}

}  // namespace mil::xt
