// What holds for every class of curve and surface.
#include <gtest/gtest.h>

#include "geometry/parameters.h"
#include "geometry/transform.h"
#include "support/shapes.h"

using namespace mil;

namespace {

// Fractions of a range that keep off its ends. The closest, 0.991, still leaves 0.009 of the
// range, far more than the 1e-5 by which the difference tests step to either side.
constexpr std::array inside{0.013, 0.21, 0.37, 0.58, 0.83, 0.991};
// With 0 and 1 included, these also reach the ends of a range, where seams and poles lie if there
// are any.
constexpr std::array withEnds{0.0, 0.013, 0.21, 0.5, 0.83, 1.0};

// An ASSERT that fails inside check returns from that call alone, so the remaining samples still
// run. The trace puts the sample's name into the failure.
template <class Check>
void forEachCurve(Check check) {
  for (const auto& [name, curve, interval] : samples::everyCurve()) {
    SCOPED_TRACE(name);
    check(*curve, interval);
  }
}

template <class Check>
void forEachSurface(Check check) {
  for (const auto& [name, surface, span] : samples::everySurface()) {
    SCOPED_TRACE(name);
    check(*surface, span);
  }
}

std::vector<UV> gridOn(const Span& span, std::span<const double> fractions) {
  std::vector<UV> grid;
  for (double u : fractions)
    for (double v : fractions) grid.push_back(span.at(u, v));
  return grid;
}

std::vector<double> evenly(Interval interval, int parts) {
  return inEqualParts({interval.low, interval.high}, parts);
}

// A derivative times the extent of its parameters is a length.
void expectDifference(const Vec3& derivative, const Vec3& below, const Vec3& above, double step,
                      double extent) {
  // For a derivative of length 0.01 over an extent of 2 pi the allowance is 1e-6 + 6.3e-7. The
  // fixed part keeps a derivative that is zero from demanding an exact match.
  EXPECT_LT(distance(derivative, (above - below) / (2 * step)) * extent,
            1e-6 + 1e-5 * length(derivative) * extent);
}

Similarity mirrorAndScale() {
  // The rows of the 3 by 3 part are perpendicular unit vectors with determinant -0.36 - 0.64 = -1,
  // hence a mirror. The 0.4 in the corner, where a rigid motion has 1, brings in the scale.
  return Similarity({{{{0, 0.6, 0.8, 0.1}, {0, -0.8, 0.6, 0}, {-1, 0, 0, -0.2}, {0, 0, 0, 0.4}}}}, 1e-9);
}

TEST(Curves, DerivativesAgreeWithDifferences) {
  forEachCurve([](const Curve& curve, Interval interval) {
    const double step = 1e-5 * interval.length();
    for (double fraction : inside) {
      std::array<Vec3, 3> here, below, above;
      curve.evaluate(interval.at(fraction), here);
      curve.evaluate(interval.at(fraction) - step, below);
      curve.evaluate(interval.at(fraction) + step, above);
      // Order r is held against the difference of order r - 1, slot 0 being the point itself. It
      // is weighed by the length of the range to the power r, because it is divided by the
      // parameter r times.
      for (int r : {1, 2})
        expectDifference(here[r], below[r - 1], above[r - 1], step, std::pow(interval.length(), r));
    }
  });
}

TEST(Curves, InversionUndoesEvaluationAndFindsTheNearestPoint) {
  forEachCurve([](const Curve& curve, Interval interval) {
    // A hint one period on must yield the parameter of that turn: on a circle, the point at pi
    // with a hint of 3 pi + 0.126 has to give 3 pi. On an open curve the period is 0, and at the
    // last fraction the hint lies beyond the end.
    const double period = curve.parameter().closed() ? interval.length() : 0;
    for (double fraction : withEnds) {
      const double t = interval.at(fraction);
      // Points are compared, not parameters, because the two ends of a closed curve are one point
      // and either parameter is a right answer.
      EXPECT_LT(distance(curve.at(curve.invert(curve.at(t))), curve.at(t)), 1e-9);
      EXPECT_NEAR(curve.invert(curve.at(t), t + period + 0.02 * interval.length()), t + period,
                  1e-7 * interval.length());

      const Vec3 off = curve.at(t) + Vec3{0.004, -0.003, 0.005};
      const Interval part{interval.at(0.3), interval.at(0.7)};
      const double anywhere = distance(curve.at(curve.invert(off)), off);
      const double within = curve.invertWithin(off, part);
      EXPECT_TRUE(part.contains(within));
      // No sample may be nearer than the foot by more than 1e-9. Samples between 0.3 and 0.7 of
      // the range are held against the foot confined to that part, the others against the
      // unconfined one.
      for (double other : evenly(interval, 100))
        ASSERT_GT(distance(curve.at(other), off) + 1e-9,
                  part.contains(other) ? distance(curve.at(within), off) : anywhere);
    }
  });
}

TEST(Curves, BoxesAndLengthsMatchAFinePolyline) {
  forEachCurve([](const Curve& curve, Interval whole) {
    // A closed curve is taken from 0.3 to 1.2 of its range, so the stretch crosses the seam: on a
    // circle, from 0.6 pi to 2.4 pi. An open curve stops at its end.
    const Interval interval{whole.at(0.3), whole.at(curve.parameter().closed() ? 1.2 : 1)};
    Box sampled;
    double walked = 0;
    Vec3 last = curve.at(interval.low);
    for (double t : evenly(interval, 2000)) {
      walked += distance(last, curve.at(t));
      sampled.add(last = curve.at(t));
    }
    const Box box = curve.box(interval).grown(1e-12);
    EXPECT_TRUE(box.contains(sampled.low) && box.contains(sampled.high));
    // Containment alone would let a box of any excess pass, so its diagonal may be at most 5%
    // longer than that of the samples.
    EXPECT_LT(box.diagonal(), 1.05 * sampled.diagonal());
    // Chords fall short of their arc. On a circle, 2000 of them over 1.8 pi turn by 0.0028 each
    // and lose about 3e-7 of the length, well within the 5e-5 allowed.
    EXPECT_NEAR(curve.length(interval), walked, 5e-5 * walked);
  });
}

TEST(Curves, IntersectionsLieOnBothSurfacesAndGoOnBeyondAnOpenChart) {
  forEachCurve([](const Curve& curve, Interval interval) {
    const auto* intersection = curve.as<IntersectionCurve>();
    if (!intersection) return;
    const bool onSpline = intersection->surfaces[0]->as<BSurface>();
    const bool open = intersection->end.type == Limit::Type::Open;
    // Where the first surface is a spline the walk keeps to 0.2 to 1 of the range. Otherwise it
    // starts at 0, and past an open end it goes on to 1.1, beyond the chart.
    for (double t : evenly({interval.at(onSpline ? 0.2 : 0), interval.at(open && !onSpline ? 1.1 : 1)}, 500))
      for (const SurfacePtr& surface : intersection->surfaces)
        ASSERT_LT(distance(surface->at(surface->invert(curve.at(t))), curve.at(t)), 1e-9) << t;
    for (const Vec3& p : intersection->chart.points) EXPECT_LT(distance(curve.at(curve.invert(p)), p), 1e-9);
    const std::vector<double> cuts = curve.pieces(interval);
    // The tangent must not jump at a cut. The first two and last two cuts are left out, so five
    // cuts give one comparison and fewer give none; adding 2 to i avoids an unsigned subtraction
    // that would wrap.
    for (std::size_t i = 2; i + 2 < cuts.size(); ++i)
      EXPECT_LT(distance(curve.derivative(cuts[i] - 1e-12), curve.derivative(cuts[i] + 1e-12)), 1e-5);
  });
}

TEST(Curves, SplinesGoOnAlongTheirTangent) {
  const BCurve parabola({2, {0, 1}, {3, 3}}, {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}});
  // At 1 the curve is at (2, 1, 0) with derivative (2, 2, 0), so half a unit further is (3, 2, 0).
  // Carrying the polynomial on would give y = 1.5 * 1.5 = 2.25 instead.
  EXPECT_EQ(parabola.at(1.5), (Vec3{3, 2, 0}));
}

