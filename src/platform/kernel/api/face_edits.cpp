/*
 * Passes topology edits on bodies and faces to the operations behind them, with failures returned
 * as a result by call.
 */
#include "vornmil/face_edits.h"

#include "operations/redundant.h"
#include "operations/remove_faces.h"
#include "operations/split_face.h"
#include "store/navigate.h"

using namespace mil;

VORNMILResult VORNMILFaceSplitAtParam(int face, double parameter, VORNMILParameterSplitDirnEnm direction,
                                      VORNMILTags& newFaces) {
  // The index names the parameter held fixed, 0 for u and 1 for v.
  const int constant = direction == VORNMILParameterSplitDirnEnm::ConstantU ? 0 : 1;
  return call([&] { newFaces = splitFace(face, constant, parameter).newFaces; });
}

VORNMILResult VORNMILBodySplitAtG1Discontinuity(int body) {
  return call([&] { splitAtTangentBreaks(get<Body>(body).tag); });
}

VORNMILResult VORNMILDeleteRedundantTplgy(int body) {
  return call([&] {
    // Edges go first: the vertices are listed only afterwards, so the second pass sees the body as
    // the first left it.
    removeRedundantEdges(edgesOf(get<Body>(body).tag));
    removeRedundantVertices(verticesOf(body));
  });
}

VORNMILResult VORNMILFaceDelete2(const VORNMILTags& faces) {
  return call([&] { removeFacesAndHeal(faces); });
}

VORNMILResult VORNMILFaceUnslit(int face, int edge) {
  return call([&] { unslitFace(face, edge); });
}

VORNMILResult VORNMILBodyDeleteRubberFaces(int body) {
  return call([&] { removeFacesWithoutSurface(body); });
}
