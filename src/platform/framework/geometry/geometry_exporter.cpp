/*
 * Answers queries about points, curves, pcurves and surfaces named by identifiers: their kind,
 * parameters, and analytic or spline data. A curve or surface is traversed once, and the
 * definition and parameter map this yields are cached for later queries. The cache holds unscaled
 * geometry; scale_ is applied as values are handed out. A caller asks for the type first and then
 * for the matching data, because a query for another shape fails. Surfaces built on a curve or
 * another surface give its identifier, which goes back into the same queries.
 */
#include "vorn/geometry_exporter.h"

#include <utility>
#include <variant>

using Exporter = VORNGkGeometryExporter;

namespace {

constexpr double fullTurn = 2 * Gk_Def::VORNPI;

// Receives the definition at the end of a traversal, when map_ already takes the definition's
// parameter to the curve's own. A spline leaves `shape` empty, and an empty shape is what
// GetCurveType reports as Nurbs.
struct CurveDefinition : VORNCurveCallback3D {
  void doCallback(const VORNSPCurveDef3D& def) override { shape = def; }
  void doCallback(const VORNBSCurveDef3D& def) override {
    (spline = def).apply(map_.inverse());
    // The spline has taken the map in, so keeping it would apply it twice.
    map_ = {};
  }
  void doCallback(const VORNLineDef3D& def) override {
    // Folds the map into the line. If the inverse has scale 2 and shift 3, own parameter 1 is
    // definition parameter 5, and the new line gives the same point: (root + 3d) + 1 * 2d.
    const Gk_LinMap toDefinition = std::exchange(map_, {}).inverse();
    shape =
        VORNLineDef3D{def.rootPoint + def.direction * toDefinition.shift, def.direction * toDefinition.scale};
  }
  // A reversal is folded into the data; what is left of the map is reported.
  void doCallback(const VORNEllipseDef3D& def) override {
    // Negating the angle keeps the cosine term and flips the sine term, so flipping the minor axis
    // undoes a reversal without moving the curve.
    shape = VORNEllipseDef3D{def.center, def.majorAxis, map_.isReversed() ? -def.minorAxis : def.minorAxis};
    if (map_.isReversed()) map_.negate();
  }
  using VORNCurveCallback3D::doCallback;

  std::variant<std::monostate, VORNLineDef3D, VORNEllipseDef3D, VORNSPCurveDef3D> shape;
  VORNBSplineDef3D spline;  // with the curve's own parameter
};

struct SurfaceDefinition : Gk_SurfaceCallback3 {
  template <class Definition>
  void keep(const Definition& def, bool forward) {
    shape = def;
    // Equality lets two reversals cancel: false == false is true, while one false alone gives
    // false.
    sense_ = sense_ == forward;
  }
  void doCallback(const Gk_OffsetSurface3Def& def, bool forward) override { keep(def, forward); }
  void doCallback(const Gk_SweptSurface3Def& def, bool forward) override { keep(def, forward); }
  void doCallback(const Gk_SpunSurface3Def& def, bool forward) override { keep(def, forward); }
  void doCallback(const Gk_Torus3Def& def, bool forward) override { keep(def, forward); }
  void doCallback(const Gk_Cone3Def& def, bool forward) override { keep(def, forward); }
  void doCallback(const Gk_Ellipsoid3Def& def, bool forward) override { keep(def, forward); }
  void doCallback(const Gk_Plane3Def& def, bool forward) override { keep(def, forward); }
  void doCallback(const Gk_BSSurface3Def& def, bool forward) override {
    // The shape stays empty so that the type reads as Nurbs; the net itself goes into `net`, with
    // the map folded in.
    keep(std::monostate(), forward);
    (net = def).apply(std::exchange(map_, {}).inverse());
  }
  using Gk_SurfaceCallback3::doCallback;

  std::variant<std::monostate, Gk_Plane3Def, Gk_Cone3Def, Gk_Ellipsoid3Def, Gk_Torus3Def, Gk_SpunSurface3Def,
               Gk_SweptSurface3Def, Gk_OffsetSurface3Def>
      shape;
  VORNBSplineNetDef3D net;  // with the surface's own parameters
};

template <class Object>
const Object* objectOf(const VORNIdentifier& id, const char* kind) {
  // The kind is compared before the object is read as that type, so a surface's identifier gives
  // null when a curve is wanted.
  return id.GetType() == kind ? id.GetObject<const Object>() : nullptr;
}

// What traversing each object gave. An entry whose object has gone is not taken for a new one at its address.
template <class Object, class Definition>
class Cache {
 public:
  explicit Cache(const char* kind) : kind_(kind) {}

