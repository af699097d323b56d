/*
 * Makes a kernel curve from the line, conic or B-spline that the exporter describes, and takes the
 * domain over into that curve's parameters. `ImportCurve` settles `map_` first, from the caller's
 * parameter to that of the data, because each branch builds with it. Lines and conics record in
 * `domainMap_` how the kernel's own parameter differs, while a B-spline takes the map into its
 * definition. The pcurve importer accepts B-splines alone and leaves its domain as given.
 */
#include "geometry/vorngenericcurveimporter.h"

#include "geometry/kernel_geometry.h"
#include "geometry/vorngencurveutils.h"
#include "session/ps_optiondoc.h"
#include "session/ps_rollback.h"
#include "session/ps_system.h"

VORNResult VORNGenericCurveImporter::ImportCurve(const VORNIdentifier& id, VORNGeometryExporter* exporter,
                                                 bool expectedSense) {
  curve_ = 0;
  if (!exporter) return VORNResult::Failure;
  VORN3DCurveType type{};
  if (const VORNResult asked = exporter->GetCurveType(id, type); !asked.IsCompleteSuccess()) return asked;

  Gk_LinMap toData;
  bool sense = true;
  if (exporter->GetCurveParameterization(id, toData, sense).IsSuccess() && toData.scale != 0)
    map_.compose(toData);
  if (sense != expectedSense) map_.negate();

  const bool isCircle = type == VORN3DCurveType::Circle;
  const VORNResult read = type == VORN3DCurveType::Line ? importLine(id, *exporter)
                          : isCircle || type == VORN3DCurveType::Ellipse
                              ? importConic(id, *exporter, isCircle)
                              : importNurbs(id, *exporter);
  if (!curve_) return read.IsFailure() ? read : VORNResult::Failure;
  // Reached only with a curve made: after a failure the domain is still in the caller's parameter.
  domain_.apply(domainMap_);
  return read;
}

VORNResult VORNGenericCurveImporter::importLine(const VORNIdentifier& id, VORNGeometryExporter& exporter) {
  VORNPoint3D root, direction;
  const VORNResult read = exporter.GetLinearCurveData(id, root, direction);
  if (!read.IsSuccess()) return read;
  // The kernel's line has unit speed, so the speed moves into `domainMap_`. With a direction of
  // length 2 after the morph, scale 3 and shift 1, the line starts at root + direction and the
  // domain [0, 1] becomes [0, 6]. A negative scale turns the direction and leaves the length
  // positive.
  const VORNMILVector velocity = kernelVector(direction, morph_) * map_.scale;
  VORNMILCreateLine({kernelPoint(root + direction * map_.shift, morph_), unit(velocity)}, curve_);
  domainMap_ = {length(velocity), 0};
  return read;
}

VORNResult VORNGenericCurveImporter::importConic(const VORNIdentifier& id, VORNGeometryExporter& exporter,
                                                 bool isCircle) {
  double r1 = 0, r2 = 0;
  VORNPlacement placement;
  const VORNResult read = isCircle ? exporter.GetCircularCurveData(id, r1, placement)
                                   : exporter.GetEllipticalCurveData(id, r1, r2, placement);
  if (!read.IsSuccess()) return read;
  if (isCircle) r2 = r1;

  VORNMILDualAxisDef axes = kernelAxes(placement, morph_);
  domainMap_ = map_;
  // About the opposite axis an angle a reads as -a, so scale and shift change sign together. This
  // must precede the swap below, which takes its new reference from the axes as turned.
  if (map_.isReversed()) {
    axes.axis = -axes.axis;
    domainMap_ = {-map_.scale, -map_.shift};
  }
  // The larger radius comes first, a quarter turn on.
  if (!Gk_Func::lesseq(r2, r1, Gk_Def::FuzzReal)) {
    // With radii 2 and 5, the data's quarter turn, where the longer axis ends, becomes the
    // kernel's 0.
    std::swap(r1, r2);
    axes.reference = axes.yAxis();
    domainMap_.shift -= Gk_Def::VORNPIBYTWO;
  }
  curve_ = makeConic(axes, r1 * morph_.scaleFactor(), r2 * morph_.scaleFactor());
  return read;
}

VORNResult VORNGenericCurveImporter::importNurbs(const VORNIdentifier& id, VORNGeometryExporter& exporter) {
  VORNBSplineDef3D def;
  const VORNResult read = exporter.GetNurbsCurveData(id, def);
  if (!read.IsSuccess()) return read;
  unlessRaised([&] { def.apply(map_); });

  Ps_SplineCurveMaker maker(std::move(def), morph_);
  if (!maker.getCurve()) maker.retryWithEndsFixed();
  if (!maker.getCurve()) {
    Ps_System::getSink() << "Curve not created\n";
    return VORNResult::Failure;
  }
  if (Ps_OptionDoc::MakeG1()) {
    if (Ps_OptionDoc::DoHealing()) maker.removeSlightBreaks();
    maker.smoothBreaks();
  }
  curve_ = maker.getCurve();
  if (!skipSelfIntersectionFix_)
    Ps_Rollback::guardedCall([&] { return VORNMILFindCurveSelfIntsAndFix(curve_); });
  return read;
}

VORNResult VORNGenericPCurveImporter::ImportPCurve(const VORNIdentifier& id, VORNGeometryExporter* exporter) {
  curve_ = 0;
  if (!exporter) return VORNResult::Failure;
  VORN2DCurveType type{};
  if (const VORNResult asked = exporter->GetPCurveType(id, type); !asked.IsCompleteSuccess()) return asked;
  if (type != VORN2DCurveType::Nurbs) return VORNResult::Failure;

  Gk_LinMap fromData;
  bool sense = true;
  if (!exporter->GetPCurveParameterization(id, fromData, sense).IsSuccess() || fromData.scale == 0)
    fromData = {};
  if (sense != sense_) fromData.negate();

  VORNBSplineDef2D def;
  if (const VORNResult read = exporter->GetNurbsPCurveData(id, def); !read.IsSuccess()) return read;
  if (def.isValid()) {
    // As in `importNurbs`, the definition wants the map towards the data's parameter, hence the
    // inverse; the test for scale 0 above keeps it defined.
    def.apply(fromData.inverse());
    curve_ = createSplinePCurve(def, surfaceMap_);
  }
  return VORNResult::Partial;
}
