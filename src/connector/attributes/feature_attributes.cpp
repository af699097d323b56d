/*
 * Converts between the callers' values and the stored ones where the two differ in form: an
 * inverted flag, text kept as reals, and a list that is added to.
 */
#include "attributes/feature_attributes.h"

bool Ps_AttThreadPolarity::get(int group, bool& polarity) {
  int stored = 0;
  if (!Ps_AttThreadPolarity().read(group, 0, stored)) return false;
  polarity = stored == 0;
  return true;
}

bool Ps_AttThreadPolarity::set(int group, bool polarity) {
  return Ps_AttThreadPolarity().write(group, 0, !polarity);
}

bool Ps_AttThreadDescription::get(int group, VORNString& text) {
  std::vector<double> units;
  const auto isUnit = [](double unit) { return unit >= 0 && unit <= std::numeric_limits<char16_t>::max(); };
  // NaN fails both comparisons in `isUnit`, so it is refused like -1 or 70000 before the narrowing
  // to 16 bits.
  if (!Ps_AttThreadDescription().read(group, 0, units) || !std::ranges::all_of(units, isUnit)) return false;
  text = std::u16string(units.begin(), units.end());
  return true;
}

bool Ps_AttThreadDescription::set(int group, const VORNString& text) {
  const std::u16string& units = text.convertToUTF16();
  return Ps_AttThreadDescription().write(group, 0, std::vector<double>(units.begin(), units.end()));
}

bool Ps_AttPatternInstancePositions::get(int group, VORNDynamicArray<VORNMILVector>& positions) {
  std::vector<VORNMILVector> stored;
  // Taking the index from the writer keeps both sides on the same field.
  const bool found = Ps_AttPatternInstancePositions().read(group, set.field, stored);
  appendAll(positions, stored);
  return found;
}