  // Null when the identifier names no such object, or its geometry cannot be had.
  Definition* find(const VORNIdentifier& id) {
    const Object* object = objectOf<Object>(id, kind_);
    if (!object) return nullptr;
    // A new entry holds an empty weak pointer, which counts as expired, so the first query falls
    // through to the traversal. References into the map stay valid when other entries are added.
    Entry& entry = entries_[id];
    if (!entry.object.expired()) return &entry.definition;
    try {
      // Clears the map, sense and spline of an earlier object; traversing composes onto what is
      // there.
      entry.definition = {};
      object->traverse(&entry.definition);
    } catch (const Gk_Exception&) {
      // The entry still counts as expired, so the next query tries again.
      return nullptr;
    }
    // Set last, as the mark of a finished traversal. The cache does not keep the object alive.
    entry.object = object->weak_from_this();
    return &entry.definition;
  }

  // Runs `use` on the definition if it is of that kind.
  template <class Shape, class Use>
  VORNResult with(const VORNIdentifier& id, Use use) {
    // A missing object and a definition of another kind both fail, and then `use` does not run and
    // the caller's outputs stay as they were.
    const Definition* definition = find(id);
    const Shape* shape = definition ? std::get_if<Shape>(&definition->shape) : nullptr;
    if (shape) use(*shape);
    return VORNResult::Of(shape != nullptr);
  }

  void erase(const VORNIdentifier& id) { entries_.erase(id); }

 private:
  struct Entry {
    std::weak_ptr<const Object> object;
    Definition definition;
  };
  const char* kind_;
  std::unordered_map<VORNIdentifier, Entry> entries_;
};

// Hands out the spline, which `make` works out unless it is there already.
template <class Spline, class Make>
VORNResult handOut(Spline& kept, Make make, double scale, Spline& out) {
  try {
    // `kept` lives in the cache entry, so `make` runs once per traversal unless it fails.
    if (!kept.isValid()) kept = make();
  } catch (const Gk_Exception&) {
    return VORNResult::Failure;
  }
  if (!kept.isValid()) return VORNResult::Failure;
  // Only the copy is scaled. Scaling `kept` would compound with each call: with a scale of 10, the
  // second caller would get 100.
  out = kept;
  if (scale != 1) out.apply(VORNMorph3D(scale));
  return {};
}

VORNPlacement placementOf(const VORNEllipseDef3D& ellipse, double scale) {
  // The axis is a unit vector, so callers report the radii separately.
  return {ellipse.center * scale, ellipse.majorAxis.Normalize(), ellipse.normal()};
}

// From the parameters of the cone as an importer builds it, the angle about and the distance along -d2.
Gk_BiLinMap coneRows(const Gk_Cone3Def& cone, Gk_BiLinMap definitionToOwn, double scale) {
  // Composing puts the importer's parameters first: the angle a becomes v = fullTurn - a, and the
  // distance becomes u. With cone.scale 2, cosine 1 and scale 10, a distance of 40 gives u = 40 /
  // 20 = 2. The existing rows then take u and v to the surface's own parameters.
  definitionToOwn.compose({{0, 1 / (cone.scale * cone.cosine * scale), 0}, {-1, 0, fullTurn}});
  return definitionToOwn;
}

template <class... Cases>
struct Overloaded : Cases... {
  using Cases::operator()...;
};
template <class... Cases>
Overloaded(Cases...) -> Overloaded<Cases...>;

}  // namespace

class Exporter::Definitions {
 public:
  Cache<VORNCurve3D, CurveDefinition> curves{VORNGeometryTypeCurve};
  Cache<Gk_Surface3, SurfaceDefinition> surfaces{VORNGeometryTypeSurface};
};

Exporter::VORNGkGeometryExporter(VORNDocument* document)
    : document_(document), definitions_(std::make_unique<Definitions>()) {}
// Defined here because the unique_ptr can only delete Definitions where that class is complete.
Exporter::~VORNGkGeometryExporter() = default;

// Drops the whole entry, the definition as well as the spline, so the next query traverses the
// curve again.
void Exporter::RemoveCurveFromApproxCache(const VORNIdentifier& id) { definitions_->curves.erase(id); }
void Exporter::RemoveSurfaceFromApproxCache(const VORNIdentifier& id) { definitions_->surfaces.erase(id); }

VORNResult Exporter::GetCartesianPointData(const VORNIdentifier& id, VORNPoint3D& position) {
  const auto* point = objectOf<VORNPoint3D>(id, VORNGeometryTypePoint);
  // Read straight from the object at each call; points have no cache.
  if (point) position = *point * scale_;
  return VORNResult::Of(point != nullptr);
}

