/*
 * Turns the transform of a component into kernel instances in an assembly. The constructor tidies
 * the transform once, and each placement then takes one of three routes: directly for an identity,
 * through a transformed copy for scaling or mirroring, or as a rigid instance. A kernel exception
 * on any route is caught in one place, reported as a loss and answered with a null instance, so
 * that a list of parts carries on with the next one.
 */
#include "document/ps_placement.h"

#include "attributes/ps_attribtransfer.h"
#include "model/ps_adapters.h"
#include "vorn/events.h"

namespace {

// What the kernel lets a rigid transform be off by.
constexpr double rigidSlack = 1e-6;
// A matrix further off than this was not merely rounded: it distorts the part.
constexpr double roundingSlack = 1e-3;

// Compares the products of the columns with the identity matrix: each column with itself must give
// 1, two different ones 0. A mirror image passes too, since only lengths and angles are tested.
bool keepsAngles(const VORNAffine3D& affine, double slack = rigidSlack) {
  for (int i = 0; i < 3; ++i)
    for (int j = i; j < 3; ++j)
      if (!Gk_Func::equal(affine.GetColumn(i).Dot(affine.GetColumn(j)), i == j, slack)) return false;
  return true;
}

VORNMILResult createInstance(int part, const Ps_Morph& morph, int assembly, int& instance) {
  return VORNMILInstanceCreate({part, ask(VORNMILCreateTransform, morph), assembly}, instance);
}

}  // namespace

// Only what was given is written: a layer of -1, a negative alpha and empty names leave the
// instance without that attribute. Alpha is turned round, so 0.25 becomes a transparency of 0.75.
void Ps_InstanceLooks::applyTo(int instance) const {
  if (!pname.empty()) Ps_AttribTransfer::SetPNameAtt(instance, pname);
  if (!name.empty()) Ps_AttribTransfer::setAttLabel(instance, name);
  if (layer != -1) Ps_AttribTransfer::setAttLayer(instance, layer);
  if (colour && colour->hasColour()) Ps_AttribTransfer::setAttColor2(instance, *colour);
  if (colour && colour->alpha >= 0) Ps_AttribTransfer::SetAttTransparency2(instance, 1 - colour->alpha);
  if (hidden) Ps_AttribTransfer::setAttShow(instance, 0);
  if (hidden && Ps_UsesOldAttributes()) Ps_AttGSShow::set(instance, 0);
}

Ps_Placement::Ps_Placement(const VORNAssemblyComponentTransform& transform, double unitScale)
    : morph_(transform), identity_(transform.IsIdentityTransform()) {
  if (morph_.scale == 0) morph_.scale = 1;  // not given
  morph_.translation = morph_.translation * unitScale;
  // The scale fix is tried on a copy and kept only if it turns a matrix that fails the test into
  // one that passes; a truly distorted matrix stays as it was given.
  VORNMorph3D apart = morph_;
  apart.FixScaleFactor();
  if (!keepsAngles(morph_.affine) && keepsAngles(apart.affine)) morph_ = apart;
  // place() compares the scale with exactly 1, so a scale such as 1.0000005 is snapped here to
  // avoid a needless copy. The image of the origin becomes the new translation.
  if (Gk_Func::equal(morph_.scale, 1, rigidSlack)) morph_ = {morph_.affine, morph_.mapPoint({}), 1};
}

Ps_InstanceTag Ps_Placement::place(int part, Ps_AssemblyTag assembly) const {
  try {
    if (identity_) return assembly.place(part);
    // A negative determinant means mirroring: a matrix with diagonal 1, 1, -1 has determinant -1
    // and needs a copy.
    return morph_.scale != 1 || morph_.affine.Determinant() < 0 ? placeCopy(part, assembly)
                                                                : placeRigidly(part, assembly);
  } catch (const Gk_Exception& error) {
    VORNLossEvent::Fire(VORNLossKind::Component,
                        std::string("A component cannot be placed: ") + error.what());
    return {};
  }
}

Ps_InstanceTag Ps_Placement::placeCopy(int part, Ps_AssemblyTag assembly) const {
  if (classOf(part) == Ps_Class::Assembly)
    return assembly.place(Ps_AssemblyTag(part).ApplyReflection(morph_));
  // The body is copied before it is transformed because other components may place the same part
  // unscaled.
  const Ps_BodyTag copy = Ps_BodyTag(part).Copy();
  copy.apply(morph_);
  return assembly.place(copy);
}

Ps_InstanceTag Ps_Placement::placeRigidly(int part, Ps_AssemblyTag assembly) const {
  int instance = 0;
  VORNMILResult result = createInstance(part, morph_, assembly, instance);
  // The repair is tried once, and only after the kernel has refused the matrix. A deviation of
  // 1e-4 is repaired silently unless warnsOfRepair is set; one beyond 1e-3 is always announced.
  if (result == VORNMILResult::NotRigid) {
    if (warnsOfRepair || !keepsAngles(morph_.affine, roundingSlack))
      VORNWarning::Printf(
          "The rotation matrix of an assembly instance transform is not rigid body transform.");
    Ps_Morph rigid;
    Ps_Morph(morph_).GetValidRigidBodyTransform(rigid);
    result = createInstance(part, rigid, assembly, instance);
  }
  if (result == VORNMILResult::NotRigid) {
    VORNError::Printf(
        "Can not add an instance to the assembly as transform is not rigid. An instance of the assembly will "
        "be missing.");
    Gk_ErrMgr::raise("its transform is not rigid");
  }
  asserted(result);
  return Ps_InstanceTag(instance);
}

VORNMILTags Ps_Placement::placeAll(const VORNMILTags& parts, Ps_AssemblyTag assembly,
                                   const Ps_InstanceLooks& looks) const {
  VORNMILTags placed;
  for (int part : parts) {
    // Null parts and failed placements are left out, so the result can be shorter than the input
    // and must not be matched to it by index.
    const Ps_InstanceTag instance = part ? place(part, assembly) : Ps_InstanceTag();
    if (!instance) continue;
    looks.applyTo(instance);
    placed.push_back(instance);
  }
  return placed;
}
