// The body handle's queries.
#include "model/ps_bodytag.h"

#include "attributes/ps_attribtransfer.h"
#include "model/vornpscache.h"

namespace {

using Cache = VORNPSBodyCache;

// A list of the body's cache entry, or without one what `uncached` gives.
template <class List, class Uncached>
int countIn(Ps_BodyTag body, List Cache::*list, Uncached uncached) {
  // A body without a cache entry has its list built anew for each count and each element, so a
  // loop by index over such a body asks the kernel for the whole list at every step. std::invoke
  // lets the fallback be a member of the handle or a free function that takes it.
  const Cache* cache = VORNPSCache::find(body);
  return cache ? countOf(cache->*list) : countOf(std::invoke(uncached, body));
}

template <class List, class Uncached>
auto elementIn(Ps_BodyTag body, List Cache::*list, Uncached uncached, int i) {
  const Cache* cache = VORNPSCache::find(body);
  return cache ? elementAt(cache->*list, i) : elementAt(std::invoke(uncached, body), i);
}

// The two values of the flag divide the body's edges, so an edge is in getEdges or in getWireEdges
// but not in both.
VORNDynamicArray<Ps_EdgeTag> edgesOf(Ps_BodyTag body, bool wire) {
  auto edges = handlesOf<Ps_EdgeTag>(ask(VORNMILBodyGetEdges, body));
  std::erase_if(edges, [&](Ps_EdgeTag edge) { return edge.isWire() != wire; });
  return edges;
}

// Serves bodies without a cache entry. One that is not a sheet then has no shells, though the
// kernel may know some.
VORNDynamicArray<Ps_ShellTag> shellsOfSheet(Ps_BodyTag body) {
  return handlesOf<Ps_ShellTag>(isSheet(body) ? ask(VORNMILBodyGetShells, body) : VORNMILTags());
}

VORNDynamicArray<Ps_ShellTag> noShells(Ps_BodyTag) { return {}; }

VORNDynamicArray<Ps_LumpTag> assertedLumps(Ps_BodyTag body) {
  // Reached only where the cache has no entry. Lumps may be asked of a topology body or of a
  // Minimum body, and of no other.
  VORNAssert(body.IsTopologyBody() || body.getBodyType() == Ps_BodyType::Minimum);
  return body.getLumps();
}

}  // namespace

bool Ps_BodyTag::IsVertexBody() const {
  return getBodyType() == Ps_BodyType::Minimum || getBodyType() == Ps_BodyType::Acorn;
}
bool Ps_BodyTag::IsWireBody() const {
  return getBodyType() == Ps_BodyType::Wire || getBodyType() == Ps_BodyType::General;
}
// Depends on the order of the enumerators: Sheet and whatever follows it count. A new body type
// has to be placed with this in mind.
bool Ps_BodyTag::IsTopologyBody() const { return getBodyType() >= Ps_BodyType::Sheet; }

bool Ps_BodyTag::IsSheetBody() const {
  bool unbounded = false;
  // The cache is looked up first, so without an entry neither the type nor the attribute is read.
  // The attribute must be present and also hold true.
  return VORNPSCache::find(*this) && isSheet(*this) &&
         Ps_AttribTransfer::GetPlaneUnboundedness(tag_, unbounded) && unbounded;
}

bool Ps_BodyTag::isFileLevelDataBody() const {
  bool marked = false;
  return Ps_AttFileLevelDataDummyBody::get(tag_, marked) && marked;
}

VORNDynamicArray<Ps_FaceTag> Ps_BodyTag::getFaces() const {
  return handlesOf<Ps_FaceTag>(ask(VORNMILBodyGetFaces, tag_));
}
int Ps_BodyTag::getNumberOfFaces() const { return countIn(*this, &Cache::faces, &Ps_BodyTag::getFaces); }
Ps_FaceTag Ps_BodyTag::getFaceAt(int i) const {
  return elementIn(*this, &Cache::faces, &Ps_BodyTag::getFaces, i);
}

// For a body that is not a sheet the three trim queries agree: an empty list, a count of 0 and a
// null handle.
VORNDynamicArray<Ps_FaceTag> Ps_BodyTag::getTrimFaces() const {
  return isSheet(*this) ? getFaces() : VORNDynamicArray<Ps_FaceTag>();
}
int Ps_BodyTag::getNumberOfTrimFaces() const { return isSheet(*this) ? getNumberOfFaces() : 0; }
Ps_FaceTag Ps_BodyTag::getTrimFaceAt(int i) const { return isSheet(*this) ? getFaceAt(i) : Ps_FaceTag(); }

