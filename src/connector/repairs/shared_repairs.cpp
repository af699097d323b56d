/*
 * Changes edges, vertices, faces and bodies through kernel calls, and mostly answers with the
 * kernel's result so that the caller can decide what follows. The tolerance functions climb until
 * a value is accepted, the tries run out or the limit is reached. The whole-body repair compares
 * the faults before and after, and Ps_Rollback takes it back when they are worse.
 */
#include "repairs/shared_repairs.h"

#include "session/ps_optiondoc.h"
#include "vorn/brep.h"
#include "vorn/events.h"

using enum VORNMILResult;

namespace {

// The vertex passed to the kernel disappears, so the edge shrinks towards its shortest neighbour.
void collapseTowardsShortestNeighbour(int edge) {
  // With neighbours of length 3e-3 at the first end and 1e-3 at the second, the second vertex
  // stays and the first is merged away. Without a measurable neighbour the first end stays.
  const std::array<int, 2> ends = endsOfEdge(edge);
  int staying = ends[0];
  double shortest = VORNMILLimits::infinity;
  for (int vertex : ends)
    for (int other : edgesAtVertex(vertex))
      if (const auto length = lengthOfEdge(other); other != edge && length && *length < shortest) {
        shortest = *length;
        staying = vertex;
      }
  VORNMILEdgeEulerMergeVertices(edge, otherEndOfEdge(edge, staying));
}

// A body check may hide faults behind a vertex that is off its edge, so the faces are asked one by one.
bool facesAreWorse(int body, std::size_t faultsBefore, VORNMILResult& result) {
  std::size_t count = 0;
  bool onlyVertices = true;
  for (int face : ask(VORNMILBodyGetFaces, body)) {
    const Ps_Faults faults = faceFaults(face);
    result = faults.result;
    count += faults.size();
    onlyVertices = onlyVertices && allFaultsHaveState(faults, Ps_FaultState::VertexOffEdge);
    // Vertex faults alone do not count as worse, however many there are. With two faults before, a
    // third is enough once one of another kind is among them.
    if (count > faultsBefore && !onlyVertices) return true;
  }
  return false;
}

bool isWorse(int body, const Ps_Faults& before, Ps_Faults& after) {
  using enum Ps_FaultState;
  // For a body that had no faults any new one is worse, except that crossing boundaries are let
  // through when DoMenden is on.
  if (before.empty())
    return !after.empty() && !(Ps_OptionDoc::DoMenden() && allFaultsHaveState(after, BoundaryCrosses));
  // The first two kinds condemn the repair even when they were there before it.
  if (after.has(MissingGeometry) || after.has(CurveCannotSpan) || after.size() > before.size()) return true;
  return after.has(VertexOffEdge) && !before.has(VertexOffEdge) &&
         facesAreWorse(body, before.size(), after.result);
}

}  // namespace

VORNMILResult tolerizeEdge(int edge, double deviation, double least, double limit) {
  constexpr int tries = 4;
  VORNMILResult result = Ok;
  // With deviation 1e-5, least 1e-6 and limit 1e-3 the tries are 2e-5, 1e-4 and 5e-4; the next,
  // 2.5e-3, is past the limit.
  double tolerance = 2 * std::max(least, deviation);
  for (int i = 0; i < tries && tolerance < limit; ++i, tolerance *= 5)
    if (ok(result = Ps_Rollback::guardedCall([&] { return VORNMILEdgeSetTolerance(edge, tolerance); })))
      break;
  return result;
}

VORNMILResult tolerizeVertex(int vertex, double tolerance, double limit, int tries, double growth) {
  VORNMILResult result = Ok;
  // The limit is tested before growth is applied, and growth compounds: 1e-6 with growth 2 sets
  // 2e-6 and then 1.2e-5, even under a limit of 1e-5.
  for (int i = 0; i < tries && tolerance < limit; ++i, tolerance *= 3)
    if (ok(result = VORNMILVertexSetTolerance(vertex, tolerance *= growth))) break;
  return result;
}

bool collapseSmallEdgesAround(int edge, double shortLength, const std::function<bool()>& refit) {
  const std::optional<double> length = lengthOfEdge(edge);
  if (!length) return false;
  if (*length < shortLength) {
    collapseTowardsShortestNeighbour(edge);
    return false;
  }

  bool merged = false;
  for (int end : {0, 1})
    for (int other : edgesAtVertex(endsOfEdge(edge)[end])) {
      // An edge that cannot be measured is given shortLength and so is passed over.
      if (other == edge || lengthOfEdge(other).value_or(shortLength) >= shortLength) continue;
      // The edge's own vertex goes, so its end moves to the far vertex of the short edge. That is
      // why the ends are asked for anew each time.
      if (!ok(VORNMILEdgeEulerMergeVertices(other, endsOfEdge(edge)[end]))) return false;
      merged = true;
      if (refit()) return true;
      break;  // the other edges listed were those of the vertex that went
    }
  return merged;
}