// ---- curves

VORNResult Exporter::GetCurveType(const VORNIdentifier& id, VORN3DCurveType& type) {
  const CurveDefinition* curve = definitions_->curves.find(id);
  if (!curve) return VORNResult::Failure;
  // Circles and ellipses arrive as the same definition, so the base curve has to tell them apart.
  const bool round = id.GetObject<VORNCurve3D>()->getBase()->GetVORNCurveType() == VORNCurveType::Circle;
  type = std::visit(Overloaded{[](std::monostate) { return VORN3DCurveType::Nurbs; },
                               [](const VORNLineDef3D&) { return VORN3DCurveType::Line; },
                               [&](const VORNEllipseDef3D&) {
                                 return round ? VORN3DCurveType::Circle : VORN3DCurveType::Ellipse;
                               },
                               [](const VORNSPCurveDef3D&) { return VORN3DCurveType::PCurve; }},
                    curve->shape);
  return {};
}

VORNResult Exporter::GetCurveDomain(const VORNIdentifier& id, Gk_Domain& domain) {
  const auto* curve = objectOf<VORNCurve3D>(id, VORNGeometryTypeCurve);
  // In the curve's own parameter, which scale_ does not touch; the geometry is scaled so that the
  // same parameter still fits.
  if (curve) domain = curve->getDomain();
  return VORNResult::Of(curve != nullptr);
}

VORNResult Exporter::GetCurveParameterization(const VORNIdentifier& id, Gk_LinMap& map, bool& sense) {
  CurveDefinition* curve = definitions_->curves.find(id);
  if (!curve) return VORNResult::Failure;
  // Takes the curve's own parameter to the angle on the ellipse. Lines and splines have the map
  // folded into their data and so report the identity; reversals are folded in too, which is why
  // the sense is true.
  map = std::holds_alternative<VORNEllipseDef3D>(curve->shape) ? curve->getMap().inverse() : Gk_LinMap();
  sense = true;
  return {};
}

VORNResult Exporter::GetLinearCurveData(const VORNIdentifier& id, VORNPoint3D& root, VORNPoint3D& direction) {
  return definitions_->curves.with<VORNLineDef3D>(id, [&](const VORNLineDef3D& line) {
    root = line.rootPoint * scale_;
    // The direction keeps its length, since that sets the parameter's speed. With root 1,
    // direction 2 and scale 10, parameter 3 gives 10 + 3 * 20 = 70, ten times the unscaled 7.
    direction = line.direction * scale_;
  });
}

VORNResult Exporter::GetCircularCurveData(const VORNIdentifier& id, double& radius,
                                          VORNPlacement& placement) {
  double other = 0;
  // An ellipse passes here too, with its major radius, so the type has to be asked first.
  return GetEllipticalCurveData(id, radius, other, placement);
}

VORNResult Exporter::GetEllipticalCurveData(const VORNIdentifier& id, double& r1, double& r2,
                                            VORNPlacement& placement) {
  return definitions_->curves.with<VORNEllipseDef3D>(id, [&](const VORNEllipseDef3D& ellipse) {
    r1 = ellipse.majorAxis.Length() * scale_;
    r2 = ellipse.minorAxis.Length() * scale_;
    placement = placementOf(ellipse, scale_);
  });
}

VORNResult Exporter::GetNurbsCurveData(const VORNIdentifier& id, VORNBSplineDef3D& spline) {
  CurveDefinition* curve = definitions_->curves.find(id);
  if (!curve) return VORNResult::Failure;
  // A curve defined by a spline has it from the traversal. Others, such as lines and ellipses, get
  // theirs from bspline(), which already uses the curve's own parameter.
  return handOut(
      curve->spline, [&] { return id.GetObject<VORNCurve3D>()->bspline(); }, scale_, spline);
}

// ---- pcurves

const VORNCurve2D* Exporter::GetPCurve(const VORNIdentifier& id) {
  return objectOf<VORNCurve2D>(id, VORNGeometryTypePCurve);
}

VORNResult Exporter::GetPCurveType(const VORNIdentifier& id, VORN2DCurveType& type) {
  if (!GetPCurve(id)) return VORNResult::Failure;
  // Matches GetNurbsPCurveData, the one source of pcurve data here. That spline has the pcurve's
  // own parameter, so the map below is the identity.
  type = VORN2DCurveType::Nurbs;
  return {};
}

VORNResult Exporter::GetPCurveParameterization(const VORNIdentifier& id, Gk_LinMap& map, bool& sense) {
  if (!GetPCurve(id)) return VORNResult::Failure;
  map = {};
  sense = true;
  return {};
}

