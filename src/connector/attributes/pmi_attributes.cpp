/*
 * Handles the record fields that hold a pair or are picked by an index, which the one-value
 * readers and writers of the header do not cover. Nothing is kept between calls, and each pair
 * goes in and comes out in the same order.
 */
#include "attributes/pmi_attributes.h"

namespace {

constexpr int precisionField = 7;
constexpr int firstRoughnessText = 4, roughnessTexts = 9;

}  // namespace

bool Ps_AttPMIDimension::getPrecision(int group, double& ofTolerance, double& ofValue) {
  // A group without a record gives 0, which ends the chain before any field is read.
  const int attribute = Ps_AttPMIDimension().firstOn(group);
  return attribute && readField(attribute, precisionField, ofTolerance) &&
         ok(VORNMILAttribGetIthDouble(attribute, precisionField, 1, ofValue));
}

bool Ps_AttPMIDimension::setPrecision(int group, double ofTolerance, double ofValue) {
  return Ps_AttPMIDimension().write(group, precisionField, std::vector{ofTolerance, ofValue});
}

bool VORNGenericAttribDimensionExtremities::GetDimensionLineExtremities(int group, VORNMILVector& start,
                                                                        VORNMILVector& end) {
  std::vector<VORNMILVector> stored;
  // With fewer than two stored points, `start` and `end` stay as the caller had them.
  if (!Ps_BaseAttrib(row).read(group, 0, stored) || stored.size() < 2) return false;
  start = stored[0];
  end = stored[1];
  return true;
}

bool VORNGenericAttribDimensionExtremities::SetDimensionLineExtremities(int group, const VORNMILVector& start,
                                                                        const VORNMILVector& end) {
  return Ps_BaseAttrib(row).write(group, 0, std::vector{start, end});
}

bool Ps_AttRoughness::getFieldAt(int group, int index, VORNString& text) {
  // Index 0 to 8 becomes field 4 to 12; without the upper bound, index 9 would reach field 13, the
  // scale factor.
  return index >= 0 && index < roughnessTexts &&
         Ps_AttRoughness().read(group, firstRoughnessText + index, text);
}

bool Ps_AttRoughness::setFieldAt(int group, int index, const VORNString& text) {
  return index >= 0 && index < roughnessTexts &&
         Ps_AttRoughness().write(group, firstRoughnessText + index, text);
}