Ps_Etch etchPosition(int edge, const VORNMILVector& position) {
  Ps_Etch etch;
  const int point = askOr(VORNMILCreatePoint, position);
  etch.result = VORNMILEdgeEtchPoint(edge, point, etch.vertex, etch.newEdge);
  // The point only carries the position. Where the new vertex has come to use it, the kernel
  // refuses the deletion.
  VORNMILDeleteEntity(point);
  return etch;
}

VORNMILResult imprintPosition(int face, const VORNMILVector& position) {
  int vertex = 0;
  const int point = askOr(VORNMILCreatePoint, position);
  const VORNMILResult result = VORNMILFaceImprintPoint(face, point, vertex);
  VORNMILDeleteEntity(point);
  return result;
}

// The coedges' SP-curves lie on the same surface as before, and stay.
VORNMILResult reattachFaceSurface(int face) {
  if (!face) return Ok;
  int surface = 0;
  bool sense = true;
  const VORNMILResult result = VORNMILFaceGetOrientedSurface(face, surface, sense);
  return ok(result) ? VORNMILFacesAttachSurfaces({face}, {surface}, {!sense}) : result;
}

VORNMILResult makeSheetOfSurface(int surface, int& sheet) {
  return VORNMILSurfaceMakeSheetBody(surface, askOr(VORNMILSurfaceGetSpan, surface), sheet);
}

int makeSheetOfOtherFaces(int face) {
  VORNMILTags others = askOr(VORNMILBodyGetFaces, askOr(VORNMILFaceGetBody, face));
  std::erase(others, face);
  return askOr(VORNMILFaceMakeSheetBody, others);
}

void deleteUnusedSurface(int surface) {
  if (VORNMILDeleteEntity(surface) == InUse) VORNMILDeleteEntity(askOr(VORNMILGetGeometryOwners, surface));
}

void announceFaceRemoved(int face) {
  VORNEndProcessEntityEvent::Fire({face, VORNBRepExporter::VORNBRepTypeFace, nullptr, "Ps_FaceTag"}, {});
}

int simplifyBodyGeometry(int body, const std::string& noun) {
  int replaced = 0;
  Ps_Rollback::guardedCall([&] { return VORNMILBodySimplifyGeometry(body, true, replaced); });
  if (replaced > 0)
    VORNMessageEvent::Fire("Geometry of " + noun +
                           " simplified to analytic or non-rational form. No. of geometries replaced = " +
                           std::to_string(replaced));
  return replaced;
}

VORNMILResult reverseIfInsideOut(int body) {
  const Ps_Faults faults = bodyFaults(body, checkOnly(Ps_Tests::Shells));
  if (!faults.has(Ps_FaultState::InsideOut)) return faults.result;
  return Ps_Rollback::guardedCall([&] { return VORNMILReverseBodyOrientation(body); });
}

bool mendUnlessWorse(int body, const VORNMILBodyCheckOpt& options) {
  const Ps_ContinuityCheckGuard continuity(true);
  const Ps_Faults before = bodyFaults(body, options);
  // A body without faults is repaired only when the clean-model option is on.
  if (before.empty() && ok(before.result) &&
      !Ps_OptionDoc::isOn(VORNOptionName::XNorva_Import_Postprocess_CleanModel))
    return true;

  bool callsWorked = false;
  Ps_Rollback::guarded([&] {
    asserted(VORNMILRepairBody(body));
    Ps_Faults after = bodyFaults(body, options);
    const bool worse = !ok(after.result) || isWorse(body, before, after);
    // Read after isWorse, which may put the result of the face checks into `after`. A failed check
    // makes the function answer false, while a repair that is merely undone still answers true.
    callsWorked = ok(after.result);
    return !worse;
  });
  return callsWorked;
}

bool repointInstances(int body, const VORNMILTags& successors) {
  const VORNMILTags instances = askOr(VORNMILPartGetReferringInstances, body);
  if (instances.empty()) return true;
  int assembly = 0;
  if (!ok(VORNMILCreateEmptyAssembly(assembly))) return false;
  for (int successor : successors)
    if (!askOr(VORNMILInstanceCreate, {.part = successor, .assembly = assembly})) return false;
  // The first refusal ends the walk, and the instances replaced before it already place the new
  // assembly.
  return std::ranges::all_of(
      instances, [&](int instance) { return ok(VORNMILInstanceReplacePart(instance, assembly)); });
}

void sortTags(VORNMILTags& tags, int low, int high) {
  // With low 0 and high -1, as for an empty list, nothing is sorted. The added 1 is there because
  // std::sort excludes its end.
  if (low < high) std::sort(tags.begin() + low, tags.begin() + high + 1);
}
