// The framework's value types, made from the kernel's records and turned back into them.
#pragma once

#include "vorn/math.h"
#include "vornmil/vornmil.h"

class Ps_Pt3 : public VORNPoint3D {
 public:
  using VORNPoint3D::VORNPoint3D;
  Ps_Pt3(const VORNMILVector& v) : VORNPoint3D(v.x, v.y, v.z) {}
  Ps_Pt3(const VORNPoint3D& p) : VORNPoint3D(p) {}
  explicit Ps_Pt3(const VORNWeightPoint3D& p) : VORNPoint3D(p.GetCoords()) {}
  operator VORNMILVector() const { return {(*this)[0], (*this)[1], (*this)[2]}; }
};

class Ps_Pt2 : public VORNPoint2D {
 public:
  using VORNPoint2D::VORNPoint2D;
  Ps_Pt2(const VORNMILUVPoint& uv) : VORNPoint2D(uv.u, uv.v) {}
  Ps_Pt2(const VORNMILVector& v) : VORNPoint2D(v.x, v.y) {}
  Ps_Pt2(const VORNPoint2D& p) : VORNPoint2D(p) {}
  operator VORNMILUVPoint() const { return {(*this)[0], (*this)[1]}; }
};

class Ps_Box3 : public VORNBox3D {
 public:
  Ps_Box3(const VORNMILBox& box) : VORNBox3D(Ps_Pt3(box.low), Ps_Pt3(box.high), Gk_Def::FuzzKnot) {}
  // The box along the coordinate axes that holds it.
  explicit Ps_Box3(const VORNMILOrientedBox& box);
};

class Ps_Box2 : public VORNBox2D {
 public:
  Ps_Box2(const VORNMILSpan& span) : VORNBox2D({span.u.low, span.v.low}, {span.u.high, span.v.high}) {}
  operator VORNMILSpan() const { return {{low()[0], high()[0]}, {low()[1], high()[1]}}; }
};

class Ps_Domain : public Gk_Domain {
 public:
  Ps_Domain(const VORNMILDomain& domain, double tolerance = Gk_Def::FuzzReal)
      : Gk_Domain(domain.low, domain.high, tolerance) {}
  Ps_Domain(const VORNMILDomain& domain, VORNMILParamLimitEnm lowKind, VORNMILParamLimitEnm highKind,
            double tolerance);
  explicit Ps_Domain(const VORNMILParamDef& parameter)
      : Ps_Domain(parameter.range, parameter.lowLimit, parameter.highLimit, Gk_Def::FuzzReal) {}
  Ps_Domain(const Gk_Domain& domain) : Gk_Domain(domain) {}
  operator VORNMILDomain() const { return {low, high}; }
};

class Ps_Span : public Gk_Span {
 public:
  Ps_Span(const VORNMILSpan& span) : Gk_Span{{span.u.low, span.u.high}, {span.v.low, span.v.high}} {}
  Ps_Span(const Gk_Span& span) : Gk_Span(span) {}
  operator VORNMILSpan() const { return {{u.low, u.high}, {v.low, v.high}}; }
};

class Ps_Coordinate_Sys {
 public:
  // Takes the axis's share out of the reference direction, and normalises neither.
  Ps_Coordinate_Sys(const VORNMILDualAxisDef& axes);
  Ps_Coordinate_Sys(const VORNPoint3D& location, const VORNPoint3D& zAxis, const VORNPoint3D& xAxis)
      : location_(location), zAxis_(zAxis.Normalize()), xAxis_(xAxis.Normalize()) {}

  const Ps_Pt3& location() const { return location_; }
  const Ps_Pt3& zAxis() const { return zAxis_; }
  const Ps_Pt3& xAxis() const { return xAxis_; }
  VORNPoint3D yAxis() const { return VORNPoint3D::VectorProduct(zAxis_, xAxis_); }
  operator VORNMILDualAxisDef() const { return {location_, zAxis_, xAxis_}; }
  void morph(const VORNMorph3D& morph);

 private:
  Ps_Pt3 location_, zAxis_, xAxis_;
};

class Ps_Morph : public VORNMorph3D {
 public:
  Ps_Morph() = default;
  Ps_Morph(const VORNMorph3D& morph) : VORNMorph3D(morph) {}
  // Raises Gk_Exception for a perspective.
  Ps_Morph(const VORNMILMorphDef& morph);
  explicit Ps_Morph(const VORNAssemblyComponentTransform& transform) : VORNMorph3D(transform) {}
  operator VORNMILMorphDef() const;

  // Without scale, with columns of length 1, and with one of them rebuilt if the other two are perpendicular.
  // Where no two are, it is still not rigid.
  void GetValidRigidBodyTransform(Ps_Morph& result) const;
};

// One word, seen as an integer or as a pointer.
class VORNGenericUserData {
 public:
  void GetValue(int& value) const { value = static_cast<int>(word_); }
  void GetValue(void*& value) const { value = reinterpret_cast<void*>(word_); }
  void SetValue(int value) { word_ = value; }
  void SetValue(void* value) { word_ = reinterpret_cast<std::intptr_t>(value); }

 private:
  std::intptr_t word_ = 0;
};
