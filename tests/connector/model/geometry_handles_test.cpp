// What the framework's geometry exporter hands out for the wrappers is the kernel's geometry.
#include "attributes/ps_attmark.h"
#include "connector/connector_test.h"
#include "model/ps_bodytag.h"
#include "model/ps_coedgetag.h"
#include "model/ps_curve.h"
#include "model/ps_pcurve.h"
#include "model/ps_surface.h"
#include "session/ps_optiondoc.h"
#include "support/loose_shapes.h"
#include "vorn/geometry_exporter.h"

namespace {

using Point = VORNPoint3D;
// Both ends are included, with uneven steps between them, so that a reversed or shifted parameter
// shows up.
constexpr std::array fractions{0.0, 0.17, 0.5, 0.71, 1.0};
constexpr double fitted = 2e-6;

// The part of arm along the axis stays as it is and only the rest turns, so axis must have unit
// length. With axis z, arm (1, 0, 0) and a quarter turn the result is (0, 1, 0).
Point about(const Point& axis, const Point& arm, double angle) {
  const Point along = axis * axis.Dot(arm);
  return along + (arm - along) * std::cos(angle) + Point::VectorProduct(axis, arm) * std::sin(angle);
}

// The name has to be in the list, since the iterator is used without a check. The tag is returned
// by value, so a temporary list may be passed.
template <class Shapes>
int tagNamed(const Shapes& shapes, std::string_view name) {
  return std::ranges::find(shapes, name, &Shapes::value_type::name)->tag;
}

// Evaluates the exporter's numbers as a receiver does, without the kernel.
class GeometryHandles : public ConnectorTest {
 protected:
  // The type is asked only to show that the id is known. The shape is found by trying the line,
  // then the ellipse and then the spline, which must succeed once the first two getters have
  // failed.
  Point curvePoint(const VORNIdentifier& id, double t) {
    VORN3DCurveType type{};
    EXPECT_TRUE(exporter.GetCurveType(id, type).IsSuccess());
    if (Point root, direction; exporter.GetLinearCurveData(id, root, direction).IsSuccess())
      return root + direction * t;
    VORNPlacement at;
    if (double a = 0, b = 0; exporter.GetEllipticalCurveData(id, a, b, at).IsSuccess())
      return at.origin + at.d1 * (a * std::cos(t)) + Point::VectorProduct(at.d2, at.d1) * (b * std::sin(t));
    VORNBSplineDef3D spline;
    EXPECT_TRUE(exporter.GetNurbsCurveData(id, spline).IsSuccess());
    return spline.eval(t);
  }