TEST(Curves, RecordedEndsHoldOverRecordedParameters) {
  const auto circle = std::make_shared<Circle>(Frame{}, 0.01);
  // The recorded points win over the recorded parameters 6 and 7.1, which still tell the turn: the
  // second point comes back as 7, not as 7 - 2 pi.
  const Interval range = TrimmedCurve(circle, {6, 7.1}, {circle->at(6.05), circle->at(7)}).parameter().range;
  EXPECT_NEAR(range.low, 6.05, 1e-9);
  EXPECT_NEAR(range.high, 7, 1e-9);
}

TEST(Curves, ImagesAndReversalsAreExact) {
  forEachCurve([](const Curve& curve, Interval interval) {
    Similarity similarity = mirrorAndScale();
    const Similarity::Image& image = similarity.imageOf(curve);
    const CurvePtr back = reversedCurve(curve);
    const bool keepsRange = untrimmed(curve).as<BCurve>() || curve.as<SPCurve>();
    // Reversal takes t to low + high - t where the range is kept, so over 0 to 4 the parameter 1
    // becomes 3. For the other classes turn is 0 and t simply becomes -t.
    const double turn = keepsRange ? 2 * untrimmed(curve).parameter().range.middle() : 0;
    for (double fraction : withEnds) {
      const double t = interval.at(fraction);
      // The image may run at another rate than the curve, so t has to be multiplied by the factor
      // before the two are compared.
      EXPECT_EQ(static_cast<const Curve&>(*image.shape).at(image.factor.u * t),
                similarity.point(curve.at(t)));
      EXPECT_EQ(back->at(turn - t), curve.at(t));
    }
  });
}