VORNResult Exporter::GetNurbsPCurveData(const VORNIdentifier& id, VORNBSplineDef2D& spline) {
  const VORNCurve2D* pcurve = GetPCurve(id);
  // Made anew at each call and not scaled, since a pcurve's points are surface parameters. A
  // missing pcurve gives an invalid spline and fails in the next check.
  VORNBSplineDef2D made = pcurve ? pcurve->bspline() : VORNBSplineDef2D();
  if (!made.isValid()) return VORNResult::Failure;
  spline = std::move(made);
  return {};
}

// ---- surfaces

VORNResult Exporter::GetSurfaceType(const VORNIdentifier& id, VORNSurfaceType& type) {
  using Type = VORNSurfaceType;
  const SurfaceDefinition* surface = definitions_->surfaces.find(id);
  if (!surface) return VORNResult::Failure;
  type = std::visit(
      Overloaded{[](std::monostate) { return Type::Nurbs; }, [](const Gk_Plane3Def&) { return Type::Plane; },
                 [](const Gk_Cone3Def& cone) { return cone.isCylinder ? Type::Cylinder : Type::Cone; },
                 [](const Gk_Ellipsoid3Def&) { return Type::Sphere; },
                 [](const Gk_Torus3Def&) { return Type::Torus; },
                 [](const Gk_SpunSurface3Def&) { return Type::Revolved; },
                 [](const Gk_SweptSurface3Def&) { return Type::Extruded; },
                 [](const Gk_OffsetSurface3Def&) { return Type::Offset; }},
      surface->shape);
  return {};
}

VORNResult Exporter::GetSurfaceSpan(const VORNIdentifier& id, Gk_Span& span) {
  const auto* surface = objectOf<Gk_Surface3>(id, VORNGeometryTypeSurface);
  if (!surface) return VORNResult::Failure;
  const Gk_Span base = surface->getBase()->GetSpan();
  const auto image = [&](const Gk_LinMapExt& row) {
    // Each own parameter depends on one base parameter, so the other factor is 0 and the sum is
    // the one that counts. The row {0, -1, fullTurn} picks base.v and takes its ends 0 and a
    // quarter turn to a full turn and three quarters.
    Gk_Domain domain = row.u != 0 ? base.u : base.v;
    domain.apply({row.u + row.v, row.offset});
    return domain;
  };
  span = {image(surface->getMap().uRow), image(surface->getMap().vRow)};
  return {};
}

VORNResult Exporter::GetSurfaceParameterization(const VORNIdentifier& id, Gk_BiLinMap& map, bool& forward) {
  SurfaceDefinition* surface = definitions_->surfaces.find(id);
  if (!surface) return VORNResult::Failure;
  Gk_BiLinMap rows = surface->getMap();
  bool natural = surface->getSense();
  if (const auto* plane = std::get_if<Gk_Plane3Def>(&surface->shape)) {
    // The turn has to be read before the next line replaces the rows. A map that turns the surface
    // over flips the sense.
    natural = natural == rows.isForward();
    // The placement has unit axes, so the lengths of the plane's axes show up here: length 3 at
    // scale 10 gives 30.
    rows = {{plane->uAxis.Length() * scale_, 0, 0}, {0, plane->vAxis.Length() * scale_, 0}};
  } else if (const auto* cone = std::get_if<Gk_Cone3Def>(&surface->shape)) {
    rows = coneRows(*cone, rows, scale_);
  } else if (const auto* offset = std::get_if<Gk_OffsetSurface3Def>(&surface->shape)) {
    // It has its base's parameters. The importer turns it with its base, so the rows must not turn it again.
    Gk_BiLinMap baseRows;
    bool baseForward = true;
    if (offset->referenceSurface)
      GetSurfaceParameterization(offset->referenceSurface->GetIdentifier(this), baseRows, baseForward);
    rows.compose(baseRows);
    natural = natural == baseRows.isForward();
  } else if (std::holds_alternative<std::monostate>(surface->shape)) {
    // Both the net kept from the traversal and the one GetNurbsSurfaceData makes already have the
    // surface's own parameters.
    rows = {};
  }
  map = rows;
  forward = natural;
  return {};
}

VORNResult Exporter::GetPlanarSurfaceData(const VORNIdentifier& id, VORNPlacement& placement) {
  return definitions_->surfaces.with<Gk_Plane3Def>(id, [&](const Gk_Plane3Def& plane) {
    placement = {plane.origin * scale_, plane.uAxis.Normalize(), plane.normal()};
  });
}

