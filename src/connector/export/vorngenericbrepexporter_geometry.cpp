// The exporter's answers on geometry.
#include <utility>

#include "export/vorngenericbrepexporter.h"
#include "model/ps_coedgetag.h"
#include "model/ps_edgetag.h"
#include "model/ps_pcurve.h"
#include "session/ps_optiondoc.h"

using Exporter = VORNGenericBRepExporter;
using Id = const VORNIdentifier&;

namespace {

// Geometry that the kernel cannot give is a failure of this one query, not of the export.
template <class Tag, class Handle>
VORNResult cached(Ps_GeometryCache<Handle>& cache, Id id, Handle (Tag::*wrap)() const, VORNIdentifier& out) {
  // Tested before the cache is touched, so that no entry arises for an identifier without an
  // entity.
  if (!id.IsValid()) return VORNResult::Failure;
  try {
    // The wrap method runs only on a miss; a later query for the same tag gets the same wrapper,
    // and so the same geometry.
    const Handle handle = cache.get(id.GetTag(), [&] { return (Tag(id.GetTag()).*wrap)(); });
    // Without a wrapper, out is left as it was and the query fails.
    if (handle) out = handle->GetIdentifier(nullptr);
    return VORNResult::Of(handle != nullptr);
  } catch (const Gk_Exception&) {
    return VORNResult::Failure;
  }
}

}  // namespace

VORNResult Exporter::GetGeometryExporter(VORNGeometryExporter*& exporter) {
  // Reached without an exporter when the constructor left it out for old geometry, or when a null
  // one was swapped in. The pointer handed out stays owned here and ends with the next swap,
  // unless the caller of that swap keeps the old exporter.
  if (!geometry_) geometry_ = std::make_unique<VORNParasolidScaledGkGeometryExporter>(document_);
  exporter = geometry_.get();
  return {};
}

std::unique_ptr<VORNGkGeometryExporter> Exporter::SetTemporaryGeometryExporter(
    std::unique_ptr<VORNGkGeometryExporter> exporter) {
  // To undo the swap, the caller passes the returned exporter back in; dropping the result
  // destroys the exporter that was in use.
  return std::exchange(geometry_, std::move(exporter));
}

VORNResult Exporter::GetFaceSurface(Id id, VORNIdentifier& out) {
  return cached(surfaces_, id, &Ps_FaceTag::GetSurface, out);
}
VORNResult Exporter::GetEdgeCurve(Id id, VORNIdentifier& out) {
  return cached(curves_, id, &Ps_EdgeTag::GetCurve, out);
}
VORNResult Exporter::GetCoedgePCurve(Id id, VORNIdentifier& out) {
  return cached(pcurves_, id, &Ps_CoedgeTag::GetPCurve, out);
}

VORNResult Exporter::GetFaceSurfaceAnalytic(Id id, VORNIdentifier& out) {
  // The result is dropped on purpose: a face without an analytic form is a normal answer, seen
  // from an unchanged out, and only an invalid identifier is a failure.
  cached(analyticSurfaces_, id, &Ps_FaceTag::GetSurfaceAnalytic, out);
  return VORNResult::Of(id.IsValid());
}

VORNResult Exporter::GetVertexPoint(Id id, VORNIdentifier& out) {
  // A vertex for which the kernel has no point fails here, before anything is cached for it.
  if (!askOr(VORNMILVertexGetPoint, id.GetTag())) return failed;
  const auto point = points_.get(
      id.GetTag(), [&] { return std::make_shared<VORNPoint3D>(Ps_VertexTag(id.GetTag()).getPoint()); });
  // The identifier holds the bare pointer. The handle in points_ is what keeps the point alive
  // once this call returns, until the vertex is released.
  out = {point.get(), VORNGeometryExporter::VORNGeometryTypePoint, this, "VORNPoint3D"};
  return {};
}