TEST(Surfaces, DerivativesAgreeWithDifferences) {
  forEachSurface([](const Surface& surface, const Span& span) {
    const UV size{span.u.length(), span.v.length()}, step = 1e-5 * size;
    for (UV uv : gridOn(span, inside)) {
      // Takes its offsets in steps, not in parameters, and evaluates to first order, which is
      // enough for the differences of p, du and dv below.
      const auto near = [&](double u, double v) {
        return surface.evaluate({uv.u + u * step.u, uv.v + v * step.v}, 1);
      };
      const SurfacePoint s = surface.evaluate(uv, 2);
      expectDifference(s.du, near(-1, 0).p, near(1, 0).p, step.u, size.u);
      expectDifference(s.dv, near(0, -1).p, near(0, 1).p, step.v, size.v);
      expectDifference(s.duu, near(-1, 0).du, near(1, 0).du, step.u, size.u * size.u);
      expectDifference(s.duv, near(0, -1).du, near(0, 1).du, step.v, size.u * size.v);
      expectDifference(s.dvv, near(0, -1).dv, near(0, 1).dv, step.v, size.v * size.v);
      // The normal must also point the way of du x dv; a normal of opposite sign would be at
      // distance 2.
      ASSERT_LT(distance(surface.normal(uv), unit(cross(s.du, s.dv))), 1e-6);
    }
  });
}

