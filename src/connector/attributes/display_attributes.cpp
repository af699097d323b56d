/*
 * Refuses invalid colours on the way in, overlays the stored ones on the way out, and answers for
 * the unit factor and the option on older attributes.
 */
#include "attributes/display_attributes.h"

#include "session/ps_optiondoc.h"
#include "vorn/events.h"

bool Ps_SetCheckedColor(const Ps_BaseAttrib& definition, int entity, const VORNRGBColor& colour) {
  const int attribute = definition.firstOrNewOn(entity);
  if (!attribute) return false;
  const VORNMILResult result = VORNMILAttribSetDoubles(attribute, 0, {colour.red, colour.green, colour.blue});
  // Only a refused colour goes on to the removal below; after other failures the attribute stays
  // on the entity.
  if (result != VORNMILResult::BadColour) return ok(result);
  // No colour is left half-written; the caller still learns that its colour is not there.
  VORNWarning::Printf("Unable to set Parasolid Colour attribute due to invalid rgb values");
  definition.DeleteAttrib(entity);
  return false;
}

bool Ps_VORAttribColor::GetColor(int entity, VORNRGBColor& colour) {
  const std::array components{&colour.red, &colour.green, &colour.blue};
  bool found = false;
  for (int attribute : Ps_VORAttribColor().allOn(entity)) {
    // A list shorter than three changes just the leading components: {0.5} sets red and leaves
    // green and blue as they were.
    std::vector<double> values;
    found = readField(attribute, 0, values);
    for (std::size_t i = 0; i < std::min(values.size(), components.size()); ++i) *components[i] = values[i];
  }
  return found;
}

bool Ps_UsesOldAttributes() { return Ps_OptionDoc::TranslateOldBraskGenericAttributes(); }

bool Ps_AttConvUnit::get(int entity, double& factor) {
  factor = 1;
  return Ps_AttConvUnit().read(entity, 0, factor);
}