bool Exporter::isPreservedPCurve(Id coedge) {
  // The options come first because they are cheap, and geometry_ has to be tested because it is
  // dereferenced below.
  if (!Ps_OptionDoc::_pPSBR_ExportPcurveAsPcurve() || !Ps_OptionDoc::_pPreservePcurveAsPcurve() || !geometry_)
    return false;
  VORN3DCurveType type{};
  // Goes from the coedge to its edge, from there to the edge's curve, and asks the geometry
  // exporter for the type of that curve.
  geometry_->GetCurveType(
      ask(&VORNBRepExporter::GetEdgeCurve, ask(&VORNBRepExporter::GetEdgeFromCoedge, coedge)), type);
  return type == VORN3DCurveType::PCurve;
}

VORNResult Exporter::GetCoedgePCurveOrientation(Id id, bool& forward) {
  const bool forModeller = VORNHaloSystem::GetSystemType() == VORNHaloSystem::SystemType::Modeller;
  // The order counts: a modeller host skips the costlier curve test, and the kernel is asked for
  // the direction, which writes forward, only after the conditions before it hold.
  return VORNResult::Of(id.IsValid() && (forModeller || isPreservedPCurve(id)) &&
                        Ps_CoedgeTag(id.GetTag()).GetCoedgePCurveOrientation(forward));
}

VORNResult Exporter::ReleaseGeometryOfTopology(Id id, VORNReleaseKind kind) {
  switch (kind) {
    case VORNReleaseKind::Vertex: points_.release(id.GetTag()); break;
    case VORNReleaseKind::Coedge: pcurves_.release(id.GetTag()); break;
    case VORNReleaseKind::Edge:
      // The wrapper is already out of the cache, but the local handle keeps it alive while the
      // geometry exporter drops the approximation it may have stored for it. The identifier is
      // made with that exporter, whose cache is searched.
      if (const auto curve = curves_.release(id.GetTag()); curve && geometry_)
        geometry_->RemoveCurveFromApproxCache(curve->GetIdentifier(geometry_.get()));
      break;
    case VORNReleaseKind::Face:
      if (const auto surface = surfaces_.release(id.GetTag()); surface && geometry_)
        geometry_->RemoveSurfaceFromApproxCache(surface->GetIdentifier(geometry_.get()));
      break;
    // Loops have no geometry of their own in these caches.
    case VORNReleaseKind::Loop: break;
  }
  return failed;
}

// The option counts in millimetres, so it is converted to the document's unit. With a factor of
// 25.4 and a document in inches the scale is 25.4 / 25.4 = 1, as the unit already says it all.
VORNParasolidScaledGkGeometryExporter::VORNParasolidScaledGkGeometryExporter(VORNDocument* document)
    : VORNGkScaledGeometryExporter(document) {
  VORNUnit unit{};
  // Without a document or a known unit nothing can be converted, and a document in metres is left
  // unscaled; the base class's scale stays in these cases.
  if (!document || document->GetUnit(unit).IsFailure() || unit == VORNUnit::Metre) return;
  // The factor has usually become the document's unit, which importers heed: it must not count twice.
  if (const auto millimetres = document->GetUserOption("ExportScaleFactor").asDouble())
    setScale(*millimetres * VORNUnitValue::GetScalingFactor(VORNUnit::Millimetre, unit));
}

// The second parameter of an extruded surface is a length.
VORNResult VORNParasolidScaledGkGeometryExporter::GetNurbsPCurveData(Id id, VORNBSplineDef2D& spline) {
  // Names the class above the direct base, so the curve arrives without any scaling that
  // VORNGkScaledGeometryExporter might add.
  const VORNResult result = VORNGkGeometryExporter::GetNurbsPCurveData(id, spline);
  if (result.IsFailure()) return result;
  // The cast gives null for curves of another kind; these, and curves on surfaces that are not
  // extruded, are returned unchanged.
  const auto* pcurve = dynamic_cast<const Ps_BasePCurve*>(GetPCurve(id)->getBase().get());
  if (!pcurve || !pcurve->IsOnExtrudedSurface()) return result;
  VORNMorph2D stretch;
  // Indices start at 0, so this is the second diagonal element: only the length along the
  // extrusion is stretched. At a scale of 10 the point (0.5, 2) becomes (0.5, 20).
  stretch.affine.SetElement(1, 1, scaleFactor());
  spline.apply(stretch);
  return result;
}
