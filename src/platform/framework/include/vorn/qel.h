// What a sub-process of a multi-process host hands back. Only used while VORNHaloSystem is active.
#pragma once

#include "vorn/document.h"
#include "vorn/export.h"

struct VORN_EXPORT VORNQelMfgObjectData {
  VORNString id;

  const VORNString& GetID() const { return id; }
};

class VORN_EXPORT VORNQelPartImportResult {
 public:
  void InitializeMappingDataFromRepLinker(const VORNRepLinker& linker) { mapping_ = linker; }
  // Records the persistent identifiers of the entities that the mapping names; fails where one has none.
  VORNResult InitializeTopologicalEntityData(VORNDocument& document);

  const std::vector<VORNPersistentID>& GetEntityData() const { return entities_; }

 private:
  VORNRepLinker mapping_;
  std::vector<VORNPersistentID> entities_;
};

struct VORNQelOutputPart {
  std::optional<std::vector<int>> brepData;  // kernel tags
  VORNOptions miscData;
};

class VORN_EXPORT VORNQelXmlDocWriter {
 public:
  VORNResult Generate(const VORNQelPartImportResult& result);
  // Writes `name`.xml into the folder.
  VORNResult Save(const VORNFilePath& folder, const VORNFilePath& name) const;

 private:
  std::string text_;
};
