/*
 * Implements the accessors that need more than a plain binding to an attribute type: a counter,
 * fixed answers, one half of a double result, and texts that must be emptied by hand.
 */
#include "attributes/vorngenericmfgattributetransfer.h"

#include <utility>

// `count` stays 0 if nothing is stored, so the first call writes 1. At the largest int it answers
// false, as adding one would overflow.
bool VORNGenericMfgAttributeTransfer::SetAttHoleTopFace(int entity) {
  int count = 0;
  GetAttHoleTopFace(entity, count);
  return count < std::numeric_limits<int>::max() && Ps_AttHoleTopFace::set(entity, count + 1);
}

bool VORNGenericMfgAttributeTransfer::GetAttDeactivatedPatternInstances(int group, VORNString& positions) {
  Ps_AttPattInsDeactive::GetInstPosString.clearingFirst()(group, positions);
  return true;
}

bool VORNGenericMfgAttributeTransfer::GetAttVisibleInstancesInSimplifiedPattern(int group,
                                                                                VORNString& positions) {
  Ps_AttPattSimpRepInstVisible::GetInstPosString.clearingFirst()(group, positions);
  return true;
}

bool VORNGenericMfgAttributeTransfer::IsAttPatternSimplifiedFlag(int group, bool& simplified) {
  Ps_SwitchReader{definitions::pattSimpRep}(group, simplified);
  return true;
}

bool VORNGenericMfgAttributeTransfer::SetAttPatternSimplifiedFlag(int group) {
  Ps_AttPattSimpRep::Set(group, 1);
  return true;
}

// One read gives both precisions, the tolerance's first; the other lands in a local and is
// dropped.
bool VORNGenericMfgAttributeTransfer::GetAttPMIDimensionTolerancePrecision(int group, double& precision) {
  double ofValue = 0;
  return Ps_AttPMIDimension::getPrecision(group, precision, ofValue);
}

bool VORNGenericMfgAttributeTransfer::GetAttPMIDimensionPrecision(int group, double& precision) {
  double ofTolerance = 0;
  return Ps_AttPMIDimension::getPrecision(group, ofTolerance, precision);
}

bool VORNGenericMfgAttributeTransfer::GetAttRoughnessFieldAt(int group, int index, VORNString& text) {
  text = {};
  return Ps_AttRoughness::getFieldAt(group, index, text);
}

// `Ps_AttId::get` is a plain function without `clearingFirst`, hence the clearing here.
bool VORNGenericMfgAttributeTransfer::GetAttID(int entity, VORNString& id) {
  id = {};
  return Ps_AttId::get(entity, id);
}

// The old text moves into a temporary that dies with the statement, leaving `text` empty.
bool VORNGenericMfgAttributeTransfer::ReleaseMemoryOf(VORNString& text) {
  std::exchange(text, {});
  return true;
}
