// A view of a document through which one kind of content is exported or imported.
#pragma once

#include <new>

#include "vorn/document.h"
#include "vorn/export.h"
#include "vorn/math.h"

class VORNAttributeExporter;

class VORN_EXPORT VORNRepresentation {
 public:
  explicit VORNRepresentation(VORNDocument* document) : document_(document) {}
  virtual ~VORNRepresentation() = default;
  VORNRepresentation(const VORNRepresentation&) = delete;
  VORNRepresentation& operator=(const VORNRepresentation&) = delete;

  // Loads the library and calls its factory, which is
  // `extern "C" int factory(VORNDocument*, VORNRepresentation**)`. `out` is null after a failure.
  template <class Representation>
  static VORNResult LoadRepresentation(const std::string& library, const std::string& factory,
                                       VORNDocument* document, std::shared_ptr<Representation>& out) {
    out = std::dynamic_pointer_cast<Representation>(load(library, factory, document));
    return VORNResult::Of(out != nullptr, VORNResult::NotFound);
  }

  virtual VORNRepType GetType() const = 0;
  virtual bool IsExporter() const = 0;
  VORNDocument* GetDocument() const { return document_; }
  VORNConverter* GetTranslationContext() const {
    return document_ ? document_->GetTranslationContext() : nullptr;
  }
  // What the source's lengths are multiplied by. A failure, with 1, when there is no context.
  VORNResult GetTranslationScale(double& scale) const;

  // Sets the option that the document's connector registered under the name; any other is only kept here.
  VORNResult SetOption(std::string_view name, const VORNValue& value);
  // Both are unset for an option that was not given.
  VORNValue GetOption(std::string_view name) const { return options_.GetValue(name); }
  VORNValue GetUserOption(std::string_view name) const {
    return document_ ? document_->GetUserOption(name) : VORNValue();
  }

  virtual VORNResult ProcessUserOptions() { return {}; }
  virtual VORNResult DoPreProcess() { return {}; }
  virtual VORNResult DoPostProcess() { return {}; }

 private:
  static std::shared_ptr<VORNRepresentation> load(const std::string& library, const std::string& factory,
                                                  VORNDocument* document);
  VORNDocument* document_;
  VORNOptions options_;
};

// The body of a factory function, whose caller takes the object over.
template <class Representation, class Document>
int VORNCreateRepresentation(VORNDocument* document, VORNRepresentation** out) {
  *out = new (std::nothrow) Representation(dynamic_cast<Document*>(document));
  return VORNResult::Of(*out != nullptr).GetCode();
}

class VORN_EXPORT VORNExportRepresentation : public VORNRepresentation {
 public:
  using VORNRepresentation::VORNRepresentation;
  bool IsExporter() const final { return true; }

  // The options that an importer of this content should use.
  virtual VORNResult GetRequiredOptions(VORNOptions&) { return {}; }
  virtual VORNResult GetAttributeExporter(VORNAttributeExporter*&) { return VORNResult::Failure; }
  virtual VORNResult GetPID(const VORNIdentifier&, VORNString&) { return VORNResult::Failure; }

  // Null when there is none.
  VORNAttributeExporter* attributes() {
    VORNAttributeExporter* exporter = nullptr;
    GetAttributeExporter(exporter);
    return exporter;
  }

 protected:
  // What a query that is not overridden answers.
  static constexpr VORNResult failed = VORNResult::Failure;
  static VORNResult none(int& count) {
    count = 0;
    return {};
  }
};

class VORN_EXPORT VORNDefaultImporterSummary {
 public:
  // Counts of one name add up.
  void AddItem(const std::string& name, int count) { items_[name] += count; }
  const VORNHashMap<std::string, int>& GetItems() const { return items_; }

 private:
  VORNHashMap<std::string, int> items_;
};

class VORN_EXPORT VORNImportRepresentation : public VORNRepresentation {
 public:
  using VORNRepresentation::VORNRepresentation;
  bool IsExporter() const final { return false; }

  // Sets each of them that the user has not.
  virtual VORNResult SetRequiredOptions(const VORNOptions& options);
  virtual VORNResult SetExporterOptions(VORNExportRepresentation*) { return {}; }
  virtual VORNResult DoImport(VORNExportRepresentation* exporter) = 0;
  // From the document's linker.
  virtual VORNResult GetEntitiesCreatedFrom(const VORNIdentifier& source, VORNIdentifiers& made);
  VORNDefaultImporterSummary& GetSummary() { return summary_; }

 private:
  VORNDefaultImporterSummary summary_;
};

// Library "VORNDefaultHeaderExporter".
class VORN_EXPORT VORNDefaultHeaderExporter : public VORNExportRepresentation {
 public:
  using VORNExportRepresentation::VORNExportRepresentation;
  VORNRepType GetType() const override { return VORNRepType::Header; }
  const VORNFileHeader& GetHeader() const { return GetDocument()->GetFileHeader(); }
};

// The two documents of an import, and the scale between their units.
class VORN_EXPORT Gk_ImportContext {
 public:
  Gk_ImportContext(VORNDocument* target, VORNDocument* source);
  VORNDocument* getTarget() const { return target_; }
  VORNDocument* getSource() const { return source_; }
  const VORNMorph3D& getMorph() const { return morph_; }

 private:
  VORNDocument *target_, *source_;
  VORNMorph3D morph_;
};

// The list that a count and an index query give, as `count(int&)` and `at(int, VORNIdentifier&)`; none when
// the count fails.
template <class Counted, class Indexed>
VORNIdentifiers VORNListOf(Counted count, Indexed at) {
  int size = 0;
  VORNIdentifiers list(count(size).IsSuccess() ? std::max(size, 0) : 0);
  for (int i = 0; i < std::ssize(list); ++i) at(i, list[i]);
  return list;
}

// The members of `owner` that a pair of count and index queries gives; none when the count fails.
template <class Exporter, class Counted, class Indexed>
VORNIdentifiers VORNListOf(Exporter& exporter, Counted count, Indexed at, const VORNIdentifier& owner) {
  return VORNListOf([&](int& size) { return (exporter.*count)(owner, size); },
                    [&](int i, VORNIdentifier& member) { (exporter.*at)(owner, i, member); });
}