VORNDynamicArray<Ps_EdgeTag> Ps_BodyTag::getEdges() const { return edgesOf(*this, false); }
int Ps_BodyTag::getNumberOfEdges() const { return countIn(*this, &Cache::edges, &Ps_BodyTag::getEdges); }
Ps_EdgeTag Ps_BodyTag::getEdgeAt(int i) const {
  return elementIn(*this, &Cache::edges, &Ps_BodyTag::getEdges, i);
}

VORNDynamicArray<Ps_EdgeTag> Ps_BodyTag::getWireEdges() const { return edgesOf(*this, true); }
int Ps_BodyTag::getNumberOfWireEdges() const {
  return countIn(*this, &Cache::wireEdges, &Ps_BodyTag::getWireEdges);
}
Ps_EdgeTag Ps_BodyTag::getWireEdgeAt(int i) const {
  return elementIn(*this, &Cache::wireEdges, &Ps_BodyTag::getWireEdges, i);
}

VORNDynamicArray<Ps_LumpTag> Ps_BodyTag::getLumps() const {
  auto regions = handlesOf<Ps_LumpTag>(ask(VORNMILBodyGetLumps, tag_));
  // The region of a sheet is kept without asking whether it is solid. Two regions become one, and
  // the minimum keeps an empty list empty, where a plain resize to 1 would add a null handle. For
  // other bodies the voids go: one void and two solid regions leave two lumps.
  if (isSheet(*this))
    regions.resize(std::min<std::size_t>(regions.size(), 1));
  else
    std::erase_if(regions, [](Ps_LumpTag region) { return !region.isSolid(); });
  return regions;
}

int Ps_BodyTag::getNumberOfLumps() const { return countIn(*this, &Cache::lumps, assertedLumps); }

Ps_LumpTag Ps_BodyTag::getLumpAt(int i) const {
  if (const Cache* cache = VORNPSCache::find(*this)) return elementAt(cache->lumps, i);
  // Without a cache entry a sheet answers any index with its first region, the only one that
  // getLumps keeps. With an entry the index is used as given.
  const Ps_LumpTag lump = elementAt(assertedLumps(*this), isSheet(*this) ? 0 : i);
  // A null lump is accepted only from a Minimum body.
  VORNAssert(lump || getBodyType() == Ps_BodyType::Minimum);
  return lump;
}

int Ps_BodyTag::getNumberOfShells() const { return countIn(*this, &Cache::shells, shellsOfSheet); }
Ps_ShellTag Ps_BodyTag::getShellAt(int i) const { return elementIn(*this, &Cache::shells, shellsOfSheet, i); }
int Ps_BodyTag::getNumberOfWireFrameShells() const {
  return countIn(*this, &Cache::wireFrameShells, noShells);
}
Ps_ShellTag Ps_BodyTag::getWireFrameShellAt(int i) const {
  return elementIn(*this, &Cache::wireFrameShells, noShells, i);
}

// Stricter than IsVertexBody: an Acorn body passes there but gives no vertices here.
VORNDynamicArray<Ps_VertexTag> Ps_BodyTag::getDotVertices() const {
  return handlesOf<Ps_VertexTag>(getBodyType() == Ps_BodyType::Minimum ? ask(VORNMILBodyGetVertices, tag_)
                                                                       : VORNMILTags());
}

int Ps_BodyTag::getNumberOfDotVertices() const {
  return countIn(*this, &Cache::dotVertices, &Ps_BodyTag::getDotVertices);
}
Ps_VertexTag Ps_BodyTag::getDotVertexAt(int i) const {
  return elementIn(*this, &Cache::dotVertices, &Ps_BodyTag::getDotVertices, i);
}
Ps_VertexTag Ps_BodyTag::getPointVertex() const { return {}; }

// A single edge with close ends is enough for the finer value. Ends 5e-6 apart give the fine
// tolerance, ends 2e-5 apart leave the usual one, and so does a body without edges. Wire edges are
// not looked at, since getEdges leaves them out.
double Ps_BodyTag::getTopologyTolerance() const {
  constexpr double usual = 1e-5, fine = 1.0000000000000002e-06;
  const auto endsAreClose = [](Ps_EdgeTag edge) {
    // An edge without a start vertex counts as close, and testing for it first keeps the points of
    // missing vertices from being read.
    return !edge.getStartVertex() ||
           edge.getStartVertex().getPoint().DistanceTo(edge.getEndVertex().getPoint()) < usual;
  };
  return std::ranges::any_of(getEdges(), endsAreClose) ? fine : usual;
}
