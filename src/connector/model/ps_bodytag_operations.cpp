// The members that change a body, other than those that split or convert its faces.
#include "attributes/ps_attribtransfer.h"
#include "checks/queries.h"
#include "model/closed_edges.h"
#include "model/ps_adapters.h"
#include "model/ps_edgetag.h"
#include "model/ps_facetag.h"
#include "model/seam.h"
#include "session/ps_optiondoc.h"
#include "session/ps_rollback.h"
#include "vorn/events.h"

namespace {

constexpr double transformTolerance = 1e-6;
constexpr int sliverEdges = 2;
constexpr double sliverRatio = 1e-6;  // of area to perimeter
// Compared with the kernel's unfiltered list of regions, which holds voids as well as solid
// regions.
constexpr int regionsOfPlainSolid = 2;

// Puts the bodies after the first into its first void.
Ps_BodyTag combine(const Ps_Bodies& bodies) {
  // The first body is changed and returned, so the list must not be empty. mergeBodies sees to
  // that: it combines the plain solids only if there are some, and with two or more inputs its
  // final list has at least one entry.
  const VORNMILTags regions = ask(VORNMILBodyGetLumps, bodies.front());
  const auto firstVoid = std::ranges::find_if(regions, [](int r) { return !ask(VORNMILRegionIsSolid, r); });
  for (std::size_t i = 1; i < bodies.size(); ++i)
    if (classOf(bodies[i]) == Ps_Class::Body)
      asserted(VORNMILRegionCombineBodies(firstVoid == regions.end() ? 0 : *firstVoid, bodies[i]));
  return bodies.front();
}

// A union that leaves several bodies is undone like one that fails, because the caller goes on
// with the target alone. The merge then continues without the tool, and the warning is the only
// sign of it.
void unite(Ps_BodyTag target, Ps_BodyTag tool) {
  const bool united = Ps_Rollback::guarded([&] {
    VORNMILTags results;
    return ok(VORNMILBodyDoBoolean2(target, {tool}, results)) && results.size() == 1;
  });
  if (!united)
    VORNWarningEvent::Fire("A body could not be united with the others and was left out of the merged body.");
}

}  // namespace

// A face of which no sheet can be made is passed over, so the result may be shorter than the list
// of faces.
Ps_Bodies Ps_BodyTag::explode() const {
  Ps_Bodies sheets;
  for (const Ps_FaceTag face : getFaces())
    if (const int sheet = askOr(VORNMILFaceMakeSheetBody, {face})) sheets.emplace_back(sheet);
  return sheets;
}

void Ps_BodyTag::apply(const VORNMorph3D& morph) const {
  const int transform = ask(VORNMILCreateTransform, Ps_Morph(morph));
  asserted(VORNMILBodyTransform(tag_, transform, transformTolerance));
  ignore(VORNMILDeleteEntity(transform), Dropped::Cleanup);
  mendBody(*this);
}

// Take plain solids P and Q, a solid S with more regions, and a sheet F. Q goes into a void of P
// without a boolean, P is united into S, and F goes into a void of S. The result is S, so its tag
// need not be that of the first input. A list of one gives that body back unchanged.
Ps_BodyTag Ps_BodyTag::mergeBodies(const Ps_Bodies& bodies) {
  if (bodies.size() < 2) return elementAt(bodies, 0);
  Ps_Bodies plainSolids, solids, others;
  for (const Ps_BodyTag body : bodies) {
    if (body.getBodyType() != Ps_BodyType::Solid)
      others.push_back(body);
    else
      (countOf(ask(VORNMILBodyGetLumps, body)) == regionsOfPlainSolid ? plainSolids : solids).push_back(body);
  }
  if (!plainSolids.empty()) solids.push_back(combine(plainSolids));
  for (std::size_t i = 1; i < solids.size(); ++i) unite(solids.front(), solids[i]);
  // The united solid has to be first, since combine adds the other bodies to the first one and
  // returns it.
  if (!solids.empty()) others.insert(others.begin(), solids.front());
  return combine(others);
}

// All the faces go or none does, as a failed deletion is rolled back. An empty list gives false
// without a call to the kernel.
bool Ps_BodyTag::RemoveFaces(const VORNMILTags& faces) const {
  return !faces.empty() && Ps_Rollback::guarded([&] { return ok(VORNMILFaceDelete2(faces)); });
}

bool Ps_BodyTag::DetectSliverFaces(int edgeCount, VORNMILTags& slivers, double tolerance) const {
  // The caller's list may already hold faces, so the result tells only whether this call added
  // any.
  const std::size_t before = slivers.size();
  for (const Ps_FaceTag face : getFaces()) {
    if (face.getNumberOfEdges() != edgeCount) continue;
    double area = 0, perimeter = 0;
    getMassProps(face, area, perimeter);
    // An area of 1e-5 with a perimeter of 20 gives 5e-7, which is a sliver at a tolerance of 1e-6.
    // A perimeter of 0 is taken as ratio 0, which avoids the division.
    if (Gk_Func::lesseq(perimeter == 0 ? 0 : area / perimeter, tolerance, Gk_Def::FuzzReal))
      slivers.push_back(face);
  }
  return slivers.size() > before;
}

// True only if slivers were found and their removal succeeded.
bool Ps_BodyTag::DetectAndRemoveSliverFaces() const {
  VORNMILTags slivers;
  DetectSliverFaces(sliverEdges, slivers, sliverRatio);
  return RemoveFaces(slivers);
}

// Reports Ok also when the option is off and nothing was done.
VORNMILResult Ps_BodyTag::SplitRingEdges() const {
  if (Ps_OptionDoc::SplitRingEdge()) etchRingEdges(*this);
  return VORNMILResult::Ok;
}

void Ps_BodyTag::resetPrecisioninEdges() const {
  for (const Ps_EdgeTag edge : getEdges()) edge.resetPrecision();
}

// The counter runs on in the caller, so several bodies can share one numbering: from 1, a body
// with six faces uses 1 to 6 and leaves 7.
void Ps_BodyTag::attachFaceIDs(int& counter) const {
  for (const Ps_FaceTag face : getFaces()) Ps_AttFaceID::set(face, counter++);
}

void Ps_BodyTag::transferAttribs(Ps_BodyTag source, const Ps_Bodies& targets) {
  for (const Ps_BodyTag target : targets) Ps_AttribTransfer::transferAttribs(source, target);
}

void Ps_BodyTag::releaseNativeRegionNodes(Ps_BodyTag body) {
  for (const Ps_FaceTag face : body.getFaces()) Ps_FaceTag::clearFaceAttribs(face);
}

void Ps_BodyTag::doRepair() const { healBody(*this); }

bool Ps_BodyTag::dump(const VORNFilePath& path) const { return dumpBody(*this, path); }
