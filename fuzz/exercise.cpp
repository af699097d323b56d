/*
 * Drives one file through loading, checking, saving, rereading and exporting, so that a fuzzer
 * reaches the code behind each. The export walks every body from shells, wires and acorns down to
 * points, curves and surfaces, and mostly throws the answers away. Answers steer the walk only
 * where they name the next entity or the type of a geometry. The result tells a refused file from
 * one that was saved but could not be read back.
 */
#include "exercise.h"

#include "document/ps_documenttag.h"
#include "session/ps_system.h"
#include "vorn/brep.h"
#include "vorn/converter.h"
#include "vornmil/vornmil.h"

namespace fuzz {
namespace {

using BRep = VORNBRepExporter;
using Geometry = VORNGeometryExporter;
using Id = const VORNIdentifier&;

// Puts the query for the sake of its running, and gives its last output.
template <class Exporter, class... Outputs>
auto answer(Exporter& exporter, VORNResult (Exporter::*query)(Id, Outputs&...), Id id) {
  // The outputs start value-initialised, so a query that fails without writing them still gives a
  // defined value. Only the last is returned: the type switches and the base geometry of swept and
  // offset surfaces rely on its position.
  std::tuple<Outputs...> outputs{};
  std::apply([&](auto&... output) { (exporter.*query)(id, output...); }, outputs);
  return std::get<sizeof...(Outputs) - 1>(outputs);
}

class Walk {
 public:
  // The geometry exporter is dereferenced here, so the B-rep exporter must already hold one, and
  // must outlive the walk.
  explicit Walk(BRep& brep) : brep_(brep), geometry_(*brep.geometry()) {}

  void body(Id id) {
    // Every query about the body stays between this call and PostProcessBody at the end.
    brep_.PreProcessBody(id);
    answer(brep_, &BRep::GetBoundingBox, id);
    // Shells may hang from the body directly or from its lumps, so both lists are joined. A shell
    // named in both is walked twice.
    VORNIdentifiers shells = brep_.shellsOfBody(id);
    for (Id lump : brep_.lumpsOfBody(id))
      for (Id shell : brep_.shellsOfLump(lump)) shells.push_back(shell);
    for (Id shell : shells)
      for (Id member : brep_.facesOfShell(shell)) face(member);
    for (Id wire : brep_.wiresOfBody(id))
      for (Id member : brep_.edgesOfWire(wire)) edge(member);
    for (Id acorn : brep_.acornsOfBody(id))
      for (Id member : brep_.verticesOfAcorn(acorn)) vertex(member);
    brep_.PostProcessBody(id);
  }

 private:
  void face(Id id) {
    surface(brep_.ask(&BRep::GetFaceSurface, id));
    answer(brep_, &BRep::GetFaceSpan, id);
    for (Id loop : brep_.loopsOfFace(id)) {
      answer(brep_, &BRep::IsLoopOuter, loop);
      // The answer may be an invalid identifier, which vertex() passes over, so loops need no
      // sorting beforehand.
      vertex(brep_.ask(&BRep::GetVertexFromDegenerateLoop, loop));
      for (Id coedge : brep_.coedgesOfLoop(loop)) {
        answer(brep_, &BRep::GetCoedgeDomain, coedge);
        if (Id pcurve = brep_.ask(&BRep::GetCoedgePCurve, coedge); pcurve.IsValid())
          answer(geometry_, &Geometry::GetNurbsPCurveData, pcurve);
        edge(brep_.ask(&BRep::GetEdgeFromCoedge, coedge));
      }
    }
    // The face's geometry is released only after its surface, loops and edges have been asked for.
    VORNBRepExporterUtils::ReleaseGeometryOfFace(&brep_, id, true);
  }

  // Reached from coedges and from wires alike, so an edge that two coedges share is asked about
  // twice.
  void edge(Id id) {
    answer(brep_, &BRep::GetEdgeDomain, id);
    answer(brep_, &BRep::IsEdgePrecise, id);
    curve(brep_.ask(&BRep::GetEdgeCurve, id));
    vertex(brep_.ask(&BRep::GetEdgeStartVertex, id));
    vertex(brep_.ask(&BRep::GetEdgeEndVertex, id));
  }

  void vertex(Id id) {
    if (id.IsValid())
      answer(geometry_, &Geometry::GetCartesianPointData, brep_.ask(&BRep::GetVertexPoint, id));
  }

