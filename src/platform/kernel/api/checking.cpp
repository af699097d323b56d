/*
 * Runs the consistency check on a body, face, edge, piece of geometry or pair of faces and returns
 * the faults as a list. Faults found do not make the call itself fail; its result tells whether
 * the check could run.
 */
#include "vornmil/checking.h"

#include "check/check.h"

using namespace mil;

namespace {

template <class T>
Result checkAs(Tag tag, const CheckOptions& options, Faults& faults) {
  // `T` serves to refuse a tag of another kind; the check itself gets just the tag.
  return call([&] { faults = check(get<T>(tag).tag, options); });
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
