/*
 * Collects the persistent identifiers of the entities made by a part import and writes them out as
 * a small XML file.
 */
#include "vorn/qel.h"

#include <fstream>

VORNResult VORNQelPartImportResult::InitializeTopologicalEntityData(VORNDocument& document) {
  // Filled aside and moved over at the end, so a failure halfway leaves the earlier entities
  // untouched.
  std::vector<VORNPersistentID> entities;
  for (const auto& [source, made] : mapping_.links)
    if (!document.DoGetPersistentID(made, entities.emplace_back())) return VORNResult::Failure;
  entities_ = std::move(entities);
  return {};
}

VORNResult VORNQelXmlDocWriter::Generate(const VORNQelPartImportResult& result) {
  text_ = "<?xml version=\"1.0\"?>\n<PartImportResult>\n";
  // Only Parasolid identifiers are written; other kinds are skipped.
  for (const VORNPersistentID& entity : result.GetEntityData())
    if (const auto* id = std::get_if<VORNPersistentIDParasolid>(&entity))
      text_ += "  <Entity body=\"" + std::to_string(id->bodyIndex) + "\" class=\"" +
               std::to_string(id->entityClass) + "\" identifier=\"" + std::to_string(id->identifier) +
               "\"/>\n";
  text_ += "</PartImportResult>\n";
  return {};
}

VORNResult VORNQelXmlDocWriter::Save(const VORNFilePath& folder, const VORNFilePath& name) const {
  // The ending is added and does not replace one: "part.v1" becomes "part.v1.xml".
  std::ofstream file((folder / name) += ".xml");
  // Flushed here so that a write error still shows in the result.
  return VORNResult::Of(static_cast<bool>(file << text_ << std::flush), VORNResult::CannotOpen);
}