TEST(Surfaces, InversionUndoesEvaluationAtSeamsAndPolesToo) {
  forEachSurface([](const Surface& surface, const Span& span) {
    for (UV uv : gridOn(span, withEnds)) {
      SCOPED_TRACE(testing::Message() << uv.u << " " << uv.v);
      const Vec3 p = surface.at(uv);
      ASSERT_LT(distance(surface.at(surface.invert(p)), p), 1e-9);
      // From a corner the hint moves by 0.03 * 0.6 = 0.018 of the span, which is why 0.02 is
      // allowed below. In closed directions it then moves back a whole period, and the answer must
      // follow. At a pole, where one parameter is arbitrary, it must stay near the hint too.
      UV hint = uv + 0.03 * (span.at(0.4, 0.4) - uv);
      for (int d : {0, 1})
        if (surface.parameter(d).closed()) hint[d] -= span[d].length();
      const UV found = surface.invert(p, hint);
      ASSERT_LT(distance(surface.at(found), p), 1e-9);
      for (int d : {0, 1}) ASSERT_NEAR(found[d], hint[d], 0.02 * span[d].length());
      // At a pole one of the derivatives vanishes and du x dv gives no direction, so the normal
      // there is held against the one a millionth of the way inwards.
      ASSERT_LT(distance(surface.normal(uv), surface.normal(uv + 1e-6 * (span.at(0.4, 0.4) - uv))), 1e-4);
    }
  });
}

TEST(Surfaces, NoSampleIsNearerThanTheFootOrOutsideTheBox) {
  forEachSurface([](const Surface& surface, const Span& span) {
    // The part reaches the upper end of v, so a pole or seam there is boxed too.
    const Span part{{span.u.at(0.1), span.u.at(0.7)}, {span.v.at(0.4), span.v.high}};
    std::vector<Vec3> points;
    Box sampled;
    for (UV uv : gridOn(part, evenly({0, 1}, 40))) sampled.add(points.emplace_back(surface.at(uv)));
    const Box box = surface.box(part).grown(1e-12);
    EXPECT_TRUE(box.contains(sampled.low) && box.contains(sampled.high));
    EXPECT_LT(box.diagonal(), 1.15 * sampled.diagonal());

    for (UV uv : gridOn(span, withEnds)) {
      const Vec3 off = surface.at(uv) + Vec3{0.004, -0.003, 0.005};
      const double gap = distance(surface.at(surface.invert(off)), off);
      // The points cover only the part, while the feet are sought on the whole surface, so a foot
      // may be nearer than all of them but never farther than one.
      for (const Vec3& p : points) ASSERT_GT(distance(p, off) + 1e-9, gap) << uv.u << " " << uv.v;
    }
  });
}

// A thread's flank, ruled from a helix of 0.74 mm radius to one of 1 mm, in rational arcs of 60 degrees.
BSurface threadFlank(std::vector<Vec3> poles = {}) {
  constexpr int arcs = 60;
  std::vector<double> weights;
  const bool given = !poles.empty();
  for (auto [radius, top] : {std::pair{0.00074, 0.00055}, {0.001, 0.0004}})
    for (int k = 0; k <= 2 * arcs; ++k) {
      // Odd poles lie where the tangents at the ends of an arc meet, at radius / cos 30 degrees,
      // and carry the weight cos 30 degrees. That makes each quadratic arc an exact circle when
      // seen along the axis.
      const double angle = k * pi / 6, out = k % 2 ? radius / std::cos(pi / 6) : radius;
      if (!given) poles.push_back({out * std::sin(angle), out * std::cos(angle), top - k * 0.0004 / 12});
      weights.push_back(k % 2 ? std::cos(pi / 6) : 1);
    }
  Knots across{1}, along{2};
  across.values = {0, 1}, across.multiplicities = {2, 2};
  // Each row has 2 * 60 + 1 = 121 poles, and a quadratic needs 124 knots for them: 59 inner ones
  // counted twice and two ends counted three times.
  for (int i = 0; i <= arcs; ++i) along.values.push_back(double(i) / arcs), along.multiplicities.push_back(2);
  along.multiplicities.front() = along.multiplicities.back() = 3;
  return BSurface({across, along}, std::move(poles), std::move(weights));
}