VORNResult Exporter::GetCylindricalSurfaceData(const VORNIdentifier& id, double& radius,
                                               VORNPlacement& placement) {
  double halfAngle = 0;
  // A cylinder is stored as a cone, so its half angle is dropped here.
  return GetConicalSurfaceData(id, radius, halfAngle, placement);
}

VORNResult Exporter::GetConicalSurfaceData(const VORNIdentifier& id, double& radius, double& halfAngle,
                                           VORNPlacement& placement) {
  return definitions_->surfaces.with<Gk_Cone3Def>(id, [&](const Gk_Cone3Def& cone) {
    radius = cone.base.majorAxis.Length() * scale_;
    // Taken from both values, so the signs count and a cosine of 0 does no harm: sine 0.6 and
    // cosine 0.8 give about 0.6435 radians.
    halfAngle = std::atan2(cone.sine, cone.cosine);
    placement = placementOf(cone.base, scale_);
  });
}

VORNResult Exporter::GetSphericalSurfaceData(const VORNIdentifier& id, double& radius,
                                             VORNPlacement& placement) {
  return definitions_->surfaces.with<Gk_Ellipsoid3Def>(id, [&](const Gk_Ellipsoid3Def& sphere) {
    // GetSurfaceType reports this definition as a sphere, so the length of one axis serves as the
    // radius.
    radius = sphere.xAxis.Length() * scale_;
    placement = {sphere.center * scale_, sphere.xAxis.Normalize(), sphere.zAxis.Normalize()};
  });
}

VORNResult Exporter::GetToroidalSurfaceData(const VORNIdentifier& id, double& major, double& minor,
                                            VORNTorusKind& kind, VORNPlacement& placement) {
  return definitions_->surfaces.with<Gk_Torus3Def>(id, [&](const Gk_Torus3Def& torus) {
    using Type = Gk_Torus3Def::Type;
    major = torus.majorAxis.Length() * scale_;
    minor = torus.minorRadius * scale_;
    // A type other than lemon or apple counts as ordinary.
    kind = torus.type() == Type::Lemon   ? VORNTorusKind::Lemon
           : torus.type() == Type::Apple ? VORNTorusKind::Apple
                                         : VORNTorusKind::Ordinary;
    placement = {torus.center * scale_, torus.majorAxis.Normalize(), torus.axis.Normalize()};
  });
}

VORNResult Exporter::GetRevolvedSurfaceData(const VORNIdentifier& id, VORNPoint3D& axisPoint,
                                            VORNPoint3D& axisDirection, VORNIdentifier& profile) {
  return definitions_->surfaces.with<Gk_SpunSurface3Def>(id, [&](const Gk_SpunSurface3Def& spun) {
    // A position scales, while the axis direction is passed on as stored.
    axisPoint = spun.axisPoint * scale_;
    axisDirection = spun.axisDirection;
    // Without a profile the call still succeeds and gives a default identifier, which the caller
    // has to check for.
    profile = spun.revolvedCurve ? spun.revolvedCurve->GetIdentifier(this) : VORNIdentifier();
  });
}

VORNResult Exporter::GetExtrudedSurfaceData(const VORNIdentifier& id, VORNPoint3D& direction,
                                            VORNIdentifier& profile) {
  return definitions_->surfaces.with<Gk_SweptSurface3Def>(id, [&](const Gk_SweptSurface3Def& swept) {
    direction = swept.direction;
    profile = swept.sweptCurve ? swept.sweptCurve->GetIdentifier(this) : VORNIdentifier();
  });
}

VORNResult Exporter::GetOffsetSurfaceData(const VORNIdentifier& id, double& distance, VORNIdentifier& base) {
  return definitions_->surfaces.with<Gk_OffsetSurface3Def>(id, [&](const Gk_OffsetSurface3Def& offset) {
    // Scaling a signed distance keeps the side of the base it lies on.
    distance = offset.distance * scale_;
    base = offset.referenceSurface ? offset.referenceSurface->GetIdentifier(this) : VORNIdentifier();
  });
}

VORNResult Exporter::GetNurbsSurfaceData(const VORNIdentifier& id, VORNBSplineNetDef3D& net) {
  SurfaceDefinition* surface = definitions_->surfaces.find(id);
  if (!surface) return VORNResult::Failure;
  // For surfaces whose definition is not a spline. The base's net comes in the base's parameters,
  // so the inverse map is applied to give it the surface's own.
  const auto approximate = [own = id.GetObject<Gk_Surface3>()] {
    VORNBSplineNetDef3D made = own->getBase()->bspline();
    made.apply(own->getMap().inverse());
    return made;
  };
  return handOut(surface->net, approximate, scale_, net);
}
