#include "vornmil/checking.h"

#include "check/check.h"
#include "topology/navigate.h"

using namespace mil;

namespace {

template <class T>
Result checkAs(Tag tag, const CheckOptions& options, Faults& faults) {
  return call([&] {
    faults = check(get<T>(tag).tag, options);
    // The faces' domains are most of what a check works out. Left on a body whose check is over, they would
    // hold their memory until it is edited or deleted, however many bodies are checked after it.
    if constexpr (std::is_same_v<T, Body>)
      for (Tag face : facesOf(tag)) get<Face>(face).memo.reset();
  });
}

}  // namespace

VORNMILResult VORNMILCheckBody(int body, const VORNMILBodyCheckOpt& options, VORNMILCheckErrors& faults) {
  return checkAs<Body>(body, options, faults);
}

VORNMILResult VORNMILFaceCheck(int face, const VORNMILFaceCheckOpt& options, VORNMILCheckErrors& faults) {
  return checkAs<Face>(face, options, faults);
}

VORNMILResult VORNMILEdgeCheck(int edge, const VORNMILEdgeCheckOpt& options, VORNMILCheckErrors& faults) {
  return checkAs<Edge>(edge, options, faults);
}

VORNMILResult VORNMILGeometryCheck(int geometry, const VORNMILGeomCheckOpt& options,
                                   VORNMILCheckErrors& faults) {
  return checkAs<GeometryRecord>(geometry, options, faults);
}

VORNMILResult VORNMILCheckFacePair(int face, int otherFace, VORNMILCheckErrors& faults) {
  return call([&] { faults = checkFacePair(face, otherFace); });
}