  void curve(Id id) {
    if (!id.IsValid()) return;
    answer(geometry_, &Geometry::GetCurveParameterization, id);
    switch (answer(geometry_, &Geometry::GetCurveType, id)) {
      using enum VORN3DCurveType;
      case Line: answer(geometry_, &Geometry::GetLinearCurveData, id); break;
      case Circle: answer(geometry_, &Geometry::GetCircularCurveData, id); break;
      case Ellipse: answer(geometry_, &Geometry::GetEllipticalCurveData, id); break;
      // Types without a case of their own are asked for as NURBS, so every valid curve gets one
      // data query.
      default: answer(geometry_, &Geometry::GetNurbsCurveData, id);
    }
  }

  void surface(Id id) {
    if (!id.IsValid()) return;
    answer(geometry_, &Geometry::GetSurfaceParameterization, id);
    switch (answer(geometry_, &Geometry::GetSurfaceType, id)) {
      using enum VORNSurfaceType;
      case Plane: answer(geometry_, &Geometry::GetPlanarSurfaceData, id); break;
      case Cylinder: answer(geometry_, &Geometry::GetCylindricalSurfaceData, id); break;
      case Cone: answer(geometry_, &Geometry::GetConicalSurfaceData, id); break;
      case Sphere: answer(geometry_, &Geometry::GetSphericalSurfaceData, id); break;
      case Torus: answer(geometry_, &Geometry::GetToroidalSurfaceData, id); break;
      // Revolved and extruded surfaces lead on to their profile curve, and an offset surface to
      // its base, which may be an offset again. The descent ends at an invalid identifier or at a
      // type that names no further geometry.
      case Revolved: curve(answer(geometry_, &Geometry::GetRevolvedSurfaceData, id)); break;
      case Extruded: curve(answer(geometry_, &Geometry::GetExtrudedSurfaceData, id)); break;
      case Offset: surface(answer(geometry_, &Geometry::GetOffsetSurfaceData, id)); break;
      default: answer(geometry_, &Geometry::GetNurbsSurfaceData, id);
    }
  }

  BRep& brep_;
  Geometry& geometry_;
};

void checkAndMeasure(int body) {
  VORNMILCheckErrors faults;
  VORNMILMassProps mass;
  // What they answer does not matter here, only that they answer.
  (void)VORNMILCheckBody(body, {}, faults);
  (void)VORNMILGetMassProps({body}, mass);
}

// As in a conversion, a connector's exception ends the export and nothing else.
void exportBodies(Ps_DocumentTag& document) try {
  document.ResetBodyArray([&] {
    const Ps_Bodies all = document.GetAllBodies();
    return VORNMILTags(all.begin(), all.end());
  }());
  VORNExporterHandle exporter;
  document.GetVornelExportRep(VORNRepType::BRep, exporter);
  // The cast gives null for an empty handle as well as for another kind of exporter, so one test
  // covers both.
  auto* const brep = dynamic_cast<BRep*>(exporter.get());
  if (!brep || brep->DoPreProcess().IsFailure()) return;
  for (Id body : brep->bodies()) Walk(*brep).body(body);
} catch (const Gk_Exception&) {
}

// The list is taken by value because the reading writes its result into it. A failed save gives
// false: refusing to write a body is allowed, and only a file that was written and then not read
// counts.
bool savesUnreadably(VORNMILTags parts, const std::filesystem::path& file) {
  constexpr auto format = VORNMILFileFormatEnm::Binary;
  return ok(VORNMILSave(parts, file, {.format = format})) && !ok(VORNMILRead(file, {format}, parts));
}

}  // namespace

Outcome exercise(const std::filesystem::path& file) {
  const VORNConnector connector(Ps_DocumentTag::library);
  VORNConverter converter;
  Ps_DocumentTag document(true, false);
  document.SetFileHandle(file);
  converter.Adopt(document);
  if (converter.Load(document).IsFailure()) return Outcome::Refused;

  // Bodies are checked as loaded, before the save below replaces the input file with the kernel's
  // own output.
  for (Ps_BodyTag body : document.GetAllBodies()) checkAndMeasure(body);
  if (savesUnreadably(document.bodiesAndAssemblies(), file)) return Outcome::SavedUnreadably;
  exportBodies(document);
  return Outcome::Exported;
}

}  // namespace fuzz
