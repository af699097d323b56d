// One file being read or written, as a connector shows it to the converter.
#pragma once

#include "vorn/containers.h"
#include "vorn/export.h"
#include "vorn/identifier.h"
#include "vorn/options.h"
#include "vorn/system.h"

class VORNConverter;
class VORNExportRepresentation;
class VORNImportRepresentation;
using VORNExporterHandle = std::shared_ptr<VORNExportRepresentation>;
using VORNImporterHandle = std::shared_ptr<VORNImportRepresentation>;

// In the order in which a conversion runs them.
enum class VORNRepType {
  Assembly,
  BRep,
  ProceduralBody,
  DocumentFeature,
  PMI,
  Manufacturing,
  Visualization,
  Header
};
using VORNRepTypes = std::vector<VORNRepType>;

struct VORN_EXPORT VORNFileHeader {
  static constexpr char MODIFICATION_DATE[] = "Modification Date", FILE_NAME[] = "File Name",
                        VERSION[] = "Version";

  VORNHashMap<std::string, VORNValue> values;
};

struct VORNPersistentIDManufacturingFeature {
  VORNString id;
};
struct VORNPersistentIDParasolid {
  int bodyIndex = 0, entityClass = 0, identifier = 0;
};
struct VORNPersistentIDSource {
  VORNString sourceName, text;
};
using VORNPersistentID = std::variant<std::monostate, VORNPersistentIDManufacturingFeature,
                                      VORNPersistentIDParasolid, VORNPersistentIDSource>;

// Which entity of the result was made from which of the source.
struct VORNRepLinker {
  std::vector<std::pair<VORNIdentifier, VORNIdentifier>> links;
};

class VORN_EXPORT VORNDocument : public std::enable_shared_from_this<VORNDocument> {
 public:
  // `library` is the connector's, by which further documents of its kind are made; `xType` is its id.
  VORNDocument(bool isReader, bool isWriter, std::string library, std::string xType)
      : isReader_(isReader), isWriter_(isWriter), library_(std::move(library)), xType_(std::move(xType)) {}
  virtual ~VORNDocument() = default;
  VORNDocument(const VORNDocument&) = delete;
  VORNDocument& operator=(const VORNDocument&) = delete;

  bool IsReader() const { return isReader_; }
  bool IsWriter() const { return isWriter_; }
  const std::string& GetLibrary() const { return library_; }
  const std::string& GetXType() const { return xType_; }
  // Presents the document as another connector's.
  void SetXType(std::string xType) { xType_ = std::move(xType); }
  virtual VORNResult GetType(VORNString& type) const = 0;
  virtual VORNResult GetCADSystemKernelAndToolkitInfo(VORNString&) const { return VORNResult::NotSupported; }
  virtual bool IsThreadSafe() const { return false; }

  // ---- the steps of a conversion
  virtual VORNResult ProcessUserOptions() { return {}; }
  virtual VORNResult DoLoadHeader() { return VORNResult::NotSupported; }
  virtual VORNResult DoLoad() { return VORNResult::NotSupported; }
  virtual VORNResult DoPreProcess() { return {}; }
  VORNResult PreProcess() { return DoPreProcess(); }
  virtual VORNResult DoPostProcess() { return {}; }
  virtual VORNResult DoSave() { return VORNResult::NotSupported; }

  // ---- representations
  virtual VORNResult GetSupportedExportRepTypes(VORNRepTypes&) { return VORNResult::RepNotSupported; }
  virtual VORNResult GetPreferredExportRepTypes(VORNRepTypes& types) {
    return GetSupportedExportRepTypes(types);
  }
  virtual VORNResult GetSupportedImportRepTypes(const VORNRepTypes& /*requested*/,
                                                VORNRepTypes& /*supported*/) {
    return VORNResult::RepNotSupported;
  }
  virtual VORNResult GetVornelExportRep(VORNRepType, VORNExporterHandle&) {
    return VORNResult::RepNotSupported;
  }
  virtual VORNResult GetVornelImportRep(VORNRepType, VORNImporterHandle&) {
    return VORNResult::RepNotSupported;
  }
  // Whether its assembly representation holds the free bodies too, so that they need no other.
  virtual bool ExportsFreePartsInAssembly() const { return false; }

  // ---- options
  VORNOptions& GetUserOptions() { return userOptions_; }
  // Unset when the user gave none.
  VORNValue GetUserOption(std::string_view name) const { return userOptions_.GetValue(name); }
  bool IsUserOptionSet(std::string_view name) const { return userOptions_.contains(name); }
  // The document's own, which the other side of a conversion may read.
  VORNOptions& GetOptions() { return options_; }
  virtual VORNResult SetInputDocumentOptions(VORNDocument* /*input*/) { return {}; }
  virtual VORNResult SetInternalOption(const VORNString& name, const VORNValue& value);
  virtual VORNResult GetRequiredOptions(VORNOptions&) { return {}; }
  virtual VORNResult SetExporterOptions(VORNExportRepresentation*) { return {}; }

  // ---- file, unit and context
  virtual VORNResult SetFileHandle(const VORNFileHandle& file);
  const VORNFileHandle& GetFileHandle() const { return file_; }
  VORNFileHeader& GetFileHeader() { return header_; }
  virtual VORNResult UpdateFileHeaderInfo() { return {}; }
  virtual VORNResult SetUnit(VORNUnit unit);
  // A failure while there is none.
  VORNResult GetUnit(VORNUnit& unit) const;
  virtual VORNResult GetDefaultUnit(VORNUnit&) const { return VORNResult::Failure; }
  void set_receiving_system_unit(VORNUnit unit) { receivingUnit_ = unit; }
  VORNUnit get_receiving_system_unit() const { return receivingUnit_; }
  virtual VORNResult SetTranslationContext(VORNConverter* context);
  VORNConverter* GetTranslationContext() const { return context_; }

  // ---- exchange with a host that shares the kernel
  virtual VORNResult GetNativeDocument(void*& /*native*/, VORNString& /*type*/) {
    return VORNResult::NotSupported;
  }
  virtual VORNResult SetNativeDocument(void* /*native*/, const VORNString& /*type*/) {
    return VORNResult::NotSupported;
  }
  // A captive document deletes its entities when it ends.
  bool GetNativeDocumentCaptive() const { return captive_; }
  void SetNativeDocumentCaptive(bool captive) { captive_ = captive; }
  virtual bool DoGetPersistentID(const VORNIdentifier&, VORNPersistentID&) { return false; }
  void SetMiscData(VORNOptions data) { miscData_ = std::move(data); }
  const VORNOptions& GetMiscData() const { return miscData_; }
  // Null unless the host asked for links.
  VORNRepLinker* GetRepLinker() const { return linker_.get(); }
  void InitializeRepLinker() { linker_ = std::make_unique<VORNRepLinker>(); }

 private:
  bool isReader_, isWriter_, captive_ = true;
  std::string library_, xType_;
  VORNOptions userOptions_, options_, miscData_;
  VORNFileHandle file_;
  VORNFileHeader header_;
  VORNUnit unit_ = VORNUnit::None, receivingUnit_ = VORNUnit::None;
  VORNConverter* context_ = nullptr;
  std::unique_ptr<VORNRepLinker> linker_;
};
using VORNDocumentHandle = std::shared_ptr<VORNDocument>;

struct VORN_EXPORT VORNDocumentUtils {
  // Empty for no document.
  static std::string GetXType(const VORNDocument* document) { return document ? document->GetXType() : ""; }
};
