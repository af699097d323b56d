/*
 * Gives Open CASCADE an apple or a lemon as a surface of revolution it can handle, and puts STEP's
 * own entity in its place afterwards. The constructor spins an arc that ends on the axis. Once the
 * bodies have been transferred, restoreDegenerateTori finds each face's entity through the
 * transfer's record and swaps its surface, so it depends on a filled finder process.
 */
#include "degenerate_torus.h"

#include <BRep_Tool.hxx>
#include <GeomConvert.hxx>
#include <GeomToStep_MakeAxis2Placement3d.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Interface_EntityIterator.hxx>
#include <STEPConstruct.hxx>
#include <StepGeom_Axis2Placement3d.hxx>
#include <StepGeom_DegenerateToroidalSurface.hxx>
#include <StepShape_FaceSurface.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

namespace step {
namespace {

// At angle t the arc is signedMajor + minor * cos(t) from the axis, so it meets the axis at
// acos(-signedMajor / minor). With radii 3 and 5 an apple runs to about 127 degrees either side, a
// lemon (-3) to about 53. The major radius must not exceed the minor one, or acos has no answer.
Handle(Geom_Curve) profileOf(const gp_Ax3& axes, double signedMajor, double minor) {
  const gp_Pnt centre = axes.Location().XYZ() + axes.XDirection().XYZ() * signedMajor;
  const Handle(Geom_Curve) circle =
      new Geom_Circle(gp_Ax2(centre, -axes.YDirection(), axes.XDirection()), minor);
  const double pole = std::acos(-signedMajor / minor);
  return GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(circle, -pole, pole));
}

Handle(StepGeom_Surface) entityFor(const DegenerateTorus& torus) {
  const Handle(StepGeom_DegenerateToroidalSurface) entity = new StepGeom_DegenerateToroidalSurface;
  entity->Init(new TCollection_HAsciiString(""), GeomToStep_MakeAxis2Placement3d(torus.axes).Value(),
               torus.major, torus.minor, torus.apple);
  return entity.get();
}

}  // namespace

DegenerateTorus::DegenerateTorus(const gp_Ax3& axes, double major, double minor, bool apple)
    : Geom_SurfaceOfRevolution(profileOf(axes, apple ? major : -major, minor), axes.Axis()),
      axes(axes),
      major(major),
      minor(minor),
      apple(apple) {}

void restoreDegenerateTori(const std::vector<const Body*>& bodies,
                           const Handle(Transfer_FinderProcess) & written, StepData_StepModel& file) {
  StepData_StepModel replaced;
  for (const Body* body : bodies)
    for (TopExp_Explorer face(body->shape, TopAbs_FACE); face.More(); face.Next()) {
      const auto torus = Handle(DegenerateTorus)::DownCast(BRep_Tool::Surface(TopoDS::Face(face.Current())));
      if (!torus) continue;
      const auto entity =
          Handle(StepShape_FaceSurface)::DownCast(STEPConstruct::FindEntity(written, face.Current()));
      if (!entity) continue;
      // Has to come before the swap, after which the face no longer leads to its old surface.
      replaced.AddWithRefs(entity->FaceGeometry(), file.Protocol());
      entity->SetFaceGeometry(entityFor(*torus));
      file.AddWithRefs(entity->FaceGeometry());
    }
  if (replaced.NbEntities() == 0) return;

  Interface_EntityIterator all = file.Entities();
  file.ClearEntities();
  for (all.Start(); all.More(); all.Next())
    if (!replaced.Contains(all.Value())) file.AddEntity(all.Value());
}

}  // namespace step
