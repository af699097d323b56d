/*
 * Converts boxes, domains, axes and transforms between the kernel's records and the framework's
 * types, and derives a rigid transform from a general one.
 */
#include "model/ps_adapters.h"

#include "session/kernel_call.h"

namespace {

// Each axis adds the size of its share along x, y and z. A square with half extents of 1, turned
// by 45 degrees in its plane, gets half extents of about 1.414.
VORNMILBox alongAxes(const VORNMILOrientedBox& box) {
  VORNMILVector half;
  for (int i = 0; i < box.axisCount; ++i)
    for (int k = 0; k < 3; ++k) half[k] += std::abs(box.halfExtents[i] * box.axes[i][k]);
  return {box.centre - half, box.centre + half};
}

}  // namespace

Ps_Box3::Ps_Box3(const VORNMILOrientedBox& box) : Ps_Box3(alongAxes(box)) {}

Ps_Domain::Ps_Domain(const VORNMILDomain& domain, VORNMILParamLimitEnm lowKind, VORNMILParamLimitEnm highKind,
                     double tolerance)
    : Ps_Domain(domain, tolerance) {
  const bool hasLow = lowKind != VORNMILParamLimitEnm::Unlimited;
  if (highKind == VORNMILParamLimitEnm::Unlimited)
    ends = hasLow ? EndCondition::Low : EndCondition::None;
  else
    ends = hasLow ? EndCondition::Both : EndCondition::High;
}

// The subtraction is exact only for an axis of length 1: with axis (0, 0, 1) the reference (1, 0,
// 0.5) becomes (1, 0, 0).
Ps_Coordinate_Sys::Ps_Coordinate_Sys(const VORNMILDualAxisDef& axes)
    : location_(axes.location),
      zAxis_(axes.axis),
      xAxis_(axes.reference - dot(axes.reference, axes.axis) * axes.axis) {}

void Ps_Coordinate_Sys::morph(const VORNMorph3D& morph) {
  *this = {morph.mapPoint(location_), morph.mapVector(zAxis_), morph.mapVector(xAxis_)};
}

// The kernel keeps the inverse of the scale in the last element, so 0.5 there means a scale of 2.
// The conversion back inverts it again.
Ps_Morph::Ps_Morph(const VORNMILMorphDef& morph) : VORNMorph3D(1 / morph.matrix[3][3]) {
  VORNAssert(length(morph.row(3)) < Gk_Def::FuzzPos);
  for (int c = 0; c < 3; ++c) affine.SetColumn(c, Ps_Pt3(morph.column(c)));
  translation = Ps_Pt3(morph.column(3));
}

Ps_Morph::operator VORNMILMorphDef() const {
  VORNMILMorphDef morph;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) morph.matrix[r][c] = affine.GetElement(r, c);
    morph.matrix[r][3] = translation[r];
  }
  morph.matrix[3][3] = 1 / scale;
  return morph;
}

void Ps_Morph::GetValidRigidBodyTransform(Ps_Morph& result) const {
  double precision = 0;
  ignore(VORNMILSessionAskAnglePrecision(precision), Dropped::Session);
  std::array columns{affine.GetColumn(0), affine.GetColumn(1), affine.GetColumn(2)};
  // Half the squared length differs from 0.5 by about as much as the length differs from 1, so the
  // precision applies to the length itself.
  const auto isUnit = [&](const VORNPoint3D& c) { return Gk_Func::equal(c.Dot(c) / 2, 0.5, precision); };
  if (!Gk_Func::equal(affine.Determinant(), 1, precision) || !std::ranges::all_of(columns, isUnit))
    for (VORNPoint3D& column : columns) column = column.Normalize();

  const auto squareToNext = [&](int c) {
    return std::abs(columns[c].Dot(columns[(c + 1) % 3])) <= precision;
  };
  const bool square = squareToNext(0) && squareToNext(1) && squareToNext(2);
  // The first perpendicular pair in cyclic order rebuilds the remaining column: columns 1 and 2
  // give column 0. The cyclic order makes it right-handed.
  for (int c = 0; c < 3 && !square; ++c) {
    if (!squareToNext(c)) continue;
    columns[(c + 2) % 3] = VORNPoint3D::VectorProduct(columns[c], columns[(c + 1) % 3]);
    break;
  }
  VORNAffine3D rotation;
  for (int c = 0; c < 3; ++c) rotation.SetColumn(c, columns[c]);
  result = VORNMorph3D(rotation, translation, 1);
}
