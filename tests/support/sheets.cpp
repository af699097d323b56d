/*
 * Splits a body into one sheet per face, in the order of facesOf. One route copies each surface
 * and trims it with the projected fin curves; the other makes sheets straight from the faces and
 * can shift them apart. Failed calls are recorded as test failures without stopping the loops.
 */
#include "support/sheets.h"

#include <gtest/gtest.h>

#include "measure/face_domain.h"
#include "vornmil/vornmil.h"

namespace samples {

using namespace mil;

VORNMILSurfaceTrimDataDef trimsOf(int face, int surface) {
  const bool sense = get<Face>(face).sense;
  VORNMILSurfaceTrimDataDef trim;
  for (Tag loop : get<Face>(face).loops) {
    Tags fins = get<Loop>(loop).fins;
    // A reversed face needs both its fin order and each fin's direction turned: with face sense
    // false, a fin of sense true gets sameSense false.
    if (!sense) std::ranges::reverse(fins);
    for (Tag fin : fins) {
      VORNMILBoundedCurve bounded;
      Tags pcurves;
      EXPECT_EQ(VORNMILCoedgeGetGeom(fin, true, bounded), Result::Ok);
      EXPECT_EQ(VORNMILCreatePCurveFromCurveAndSurface_2(bounded.curve, bounded.interval, surface, 1e-6,
                                                         {.sameSense = bounded.sense == sense}, pcurves),
                Result::Ok);
      for (Tag pcurve : pcurves) {
        // The three lists stay parallel; a fin yielding two pcurves adds two entries with the same
        // loop number.
        trim.curves.push_back(pcurve);
        trim.domains.push_back(curveAt(pcurve)->parameter().range);
        trim.loopNumbers.push_back(loop);
      }
    }
  }
  return trim;
}

VORNMILTags trimmedSheets(int body) {
  Tags sheets;
  for (Tag face : facesOf(body)) {
    Tag surface = 0, &sheet = sheets.emplace_back();
    EXPECT_EQ(VORNMILCopyEntity(get<Face>(face).surface, surface), Result::Ok);
    const VORNMILSurfaceTrimDataDef trim = trimsOf(face, surface);
    FaultState outcome = FaultState::SheetGood;
    // A face without fins has no trim curves, so the surface's whole span is used and outcome
    // keeps its initial value.
    EXPECT_EQ(trim.curves.empty()
                  ? VORNMILSurfaceMakeSheetBody(surface, surfaceAt(surface)->span(), sheet)
                  : VORNMILSurfaceMakeSheetBodyFromTrimmedPCurves(surface, trim, 1e-6, sheet, outcome),
              Result::Ok);
    EXPECT_EQ(outcome, FaultState::SheetGood);
    if (!get<Face>(face).sense) {
      EXPECT_EQ(VORNMILReverseBodyOrientation(sheet), Result::Ok);
    }
  }
  return sheets;
}

VORNMILTags looseFaces(int body, double gap) {
  Tags sheets;
  for (Tag face : facesOf(body)) {
    EXPECT_EQ(VORNMILFaceMakeSheetBody({face}, sheets.emplace_back()), Result::Ok);
    if (gap == 0) continue;
    const double n = static_cast<double>(sheets.size());
    // The count starts at 1 and varies the direction, while unit keeps the shift's length at gap.
    const Vec3 way = unit(Vec3{std::sin(2.4 * n), std::cos(2.4 * n), std::sin(1.3 * n)}) * gap;
    Morph shift;
    for (int i = 0; i < 3; ++i) shift.matrix[i][3] = way[i];
    Tag transform = 0;
    EXPECT_EQ(VORNMILCreateTransform(shift, transform), Result::Ok);
    EXPECT_EQ(VORNMILBodyTransform(sheets.back(), transform, resolution), Result::Ok);
  }
  return sheets;
}

}  // namespace samples