  // At the parameters of the surface as an importer builds it.
  Point builtPoint(const VORNIdentifier& id, double u, double v) {
    VORNSurfaceType type{};
    EXPECT_TRUE(exporter.GetSurfaceType(id, type).IsSuccess());
    VORNPlacement at;
    VORNIdentifier base;
    VORNTorusKind kind{};
    VORNBSplineNetDef3D net;
    double a = 0, b = 0;
    switch (type) {
      case VORNSurfaceType::Plane:
        exporter.GetPlanarSurfaceData(id, at);
        return at.origin + at.d1 * u + Point::VectorProduct(at.d2, at.d1) * v;
      case VORNSurfaceType::Cylinder:
      case VORNSurfaceType::Cone:
        exporter.GetConicalSurfaceData(id, a, b, at);
        // The radius changes by tan(b) for each unit of v. A cylinder goes through the same
        // formula, where an angle of 0 leaves the radius at a. Angle and height both run against
        // d2.
        return at.origin + about(-at.d2, at.d1, u) * (a + v * std::tan(b)) - at.d2 * v;
      case VORNSurfaceType::Sphere:
      case VORNSurfaceType::Torus:
        // The sphere's getter is not given a, which stays 0, so the torus formula below gives a
        // ball of radius b.
        type == VORNSurfaceType::Sphere ? exporter.GetSphericalSurfaceData(id, b, at)
                                        : exporter.GetToroidalSurfaceData(id, a, b, kind, at);
        // With a = 1 and b = 3 the radius at v = 0 becomes -1 + 3 = 2 along the reversed d1, which
        // is where the inner part of the torus lies.
        if (kind == VORNTorusKind::Lemon) a = -a, at.d1 = -at.d1;
        return at.origin + about(at.d2, at.d1, u) * (a + b * std::cos(v)) + at.d2 * (b * std::sin(v));
      case VORNSurfaceType::Revolved:
        exporter.GetRevolvedSurfaceData(id, at.origin, at.d2, base);
        return at.origin + about(at.d2, curvePoint(base, u) - at.origin, v);
      case VORNSurfaceType::Extruded:
        exporter.GetExtrudedSurfaceData(id, at.d2, base);
        return curvePoint(base, u) + at.d2 * v;
      case VORNSurfaceType::Offset: {
        exporter.GetOffsetSurfaceData(id, a, base);
        // Two short steps on the base surface give the tangents, and their cross product gives the
        // normal. Its length is divided out, so the step affects only the direction. The base is
        // evaluated by this same function.
        constexpr double step = 1e-7;
        const Point p = builtPoint(base, u, v);
        return p +
               a * Point::VectorProduct(builtPoint(base, u + step, v) - p, builtPoint(base, u, v + step) - p)
                       .Normalize();
      }
      default: EXPECT_TRUE(exporter.GetNurbsSurfaceData(id, net).IsSuccess()); return net.eval({u, v});
    }
  }

  Point surfacePoint(const Gk_Surface3Handle& surface, const VORNPoint2D& uv) {
    // rows leads from the parameters of the built surface to those of the wrapper, so uv has to go
    // through its inverse before the built surface is evaluated.
    Gk_BiLinMap rows;
    bool forward = false;
    EXPECT_TRUE(
        exporter.GetSurfaceParameterization(surface->GetIdentifier(&exporter), rows, forward).IsSuccess());
    return builtPoint(surface->GetIdentifier(&exporter), rows.invert(uv)[0], rows.invert(uv)[1]);
  }

  // The pcurve runs from the coedge's start to its end, beside its edge.
  void expectPCurveFollows(Ps_CoedgeTag coedge) {
    const VORNCurve2DHandle pcurve = coedge.GetPCurve();
    ASSERT_TRUE(pcurve);
    VORNBSplineDef2D spline;
    ASSERT_TRUE(exporter.GetNurbsPCurveData(pcurve->GetIdentifier(&exporter), spline).IsSuccess());
    ASSERT_TRUE(spline.domain().isSame(coedge.getDomain(), 1e-9));
    const Gk_Surface3Handle surface = coedge.getFace().GetSurface();
    const Ps_EdgeTag edge = coedge.getEdge();
    for (double fraction : fractions) {
      const double t = spline.domain().locate(fraction);
      // A coedge that runs against its curve has the negated parameter: its t = 2 is the curve's
      // -2.
      const Point onEdge = edge.getCurve().eval(coedge.isForward() == edge.isForward() ? t : -t);
      ASSERT_LT(surfacePoint(surface, spline.eval(t)).DistanceTo(onEdge), 1e-5);
    }
  }

  // A face on a part of the surface that has no seam or pole in it.
  static Ps_FaceTag patchOn(int surface, const VORNMILSpan& span) {
    int body = 0;
    // Takes 0.1 to 0.4 of the span in u and 0.55 to 0.9 in v. The new body is not deleted, because
    // the returned face belongs to it.
    asserted(VORNMILSurfaceMakeSheetBody(
        surface, {{span.u.at(0.1), span.u.at(0.4)}, {span.v.at(0.55), span.v.at(0.9)}}, body));
    return Ps_FaceTag(ask(VORNMILBodyGetFaces, body).at(0));
  }