// One pole of a damaged file lies 5e6 km off. The flank's outer edge runs through the arc it spoils, so walks
// towards it start in the strip of that arc, a hair wide, that is still near the flank, and barely get
// nearer.
TEST(Surfaces, AWalkOnAWarpedSurfaceGivesUpWhenItGetsNoNearer) {
  // Counts evaluations that arrive through the virtual call. The counter is mutable because
  // evaluate is const.
  struct Counted : BSurface {
    explicit Counted(BSurface surface) : BSurface(std::move(surface)) {}
    mutable int evaluations = 0;
    SurfacePoint evaluate(UV uv, int order) const override {
      return ++evaluations, BSurface::evaluate(uv, order);
    }
  };
  const BSurface flank = threadFlank();
  std::vector<Vec3> poles = flank.poles;
  // This is pole 32 of the outer row, the joint at v = 16/60, so it spoils the arcs on both sides,
  // from v = 15/60 to 17/60. The walks start just inside the far end of that stretch.
  poles[flank.poles.size() / 2 + 32].y = -5e9;
  const Counted warped(threadFlank(poles));
  int walks = 0;
  for (double u : {1e-5, 1e-3, 0.01, 0.1})
    for (double v = 0.25; v < 0.29; v += 0.004, ++walks) {
      const Vec3 p = flank.at({1, v});
      const UV start{u, 17.0 / 60 - 1e-7};
      ASSERT_LE(distance(warped.at(warped.invert(p, start)), p), distance(warped.at(start), p));
    }
  // The limit is on the average over the walks, not on each of them.
  EXPECT_LT(warped.evaluations, 30 * walks);
}

TEST(Surfaces, PolesAndSeamsAreWhereTheSurfaceHasThem) {
  forEachSurface([](const Surface& surface, const Span& span) {
    for (int d : {0, 1}) {
      const ParamDef parameter = surface.parameter(d);
      const auto at = [&](double t, double across) {
        return surface.at(d ? UV{span.u.at(across), t} : UV{t, span.v.at(across)});
      };
      const auto [low, high] = parameter.range;
      // At a pole, places that differ in the other parameter are one point. Comparing truth values
      // also catches a pole that is not declared, as well as one declared where the points differ.
      EXPECT_EQ(parameter.lowLimit == ParamLimit::Pole, at(low, 0.2) == at(low, 0.6));
      EXPECT_EQ(parameter.highLimit == ParamLimit::Pole, at(high, 0.2) == at(high, 0.6));
      EXPECT_EQ(parameter.closed(), at(low, 0.2) == at(high, 0.2));
    }
  });
}

TEST(Surfaces, BlendsRunFromOneSupportToTheOther) {
  forEachSurface([](const Surface& surface, const Span& span) {
    const auto* blend = surface.as<BlendSurface>();
    for (int k = 0; blend && k < 2; ++k)
      for (double u : evenly(span.u, 50)) {
        // One parameter runs along the blend, the other is fixed at the side that touches support
        // k, so each point must be its own foot on that support.
        const Vec3 p = blend->at({u, blend->sideOf(k)});
        ASSERT_LT(distance(blend->data.supports[k]->at(blend->data.supports[k]->invert(p)), p), 1e-9);
      }
  });
}

TEST(Surfaces, ImagesAreExactAndKnowWhichWayTheyFace) {
  forEachSurface([](const Surface& surface, const Span& span) {
    Similarity similarity = mirrorAndScale();
    const Similarity::Image& image = similarity.imageOf(surface);
    const auto& made = static_cast<const Surface&>(*image.shape);
    for (UV uv : gridOn(span, inside)) {
      const UV there = UV{image.factor.u * uv.u, image.factor.v * uv.v} + image.offset;
      ASSERT_EQ(made.at(there), similarity.point(surface.at(uv)));
      const SurfacePoint s = made.evaluate(there, 1);
      // A mirror can leave du x dv of the image opposed to the carried normal. The flag has to say
      // so: the dot product is then -1, otherwise 1.
      ASSERT_NEAR(dot(unit(cross(s.du, s.dv)), similarity.direction(surface.normal(uv))),
                  image.turned ? -1 : 1, 1e-6);
    }
  });
}

}  // namespace
