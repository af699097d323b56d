/*
 * Answers questions about a shell and can split its faces off into another body. Counting and
 * indexing read the shell's record in the cache when there is one, and otherwise ask the kernel
 * for the whole face list on every call. Wire edges have no such fallback, so an uncached shell
 * reports 0.
 */
#include "model/ps_shelltag.h"

#include "model/vornpscache.h"
#include "session/ps_rollback.h"

namespace {

// A general body is not checked, so its fault list stays empty and it is left as it is.
void turnRightWayOut(Ps_BodyTag body) {
  VORNMILCheckErrors faults;
  if (body.getBodyType() != Ps_BodyType::General)
    asserted(VORNMILCheckBody(body, {.maxFaults = 100}, faults));
  if (std::ranges::count(faults, Ps_FaultState::InsideOut, &VORNMILCheckError::state))
    asserted(VORNMILReverseBodyOrientation(body));
}

}  // namespace

VORNResult Ps_ShellTag::IsShellOpen(bool& open) const {
  VORNMILShellSignEnm sign{};
  if (!ok(VORNMILShellGetSign(tag_, sign))) return VORNResult::Failure;
  open = sign == VORNMILShellSignEnm::Open;
  return {};
}

VORNDynamicArray<Ps_FaceTag> Ps_ShellTag::getFaces() const {
  VORNMILTags faces;
  std::vector<bool> sides;
  asserted(VORNMILGetFacesFromShell(tag_, faces, sides));
  // `unique` drops only neighbouring duplicates, so the sort has to come first: 7, 3, 7 becomes 3,
  // 7.
  std::ranges::sort(faces);
  return {faces.begin(), std::unique(faces.begin(), faces.end())};
}

int Ps_ShellTag::getNumberOfFaces() const {
  const VORNPSShellCache* cache = VORNPSCache::find(*this);
  return cache ? countOf(cache->faces) : countOf(getFaces());
}

Ps_FaceTag Ps_ShellTag::getFaceAt(int i) const {
  const VORNPSShellCache* cache = VORNPSCache::find(*this);
  return cache ? elementAt(cache->faces, i) : elementAt(getFaces(), i);
}

int Ps_ShellTag::getNumberOfWireEdges() const {
  const VORNPSShellCache* cache = VORNPSCache::find(*this);
  return cache ? countOf(cache->wireEdges) : 0;
}

Ps_EdgeTag Ps_ShellTag::getWireEdgeAt(int i) const {
  const VORNPSShellCache* cache = VORNPSCache::find(*this);
  return cache ? elementAt(cache->wireEdges, i) : Ps_EdgeTag();
}

Ps_LumpTag Ps_ShellTag::getLump() const { return Ps_LumpTag(ask(VORNMILShellGetRegion, tag_)); }

Ps_BodyTag Ps_ShellTag::unhook() const {
  VORNMILUnhookResult result;
  const bool done = Ps_Rollback::guarded([&] {
    if (!ok(VORNMILBodyUnhookFaces(tagsOf(getFaces()), result))) return false;
    // Both halves are checked, since either may come out of the split inside out.
    for (const VORNMILTags& bodies : {result.remaining, result.unhooked})
      for (int body : bodies) turnRightWayOut(Ps_BodyTag(body));
    // An opened result counts as a failure even though the kernel call succeeded.
    return !result.opened && !result.unhooked.empty();
  });
  return Ps_BodyTag(done ? result.unhooked.front() : 0);
}
