/*
 * Converts B-spline curves and surfaces between public records and the kernel's own shapes. Going
 * in, knots are folded into distinct values with multiplicities, poles are split into points and
 * weights, and the finished shape must meet itself where it is periodic. The record forms carry
 * coordinates already multiplied by their weights, while the plain vertex lists carry them
 * unmultiplied. Going out, the weights are multiplied in again, so the record forms match in both
 * directions.
 */
#include "api/spline_records.h"

namespace mil {
namespace {

struct Poles {
  std::vector<Vec3> points;
  // Either empty, for a spline that is not rational, or as long as points.
  std::vector<double> weights;

  // A rational vertex holds its weight after the coordinates. When weighted is set the coordinates
  // include it and are divided by it: (2, 4, 6, 2) becomes the point (1, 2, 3) with weight 2. A
  // vertex with two coordinates gets z = 0.
  void add(const double* vertex, int coordinates, bool rational, bool weighted) {
    const double weight = rational ? vertex[coordinates] : 1;
    const Vec3 point{vertex[0], vertex[1], coordinates == 3 ? vertex[2] : 0};
    points.push_back(weighted ? point / weight : point);
    if (rational) weights.push_back(weight);
  }
  void dropUnitWeights() {
    if (std::ranges::all_of(weights, [](double weight) { return weight == 1; })) weights.clear();
  }
};

template <class Record>
Poles polesOf(const Record& record) {
  // The dimension counts the weight, so a rational spline in space has dimension 4. Testing the
  // coordinates first also keeps a zero dimension away from the remainder.
  const int coordinates = record.dimension - record.rational;
  require((coordinates == 2 || coordinates == 3) && record.vertices.size() % record.dimension == 0);
  Poles poles;
  for (std::size_t i = 0; i < record.vertices.size(); i += record.dimension)
    poles.add(&record.vertices[i], coordinates, record.rational, true);
  return poles;
}

template <class Record, class Spline>
Record recordWithPoles(const Spline& spline, int coordinates) {
  const bool rational = !spline.weights.empty();
  Record record{coordinates + rational, rational};
  for (std::size_t i = 0; i < spline.poles.size(); ++i) {
    const double weight = rational ? spline.weights[i] : 1;
    for (int k = 0; k < coordinates; ++k) record.vertices.push_back(weight * spline.poles[i][k]);
    if (rational) record.vertices.push_back(weight);
  }
  return record;
}

Knots knotsOf(const VORNMILKnotsDef& def) {
  return {def.degree, def.values, def.multiplicities, def.periodic};
}

VORNMILKnotsDef recordOf(const Knots& knots, const ParamDef& parameter) {
  return {knots.degree, knots.values, knots.multiplicities, knots.periodic, parameter.closed()};
}

// Puts back the knots that a periodic list has lost, which repeat those one period on.
std::vector<double> unwrapped(const VORNMILKnotList& list) {
  // The list leaves out degree knots at the front and one at the back. For order 3, 3 vertices and
  // knots 0 1 2 3 4, low is 0 and high is 3, the back gains 5 and the front gains -2 -1. The 8
  // knots then carry 5 poles of degree 2.
  const int degree = list.order - 1, poles = static_cast<int>(list.knots.size()), distinct = list.vertexCount;
  // These bounds keep the indexes below inside flat.
  require(poles > degree && distinct <= poles && distinct >= poles - degree);
  std::vector<double> flat(degree);
  flat.insert(flat.end(), list.knots.begin(), list.knots.end());
  const double low = flat[degree], high = flat[poles];
  // By the step from the knot before, so that a repeated knot stays one to the last bit.
  const int last = poles + degree - distinct;
  flat.push_back(flat.back() + (flat[last] - flat[std::max(last - 1, degree)]));
  // Runs downwards because with few vertices i + distinct can itself be one of the front entries,
  // which must be filled before it is read.
  for (int i = degree - 1; i >= 0; --i) flat[i] = low - (high - flat[i + distinct]);
  if (distinct == poles) flat.back() = high;
  return flat;
}

Knots knotsOf(const VORNMILKnotList& list) {
  require(list.order >= 2 && list.vertexCount >= 1);
  Knots knots{.degree = list.order - 1, .periodic = list.periodic};
  for (double knot : list.periodic ? unwrapped(list) : list.knots) {
    // Knots are compared exactly, so only equal neighbours are folded: 0 0 0 1 1 1 becomes the
    // values 0 and 1, each with multiplicity 3.
    if (knots.values.empty() || knot != knots.values.back()) {
      knots.values.push_back(knot);
      knots.multiplicities.push_back(0);
    }
    ++knots.multiplicities.back();
  }
  // A periodic list is let through because its unwrapped knots can carry more poles than it has
  // vertices.
  require(list.periodic || knots.poleCount() == list.vertexCount);
  return knots;
}

BCurvePtr makeCurve(Knots knots, Poles poles, int dimension) {
  auto curve = std::make_shared<BCurve>(std::move(knots), std::move(poles.points), std::move(poles.weights),
                                        dimension);
  // Needs the finished curve, since the test compares its ends.
  require(meetsItself(*curve), Result::NotPeriodic);
  return curve;
}

BSurfacePtr makeSurface(std::array<Knots, 2> knots, Poles poles) {
  auto surface =
      std::make_shared<BSurface>(std::move(knots), std::move(poles.points), std::move(poles.weights));
  for (int d : {0, 1}) require(meetsItself(*surface, d), Result::NotPeriodic);
  return surface;
}

}  // namespace

BCurvePtr splineFrom(const VORNMILBSplCrvDef& record) {
  return makeCurve(knotsOf(record.knots), polesOf(record), record.dimension - record.rational);
}

BSurfacePtr splineFrom(const VORNMILBSplSrfDef& record) {
  require(record.dimension - record.rational == 3);
  return makeSurface({knotsOf(record.u), knotsOf(record.v)}, polesOf(record));
}

BCurvePtr splineFrom(int dimension, const std::vector<double>& vertices, const VORNMILKnotList& list) {
  // Comes first because it refuses a vertex count below 1, which the size test and the remainder
  // below rely on.
  Knots knots = knotsOf(list);
  require((dimension == 3 || dimension == 4) && vertices.size() >= std::size_t(dimension) * list.vertexCount);
  Poles poles;
  // A periodic spline reuses its first vertices for the extra poles: with 3 vertices and 5 poles
  // they are read as 0 1 2 0 1.
  for (int i = 0; i < knots.poleCount(); ++i)
    poles.add(&vertices[std::size_t(i % list.vertexCount) * dimension], 3, dimension == 4, false);
  // Weights that are all exactly 1 change nothing, so the curve is kept as not rational.
  poles.dropUnitWeights();
  return makeCurve(std::move(knots), std::move(poles), 3);
}

BSurfacePtr splineFrom(int dimension, const std::vector<double>& vertices, const VORNMILKnotList& u,
                       const VORNMILKnotList& v) {
  std::array knots{knotsOf(u), knotsOf(v)};
  require(dimension == 3 || dimension == 4);
  require(vertices.size() >= std::size_t(dimension) * u.vertexCount * v.vertexCount);
  const int rows = knots[0].poleCount(), columns = knots[1].poleCount();
  Poles poles;
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j) {
      // The list runs along u first, while the poles are stored with v running first. With 4
      // vertices in u and 3 in v, pole i = 1, j = 2 is vertex 2 * 4 + 1 = 9. The remainders wrap
      // periodic directions.
      const std::size_t index = std::size_t(j % v.vertexCount) * u.vertexCount + i % u.vertexCount;
      poles.add(&vertices[index * dimension], 3, dimension == 4, false);
    }
  poles.dropUnitWeights();
  return makeSurface(std::move(knots), std::move(poles));
}

VORNMILBSplCrvDef recordOf(const BCurve& curve) {
  auto record = recordWithPoles<VORNMILBSplCrvDef>(curve, curve.dimension);
  record.knots = recordOf(curve.knots, curve.parameter());
  return record;
}

VORNMILBSplSrfDef recordOf(const BSurface& surface) {
  auto record = recordWithPoles<VORNMILBSplSrfDef>(surface, 3);
  record.u = recordOf(surface.knots[0], surface.parameter(0));
  record.v = recordOf(surface.knots[1], surface.parameter(1));
  return record;
}

}  // namespace mil
