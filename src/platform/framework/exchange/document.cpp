/*
 * Keeps a document's option, file, unit and context settings for the converter and the
 * representations to use.
 */
#include "vorn/document.h"

VORNResult VORNDocument::SetInternalOption(const VORNString& name, const VORNValue& value) {
  options_.AddOption(name.utf8(), value);
  return {};
}

VORNResult VORNDocument::SetFileHandle(const VORNFileHandle& file) {
  file_ = file;
  return {};
}

VORNResult VORNDocument::SetUnit(VORNUnit unit) {
  unit_ = unit;
  return {};
}

VORNResult VORNDocument::GetUnit(VORNUnit& unit) const {
  // None stands for "not set": the call then fails and leaves the caller's default as it was.
  if (unit_ != VORNUnit::None) unit = unit_;
  return VORNResult::Of(unit_ != VORNUnit::None);
}

VORNResult VORNDocument::SetTranslationContext(VORNConverter* context) {
  context_ = context;
  return {};
}
