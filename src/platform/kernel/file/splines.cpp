/*
 * Fills the node of a B-curve or B-surface by hanging two children on it, one for the numbers of
 * the spline and one for side data such as parameter ranges. Both overloads go through the same
 * helpers: a curve writes its knots once, a surface once per direction with that direction's row
 * of field names. Knots, multiplicities and poles go to array nodes of their own, which get their
 * full length when they are added, before any value is set.
 */
#include "file/splines.h"

namespace mil::xt {
namespace {

constexpr int unknown = 1;  // of a hint, and of whether a spline crosses itself

// The fields that describe one parameter.
struct KnotFields {
  Name degree, vertexCount, knotCount, knotType, periodic, closed, multiplicities, values;
};
constexpr KnotFields curveFields{"degree",   "n_vertices", "n_knots",   "knot_type",
                                 "periodic", "closed",     "knot_mult", "knots"};
constexpr KnotFields surfaceFields[] = {{"u_degree", "n_u_vertices", "n_u_knots", "u_knot_type", "u_periodic",
                                         "u_closed", "u_knot_mult", "u_knots"},
                                        {"v_degree", "n_v_vertices", "n_v_knots", "v_knot_type", "v_periodic",
                                         "v_closed", "v_knot_mult", "v_knots"}};

struct RangeFields {
  Name range, start, end;
};
// Indexed by direction like `surfaceFields`, so the u row has to stay first.
constexpr RangeFields originalFields[] = {{"original_uint", "original_u_start", "original_u_end"},
                                          {"original_vint", "original_v_start", "original_v_end"}};
constexpr RangeFields extendedFields[] = {{"extended_uint", "extended_u_start", "extended_u_end"},
                                          {"extended_vint", "extended_v_start", "extended_v_end"}};

// Values and multiplicities are parallel arrays of one length, so the knot count written is that
// of the distinct knots; a knot of multiplicity 4 counts once.
void writeKnots(NodeTable& nodes, Node nurbs, const KnotFields& fields, const Knots& knots, bool closed) {
  const Node multiplicities = nodes.add(Type::Multiplicities, knots.values.size());
  const Node values = nodes.add(Type::KnotValues, knots.values.size());
  multiplicities.setAll("mult", knots.multiplicities);
  values.setAll("knots", knots.values);
  nurbs.set(fields.degree, knots.degree);
  nurbs.set(fields.vertexCount, knots.poleCount());
  nurbs.set(fields.knotCount, knots.values.size());
  nurbs.set(fields.knotType, unknown);
  nurbs.set(fields.periodic, knots.periodic);
  nurbs.set(fields.closed, closed);
  nurbs.set(fields.multiplicities, multiplicities);
  nurbs.set(fields.values, values);
}

void writePoles(NodeTable& nodes, Node nurbs, const std::vector<Vec3>& poles,
                const std::vector<double>& weights, int dimension, const Vec3& shift) {
  const bool rational = !weights.empty();
  // A weight takes one more place per pole: 4 poles of dimension 3 need 12 places, and 16 if
  // rational.
  const Node vertices = nodes.add(Type::SplineVertices, poles.size() * (dimension + rational));
  std::size_t out = 0;
  for (std::size_t i = 0; i < poles.size(); ++i) {
    // Rational poles are stored multiplied by their weight, with the weight after them: (1, 2, 3)
    // of weight 2 becomes 2, 4, 6, 2. The shift is added before the multiplication, so that it
    // moves the point itself.
    for (int k = 0; k < dimension; ++k)
      vertices.set("vertices", (poles[i][k] + shift[k]) * (rational ? weights[i] : 1), out++);
    if (rational) vertices.set("vertices", weights[i], out++);
  }
  nurbs.set("rational", rational);
  // The weight counts as a dimension, so a rational curve in space has 4.
  nurbs.set("vertex_dim", dimension + rational);
  nurbs.set("bspline_vertices", vertices);
}

void writeRange(Node data, const RangeFields& fields, Interval range, const ParamDef& parameter) {
  // Periodicity outranks the kind of limit: a periodic direction gets 'P' at both ends, even if
  // one is marked as a pole.
  const auto letter = [&](VORNMILParamLimitEnm limit) {
    return parameter.periodic() ? 'P' : limit == VORNMILParamLimitEnm::Pole ? 'D' : 'B';
  };
  data.set(fields.range, range.low, 0);
  data.set(fields.range, range.high, 1);
  data.set(fields.start, letter(parameter.lowLimit));
  data.set(fields.end, letter(parameter.highLimit));
}

}  // namespace

void writeSpline(NodeTable& nodes, Node node, const BCurve& curve, const Vec3& shift) {
  const Node nurbs = nodes.add(Type::NurbsCurve), data = nodes.add(Type::CurveData);
  node.set("nurbs", nurbs);
  node.set("data", data);
  data.set("self_int", unknown);
  nurbs.set("curve_form", unknown);
  writeKnots(nodes, nurbs, curveFields, curve.knots, curve.parameter().closed());
  writePoles(nodes, nurbs, curve.poles, curve.weights, curve.dimension, shift);
}

void writeSpline(NodeTable& nodes, Node node, const BSurface& surface) {
  const Node nurbs = nodes.add(Type::NurbsSurface), data = nodes.add(Type::SurfaceData);
  node.set("nurbs", nurbs);
  node.set("data", data);
  data.set("self_int", unknown);
  nurbs.set("surface_form", unknown);
  writePoles(nodes, nurbs, surface.poles, surface.weights, 3, {});
  for (int direction : {0, 1}) {
    const ParamDef parameter = surface.parameter(direction);
    const Interval range = surface.knots[direction].range();
    writeKnots(nodes, nurbs, surfaceFields[direction], surface.knots[direction], parameter.closed());
    writeRange(data, originalFields[direction], range, parameter);
    // A surface that was not extended repeats its knot range here. The letters at the ends are the
    // same for both ranges.
    writeRange(data, extendedFields[direction], surface.extended ? (*surface.extended)[direction] : range,
               parameter);
  }
}

}  // namespace mil::xt