  VORNGkGeometryExporter exporter{nullptr};
};

TEST_F(GeometryHandles, EveryCurveIsHandedOutWithItsShapeAndRange) {
  for (const auto& [name, tag, range] : samples::looseCurves()) {
    SCOPED_TRACE(name);
    const Ps_CurveTag curve(tag);
    const Ps_Domain part(VORNMILDomain{range.at(0.1), range.at(0.8)});
    const auto wrapped = VORNCurve3D::Create(std::make_shared<Ps_BaseCurve>(curve, part));
    VORNBox3D box;
    ASSERT_TRUE(curve.GetBoundingBox(part, box).IsSuccess());
    for (double fraction : fractions) {
      const double t = part.locate(fraction);
      const Point p = curvePoint(wrapped->GetIdentifier(&exporter), t);
      // An arc as a B-spline keeps its parameter at the knots only.
      const bool sameParameter = name != "arc over the seam" || fraction == 0 || fraction == 1;
      EXPECT_LT(p.DistanceTo(curve.eval(sameParameter ? t : curve.invert(p))), fitted);
      EXPECT_TRUE(box.isContained({curve.eval(t), curve.eval(t)}));
    }
  }
}

TEST_F(GeometryHandles, EverySurfaceIsHandedOutWithItsParameters) {
  for (bool approximate : {false, true})
    for (const auto& [name, tag, span] : samples::looseSurfaces()) {
      SCOPED_TRACE(name);
      // The second round runs with these options on and has to keep within the same limit; the
      // check at the end shows that two of the surfaces really became splines.
      Ps_OptionDoc::NoSpecialTorus.set(approximate);
      Ps_OptionDoc::OffsetAsApproximate.set(approximate);
      Ps_OptionDoc::SubsetSpinCurve.set(approximate);
      const auto wrapped =
          Gk_Surface3::Create(std::make_shared<Ps_BaseSurface>(Ps_SurfaceTag(tag), Ps_Span(span)));
      for (double u : fractions)
        for (double v : fractions) {
          const Ps_Pt2 uv(span.at(u, v));
          ASSERT_LT(surfacePoint(wrapped, uv).DistanceTo(wrapped->eval(uv)), fitted) << u << " " << v;
        }
      if (approximate && (name == "apple" || name == "offset spline")) {
        EXPECT_EQ(wrapped->getBase()->GetGkSurfaceType3(), Gk_SurfaceType3::BSpline);
      }
    }
}

TEST_F(GeometryHandles, ACurveUnderAMapHasTheDomainOfItsData) {
  const Ps_CurveTag circle(tagNamed(samples::looseCurves(), "circle"));
  // The map takes a parameter s of the circle to 1 - 2s, so 0 to 2 pi becomes 1 down to 1 - 4 pi,
  // and the ends of the domain change places. toData goes back: t = 1 gives s = 0.
  const auto wrapped =
      VORNCurve3D::Create(std::make_shared<Ps_BaseCurve>(circle, circle.getDomain()), {-2, 1});
  const VORNIdentifier id = wrapped->GetIdentifier(&exporter);
  Gk_Domain domain;
  ASSERT_TRUE(exporter.GetCurveDomain(id, domain).IsSuccess());
  EXPECT_TRUE(domain.isSame({1 - 4 * Gk_Def::VORNPI, 1}, 1e-12));
  Gk_LinMap toData;
  bool sense = true;
  ASSERT_TRUE(exporter.GetCurveParameterization(id, toData, sense).IsSuccess());
  for (double t : {domain.low, domain.locate(0.3), domain.high})
    EXPECT_LT(curvePoint(id, toData(t)).DistanceTo(wrapped->eval(t)), 1e-12);
}

TEST_F(GeometryHandles, AnAnalyticSurfaceIsHandedOutAsANetInItsOwnParameters) {
  const auto surfaces = samples::looseSurfaces();
  const auto& [name, tag, span] =
      *std::ranges::find(surfaces, "cylinder", &decltype(surfaces)::value_type::name);
  // Takes (u, v) to (2v + 1, 3 - u), so (1, 2) becomes (5, 2). The net must already be in these
  // parameters, as the check evaluates it without a further map.
  const Gk_BiLinMap swapped{{0, 2, 1}, {-1, 0, 3}};
  const auto wrapped =
      Gk_Surface3::Create(std::make_shared<Ps_BaseSurface>(Ps_SurfaceTag(tag), Ps_Span(span)), true, swapped);
  VORNBSplineNetDef3D net;
  ASSERT_TRUE(exporter.GetNurbsSurfaceData(wrapped->GetIdentifier(&exporter), net).IsSuccess());
  for (double u : fractions)
    for (double v : fractions) {
      const VORNPoint2D own = swapped.apply(Ps_Pt2(span.at(u, v)));
      EXPECT_LT(net.eval(own).DistanceTo(wrapped->eval(own)), fitted);
    }
}

TEST_F(GeometryHandles, AProfileSaysWhichPartOfItIsSpun) {
  const Ps_SurfaceTag spun(tagNamed(samples::looseSurfaces(), "spun with poles"));
  EXPECT_TRUE(spun.getSpunSurface().revolvedCurve->getDomain().isSame({0, Gk_Def::VORNPI}));
  ASSERT_EQ(spun.getPoles().size(), 2u);
  EXPECT_EQ(spun.getPoles()[1].end, VORNPoint2D(Gk_Def::VORNPI, 2 * Gk_Def::VORNPI));
}

TEST_F(GeometryHandles, PCurvesLieOnTheExportedSurface) {
  Ps_OptionDoc::PCurvesForAnalyticSurf.set(true);
  for (bool nativeRegion : {false, true})
    for (const auto& [name, tag, span] : samples::looseSurfaces()) {
      SCOPED_TRACE(name);
      Ps_OptionDoc::UseNativeRegion.set(nativeRegion);
      for (Ps_CoedgeTag coedge : patchOn(tag, span).getLoopAt(0).getCoedges())
        if (Ps_SurfaceTag(tag).isApproximated())
          EXPECT_FALSE(coedge.GetPCurve());
        else
          expectPCurveFollows(coedge);
      EXPECT_TRUE(isEntity(tag));
    }
}

TEST_F(GeometryHandles, AnalyticFacesHaveNoPCurvesUnlessAsked) {
  EXPECT_FALSE(Ps_BodyTag(samples::block()).getFaceAt(0).getLoopAt(0).getCoedgeAt(0).GetPCurve());
}

TEST_F(GeometryHandles, AskingForTheSecondPCurveMakesATolerantEdgeExact) {
  Ps_OptionDoc::PCurvesForAnalyticSurf.set(true);
  const Ps_CoedgeTag coedge = Ps_BodyTag(samples::block()).getFaceAt(0).getLoopAt(0).getCoedgeAt(0);
  asserted(VORNMILEdgeSetTolerance(coedge.getEdge(), 1e-6));
  // The call is made for its effect on the edge: it gives no pcurve, but afterwards the edge has
  // an exact line.
  EXPECT_FALSE(coedge.GetPCurve2());
  EXPECT_EQ(classOf(coedge.getEdge().getCurve()), Ps_Class::Line);
}

TEST_F(GeometryHandles, TheNewerConversionFollowsEveryCurveToo) {
  Ps_OptionDoc::CreateBcurveUsingNewAPI.set(true);
  for (const auto& [name, tag, range] : samples::looseCurves()) {
    const Ps_CurveTag curve(tag);
    bool approximated = false;
    const Ps_CurveTag made = curve.bcurve(Ps_Domain(range), approximated);
    const Point on = curve.eval(range.at(0.3));
    EXPECT_LT(made.eval(made.invert(on)).DistanceTo(on), 1e-6) << name;
  }
}

TEST_F(GeometryHandles, ABlendsBallTouchesBothItsSupports) {
  for (const auto& [name, tag, span] : samples::looseSurfaces()) {
    if (classOf(tag) != Ps_Class::Blend) continue;
    const auto [first, second, spine, radii] = Ps_SurfaceTag(tag).getConstRadiusRBBlend();
    // The ball's centre on the spine is one radius away from each support. The radii carry a sign,
    // hence abs.
    const Point centre = spine->eval(span.u.middle());
    EXPECT_NEAR(first->getBase()->eval(first->getBase()->invert(centre)).DistanceTo(centre),
                std::abs(radii[0]), 1e-7)
        << name;
    EXPECT_NEAR(second->getBase()->eval(second->getBase()->invert(centre)).DistanceTo(centre),
                std::abs(radii[1]), 1e-7)
        << name;
  }
}

TEST_F(GeometryHandles, AnEndlessSurfaceIsNarrowedToItsFaces) {
  const Ps_SurfaceTag swept(
      ask(VORNMILCreateSweptSurface, {ask(VORNMILCreateCircle, {{}, 0.01}), {0, 0, 1}}));
  const Gk_Span span = patchOn(swept, {{0, 1}, {0, 1}}).getSurface().getSpanForAllFaces();
  // u stays the full turn although the face covers only 0.1 to 0.4 of it; v, which has no end of
  // its own, is cut to the face's upper limit of 0.9.
  EXPECT_TRUE(span.u.isSame(swept.getSpan().u));
  EXPECT_NEAR(span.v.high, 0.9, 1e-6);
}

TEST_F(GeometryHandles, CarriedPiecesAreJoinedOrRefused) {
  const int sphere = ask(VORNMILCreateSphere, {{}, 0.01});
  const double top = Gk_Def::VORNPIBYTWO;
  const auto piece = [&](double u0, double v0, double u1, double v1) {
    return ask(VORNMILPCurveCreate,
               {ask(VORNMILCreateBSplineCurve, {2, false, {u0, v0, u1, v1}, {1, {0, 1}, {2, 2}}}), sphere});
  };
  const Ps_CoedgeTag coedge = patchOn(sphere, ask(VORNMILSurfaceGetSpan, sphere)).getLoopAt(0).getCoedgeAt(0);
  // The first integer is the direction, 1 for as given and 0 for reversed, followed by the pieces;
  // each piece has its own low and high in intervals. Old attributes are cleared first, so that no
  // case sees those of the one before.
  const auto carried = [&](const VORNDynamicArray<int>& integers, const VORNDynamicArray<double>& intervals) {
    Ps_CoedgeTag::clearFinAttribs(coedge);
    EXPECT_TRUE(Ps_AttEnt::setIntegerAttribs(coedge, integers) &&
                Ps_AttEnt::setDoubleAttribs(coedge, intervals));
    bool found = false;
    const VORNCurve2DHandle curve = coedge.getNatvPCurve(found);
    EXPECT_EQ(found, curve != nullptr);
    return curve;
  };
  const auto endOf = [&](const VORNCurve2DHandle& curve) {
    // A refused curve gives a point far from every expected one, so the check fails instead of
    // following a null handle.
    return curve ? curve->eval(coedge.getDomain().high) : VORNPoint2D(9, 9);
  };
  const int up = piece(0, 0, 0, top), alongPole = piece(0, top, 1, top);

  // The second piece is used only up to 0.5, so the end is (0.5, top). Reversed, the chain ends
  // where up begins, at (0, 0). Then come the refusals: one interval for two pieces, and a piece
  // that starts at (2, 0) instead of (0, top). With ExposeDegeneracies set, the piece along the
  // pole is left off and the curve ends at (0, top).
  EXPECT_LT(endOf(carried({1, up, alongPole}, {0, 1, 0, 0.5})).DistanceTo({0.5, top}), 1e-9);
  EXPECT_LT(endOf(carried({0, up, alongPole}, {0, 1, 0, 1})).DistanceTo({0, 0}), 1e-9);
  EXPECT_FALSE(carried({1, up, alongPole}, {0, 1}));
  EXPECT_FALSE(carried({1, up, piece(2, 0, 3, 0)}, {0, 1, 0, 1}));
  Ps_OptionDoc::ExposeDegeneracies.set(true);
  EXPECT_LT(endOf(carried({1, up, alongPole}, {0, 1, 0, 1})).DistanceTo({0, top}), 1e-9);
}

TEST_F(GeometryHandles, APCurveOwnsItsCurveButNotItsSurface) {
  const Ps_SurfaceTag surface(ask(VORNMILCreatePlane, {}));
  // A parabola with its top at (1, 1) for t = 0.5, which gives the expected inverse and the box
  // from (0, 0) to (2, 1).
  const Ps_PCurveTag curve(
      ask(VORNMILCreateBSplineCurve, {2, false, {0, 0, 1, 2, 2, 0}, {2, {0, 1}, {3, 3}}}));
  {
    const Ps_BasePCurve wrapper(curve, surface);
    EXPECT_NEAR(wrapper.copy()->invert({1, 1}), 0.5, 1e-9);
    VORNBox2D box;
    ASSERT_TRUE(wrapper.GetBoundingBox({0, 1}, box).IsSuccess());
    EXPECT_TRUE(box.isContained({{0, 0}, {2, 1}}));
    const Ps_BasePCurve bare(curve.copy());
    EXPECT_TRUE(bare.copy() && !bare.IsOnExtrudedSurface());
  }
  // When the wrappers go, so do their curves, the copies included; the surface is the only
  // geometry left in its partition.
  EXPECT_FALSE(isEntity(curve));
  EXPECT_EQ(ask(VORNMILPartitionAskGeoms, ask(VORNMILEntityAskPartition, surface)), VORNMILTags{surface});
}

TEST_F(GeometryHandles, IntersectionLimitsTellClosedFromTouching) {
  using Limit = VORNIntersectionCurveDef3D::LimitType;
  for (const auto& [name, limit] : {std::pair{"closed intersection", Limit::Closed},
                                    {"intersection with terminators", Limit::Terminator},
                                    {"line of contact", Limit::Open},
                                    {"circle", Limit::None}})
    EXPECT_EQ(Ps_CurveTag(tagNamed(samples::looseCurves(), name)).getICurve().end.type, limit) << name;
}

TEST_F(GeometryHandles, FailuresAreNeitherHiddenNorEndless) {
  VORNBox3D box;
  // The range runs backwards, from 1 to 0, which must be reported as a failure and leave the box
  // empty.
  EXPECT_TRUE(Ps_CurveTag(tagNamed(samples::looseCurves(), "line")).GetBoundingBox({1, 0}, box).IsFailure());
  EXPECT_TRUE(box.isEmpty());

  const Ps_SurfaceTag blend(tagNamed(samples::looseSurfaces(), "blend"));
  Ps_OptionDoc::ApproxSurfTolMin.set(0.0);
  // With no tolerance at all the conversion throws; with one as coarse as 1.0 it returns a surface
  // that is not valid.
  EXPECT_THROW(blend.bspline(blend.getSpan()), Gk_Exception);
  Ps_OptionDoc::ApproxSurfTolMin.set(1.0);
  EXPECT_FALSE(blend.bspline(blend.getSpan()).isValid());
}

TEST_F(GeometryHandles, DumpsLeaveTheGeometryAlone) {
  const Ps_CurveTag curve(tagNamed(samples::looseCurves(), "ellipse"));
  const Ps_SurfaceTag surface(tagNamed(samples::looseSurfaces(), "torus"));
  EXPECT_TRUE(curve.dump(folder / "curve.x_t") && surface.dump(folder / "surface.x_t"));
  EXPECT_TRUE(exists(folder / "curve.x_t") && exists(folder / "surface.x_t"));
  EXPECT_TRUE(isEntity(curve) && isEntity(surface));
}

}  // namespace
