/*
 * Lists the parts of a body and of its shells once and keeps them in two static maps for repeated
 * lookup. FillCache tests just the body's entry before it fills both maps, so ClearCache must
 * empty them together: a body entry left behind would keep its shells from being listed again.
 */
#include "model/vornpscache.h"

#include "vorn/events.h"

namespace {

// A closed sheet has a shell on either side; the one that encloses its region stands for it.
VORNDynamicArray<Ps_ShellTag> shellsOfSheet(const VORNMILTags& all) {
  VORNDynamicArray<Ps_ShellTag> chosen;
  bool enclosingMet = false;
  for (int shell : all) {
    // A shell whose sign cannot be had counts as negative and is left out.
    const auto sign = askOr(VORNMILShellGetSign, shell, VORNMILShellSignEnm::Negative);
    const bool enclosing = sign == VORNMILShellSignEnm::Positive;
    // Of exactly two shells that both enclose, the second is dropped; with three or more, each
    // enclosing one is kept.
    if (enclosing && enclosingMet && all.size() == 2)
      VORNWarningEvent::Fire("Invalid Shell configuration in body is found. Ignoring some shells.");
    else if (sign != VORNMILShellSignEnm::Negative)
      chosen.emplace_back(shell);
    enclosingMet |= enclosing;
  }
  return chosen;
}

}  // namespace

VORNPSBodyCache::VORNPSBodyCache(Ps_BodyTag body)
    : faces(body.getFaces()), edges(body.getEdges()), wireEdges(body.getWireEdges()), lumps(body.getLumps()) {
  const VORNMILTags allShells = ask(VORNMILBodyGetShells, body);
  (body.IsVertexBody() ? dotVertices
   : body.IsWireBody() ? wireVertices
                       : vertices) = handlesOf<Ps_VertexTag>(ask(VORNMILBodyGetVertices, body));
  if (isSheet(body)) shells = shellsOfSheet(allShells);
  if (!body.IsWireBody()) return;
  // In a wire body a shell that is a single vertex gives a dot vertex, and a shell of faces is
  // passed over.
  for (int shell : allShells) {
    const VORNMILShellTypeEnm type = ask(VORNMILShellGetType, shell);
    if (type == VORNMILShellTypeEnm::Vertex)
      dotVertices.emplace_back(ask(VORNMILShellGetVertex, shell));
    else if (type != VORNMILShellTypeEnm::Faces)
      wireFrameShells.emplace_back(shell);
  }
}

VORNPSShellCache::VORNPSShellCache(Ps_ShellTag shell)
    : faces(shell.getFaces()), wireEdges(handlesOf<Ps_EdgeTag>(ask(VORNMILShellGetWireEdges, shell))) {}

VORNPSCacheMap VORNPSCache::_bodyCacheMap;
VORNPSShellCacheMap VORNPSCache::_shellCacheMap;

VORNResult VORNPSCache::FillCache(Ps_BodyTag body) {
  if (!body) return VORNResult::Failure;
  if (find(body)) return {};
  _bodyCacheMap.insert(body, VORNPSBodyCache(body));
  for (Ps_ShellTag shell : handlesOf<Ps_ShellTag>(ask(VORNMILBodyGetShells, body)))
    _shellCacheMap.insert(shell, VORNPSShellCache(shell));
  return {};
}

void VORNPSCache::ClearCache() {
  _bodyCacheMap.clear();
  _shellCacheMap.clear();
}
