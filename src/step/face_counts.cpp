/*
 * Counts the faces of a shape in memory and those that a STEP entity lists, so that the two
 * numbers can be compared.
 */
#include "face_counts.h"

#include <StepShape_BrepWithVoids.hxx>
#include <StepShape_ClosedShell.hxx>
#include <StepShape_OpenShell.hxx>
#include <StepShape_OrientedClosedShell.hxx>
#include <StepShape_Shell.hxx>
#include <StepShape_ShellBasedSurfaceModel.hxx>
#include <TopExp_Explorer.hxx>

namespace step {
namespace {

int countFaces(const Handle(StepShape_ConnectedFaceSet) & shell) {
  return shell.IsNull() ? 0 : shell->NbCfsFaces();
}

}  // namespace

int countFaces(const TopoDS_Shape& shape) {
  int count = 0;
  // A face that is used twice in the shape is counted twice.
  for (TopExp_Explorer face(shape, TopAbs_FACE); face.More(); face.Next()) ++count;
  return count;
}

std::optional<int> facesInFile(const Handle(Standard_Transient) & entity) {
  int count = 0;
  // A solid with voids is also a manifold solid, so this cast catches both. A box of 6 faces round
  // a cubic void gives 12.
  if (const auto solid = Handle(StepShape_ManifoldSolidBrep)::DownCast(entity)) {
    const auto hollow = Handle(StepShape_BrepWithVoids)::DownCast(entity);
    for (int i = 1; hollow && i <= hollow->NbVoids(); ++i) count += countFaces(hollow->VoidsValue(i));
    return count + countFaces(solid->Outer());
  }
  const auto sheet = Handle(StepShape_ShellBasedSurfaceModel)::DownCast(entity);
  if (!sheet) return {};
  for (int i = 1; i <= sheet->NbSbsmBoundary(); ++i)
    count += countFaces(Handle(StepShape_ConnectedFaceSet)::DownCast(sheet->SbsmBoundaryValue(i).Value()));
  return count;
}

}  // namespace step
