// Loading and saving.
#include <fstream>
#include <tuple>

#include "attributes/ps_attribtransfer.h"
#include "document/ps_documenttag.h"
#include "model/vornpscache.h"
#include "session/ps_optiondoc.h"
#include "vorn/events.h"

using Format = VORNMILFileFormatEnm;

namespace {

// One row per file extension. The format decides how a save is written, and the partition flag
// whether a load first tries to read the file as a partition.
struct Extension {
  std::string_view text;
  Format format;
  bool partition;
};

constexpr Extension extensions[] = {
    {"x_t", Format::Text, false},    {"xmt_txt", Format::Text, false},  {"p_t", Format::Text, true},
    {"xmp_txt", Format::Text, true}, {"x_b", Format::Binary, false},    {"xmt_bin", Format::Binary, false},
    {"p_b", Format::Binary, true},   {"xmp_bin", Format::Binary, true},
};

// Compares the path's extension with the text of each row and returns a pointer into the static
// table, so nobody has to free it. Null means an extension that is not in the table. The loader
// then does an ordinary read, and save() keeps the format it had already chosen.
const Extension* extensionOf(const VORNFilePath& path) {
  const auto* found = std::ranges::find(extensions, VORNFileExtension(path), &Extension::text);
  return found == std::end(extensions) ? nullptr : found;
}

// The value starts as false, so a variable that the call leaves untouched counts as off.
bool isTrue(const char* variable) {
  bool value = false;
  VORNEnvironment::GetVariable(variable, value);
  return value;
}

bool isTooNew(const VORNMILNativeSystemVersion& file) {
  VORNMILNativeSystemVersion kernel;
  return ok(VORNMILSessionGetNativeVersion(kernel)) && !isTrue("VORNEnableLatestVersion") &&
         std::tie(file.major, file.minor) > std::tie(kernel.major, kernel.minor);
}

// The kernel knows what was wrong with the file, and where.
void reportFileError() {
  std::string reason;
  ignore(VORNMILFileGetLastError(reason), Dropped::Preset);
  // The text goes in as an argument, not as the format, so a percent sign in a file name cannot be
  // taken for a conversion.
  if (!reason.empty()) VORNError::Printf("%s", reason.c_str());
}

// A part without a show attribute counts as visible; only one that has it with a value other than
// 1 is hidden. When hidden entities are to be translated, the attribute is not read at all.
bool isInView(int part) {
  int shown = 1;
  return Ps_OptionDoc::_translateHiddenEntities() || !Ps_AttribTransfer::getAttShow(part, shown) ||
         shown == 1;
}

// Maps a body type to the user option that lets it through. The three types that bound no curve or
// face share the free points option, and a type not listed, such as General, passes without asking
// an option.
bool isTypeInScope(Ps_BodyType type) {
  switch (type) {
    case Ps_BodyType::Empty:
    case Ps_BodyType::Minimum:
    case Ps_BodyType::Acorn: return Ps_OptionDoc::_exportFreePoints();
    case Ps_BodyType::Wire: return Ps_OptionDoc::_exportFreeCurves();
    case Ps_BodyType::Sheet: return Ps_OptionDoc::_translateSheetBodies();
    case Ps_BodyType::Solid: return Ps_OptionDoc::_translateSolidBodies();
    default: return true;
  }
}

// SetFileHandle uses this to force the binary extension and SaveAdditionalData to decide whether
// the import result is written beside the file, so both apply in the same processes.
bool isExchangeSubProcess() {
  return VORNHaloSystem::IsMPSubProcess() &&
         VORNHaloSystem::GetSystemType() == VORNHaloSystem::SystemType::Exchange;
}

}  // namespace

// ---- loading

VORNResult Ps_DocumentTag::DoLoadHeader() {
  // The classic locale holds while the file is read and the header filled. No step below returns
  // early, so RefreshLocale is reached after a failed load too.
  VORNHaloSystem::UseClassicLocale();
  VORNResult result = LoadPartsFromFile();
  // Entities are gathered here already, because UpdateFileHeaderInfo derives the document type
  // from the bodies and assemblies found.
  if (result.IsCompleteSuccess()) result = PopulateEntities();
  UpdateFileHeaderInfo();
  VORNHaloSystem::RefreshLocale();
  return result;
}

// Does not read the file again: it works from the partTags_ that the header load filled. Clearing
// comes first, as otherwise each part would be entered a second time.
VORNResult Ps_DocumentTag::DoLoad() {
  ClearAssembliesAndBodies();
  return PopulateEntities();
}

VORNResult Ps_DocumentTag::LoadPartsFromFile() {
  const VORNFilePath& path = GetFileHandle();
  if (path.empty()) return VORNResult::NotFound;
  // Opening a stream tells an unreadable file from one whose content the kernel rejects; the
  // temporary closes it again at once.
  if (!std::ifstream(path, std::ios::binary)) return VORNResult::CannotOpen;

  VORNMILNativeSystemVersion version;
  const Extension* extension = extensionOf(path);
  // Starts as a failure so that the ordinary read below runs both for files that are not
  // partitions and for partitions that could not be read. "a.x_t" goes straight to the ordinary
  // read, while "a.p_b" gets there only after the partition read has failed in all four formats.
  VORNResult result = VORNResult::NotFound;
  if (extension && extension->partition) result = ReadFile(true, version);
  if (result.IsFailure()) result = ReadFile(false, version);
  SetVersionString(std::to_string(version.major) + ' ' + std::to_string(version.minor) + ' ' +
                   std::to_string(version.build));
  // Tested before the read result, so a file from a later kernel is reported as too new and not
  // with the general file error.
  if (isTooNew(version)) return VORNResult::FileTooNew;
  if (result.IsFailure()) reportFileError();
  return result;
}

VORNResult Ps_DocumentTag::ReadFile(bool isPartition, VORNMILNativeSystemVersion& version) {
  const VORNFilePath& path = GetFileHandle();
  // The formats are tried in this order whatever the extension says, and the first that reads
  // wins. A text file misnamed as binary therefore still loads.
  for (Format format : {Format::Text, Format::MachineBinary, Format::Binary, Format::Application}) {
    VORNMILTags parts;
    // Set before the attempt, so after a success the document keeps the format that worked as its
    // save type.
    SetDocumentSaveType(format);
    // Asked even of a file that cannot be read: it may be too new.
    const bool oddHeader =
        !isPartition && VORNMILPartReceiveVersion(path, format, version) == VORNMILResult::OddHeader;
    if (!ok((isPartition ? VORNMILReadPartition : VORNMILRead)(path, {format}, parts))) continue;
    if (oddHeader) VORNWarning::Printf("Input file header not as expected");
    // The partition of the parts just read becomes the current one, so that what is created later,
    // such as a dummy body, lands beside them. The emptiness test guards parts.front().
    if (isPartition && !parts.empty())
      ignore(VORNMILPartitionSetCurrent(askOr(VORNMILEntityAskPartition, parts.front())), Dropped::Known);
    appendAll(partTags_, parts);
    return {};
  }
  return VORNResult::NotFound;
}

VORNResult Ps_DocumentTag::PopulateEntities() {
  // Results of AddBodies are not looked at: a part left out by an option or its type does not stop
  // the others. The outcome is judged at the end from what was gathered.
  for (int part : partTags_) {
    if (!isInView(part)) continue;
    const Ps_Class partClass = ask(VORNMILEntityGetClass, part);
    if (partClass == Ps_Class::Body) AddBodies(part);
    if (partClass == Ps_Class::Assembly && Ps_OptionDoc::_translateAssemblies())
      addAssemblyInScope(Ps_AssemblyTag(part));
  }
  // The dummy body counts too, so a file that holds nothing but file level data is a success and
  // not NothingToDo.
  return bodies_.empty() && assemblies_.empty() && !dummyBody_ ? VORNResult::NothingToDo
                                                               : VORNResult::Success;
}

// An assembly that only stands for a component definition is unwrapped.
void Ps_DocumentTag::addAssemblyInScope(Ps_AssemblyTag assembly) {
  // No kind means an ordinary assembly, which is kept as it is, or dissolved into its bodies if it
  // is merely a node around a free part.
  const std::optional<Ps_ComponentKind> kind = assembly.getComponentKind();
  if (!kind) {
    assembly.IsFreePartAssemblyNode() ? appendAssemblyAsBodies(assembly) : appendAssembly(assembly);
    return;
  }
  if (kind != Ps_ComponentKind::Part && kind != Ps_ComponentKind::Assembly) {
    VORNLossEvent::Fire(VORNLossKind::Component,
                        "A member of a multi-body part stands alone, and is left out.");
    return;
  }
  // A part definition is flattened first, so bodies at any depth come out directly. An assembly
  // definition is used as it stands, and its direct sub-assemblies stay assemblies.
  const int holder =
      kind == Ps_ComponentKind::Part ? ask(VORNMILFlattenAssembly, assembly) : assembly.getDef();
  for (int part : ask(VORNMILAssemblyGetParts, holder)) {
    // PopulateEntities tested only the wrapper, so each member needs its own visibility test.
    if (!isInView(part)) continue;
    if (classOf(part) == Ps_Class::Body)
      AddBodies(part);
    else
      appendAssembly(Ps_AssemblyTag(part));
  }
}

VORNResult Ps_DocumentTag::AddBodies(int body) {
  const Ps_BodyType type = Ps_BodyTag(body).getBodyType();
  // The cheap type test comes first, so the file level data is looked for only on bodies that
  // could carry it.
  if ((type == Ps_BodyType::Empty || type == Ps_BodyType::Minimum) &&
      Ps_BodyTag(body).isFileLevelDataBody()) {
    // Must be set before the groups are filled, since they are read from dummyBody_. With dummy
    // bodies not translated the method ends here in Failure, which only means that nothing was
    // added to bodies_.
    dummyBody_ = body;
    FillGroupsFromFileLevelDataBody();
    if (!Ps_OptionDoc::_translateDummyBodies()) return VORNResult::Failure;
  }
  return VORNResult::Of(isTypeInScope(type) && appendSolid(Ps_BodyTag(body)));
}

VORNResult Ps_DocumentTag::UpdateFileHeaderInfo() {
  constexpr const char* documentTypes[2][2] = {{"Undetermined", "Part"}, {"Assembly", "Part+Assembly"}};
  auto& header = GetFileHeader().values;
  // The error_code overload does not throw: for a file that is not there, the date is just left
  // out of the header.
  std::error_code unknown;
  const auto modified = std::filesystem::last_write_time(GetFileHandle(), unknown);
  if (!unknown) header[VORNFileHeader::MODIFICATION_DATE] = VORNString(VORNDate::FormatDate(modified));
  header[VORNFileHeader::FILE_NAME] = VORNString(GetFileHandle().filename().string());
  header[VORNFileHeader::VERSION] = GetVersionString();
  // Two booleans index the table, assemblies first. Assemblies without bodies give [1][0],
  // "Assembly"; bodies alone give [0][1], "Part".
  header["Document Type"] = documentTypes[!assemblies_.empty()][!bodies_.empty()];
  return VORNDocument::SetUnit(VORNUnit::Metre);
}

void Ps_DocumentTag::FillCache() const {
  for (Ps_BodyTag body : GetAllBodies()) VORNPSCache::FillCache(body);
}

// ---- saving

VORNResult Ps_DocumentTag::SetFileHandle(const VORNFileHandle& file) {
  VORNFilePath path = file;
  // The replacement comes before the next test, so a sub-process whose path was "part.x_t" also
  // gets the binary save mode when the system is activated.
  if (isExchangeSubProcess() && VORNFileExtension(path) != "x_b") path.replace_extension("x_b");
  if (VORNHaloSystem::IsActivated() && VORNFileExtension(path) == "x_b")
    Ps_OptionDoc::SaveMode.add(VORNOptionName::XNorva_SaveMode, static_cast<int>(Format::Binary));
  return VORNDocument::SetFileHandle(path);
}

VORNResult Ps_DocumentTag::DoSave() {
  // With this option set by the user, an empty document counts as saved without a file being
  // written. Otherwise save() would put a dummy body into it.
  if (IsUserOptionSet(VORNOptionName::QualificationName) && bodies_.empty() && assemblies_.empty()) return {};
  const VORNResult saved = save();
  return saved.IsCompleteSuccess() ? SaveAdditionalData() : saved;
}

VORNResult Ps_DocumentTag::save() {
  // An empty document gets a dummy body, which also holds the layer and other groups.
  if (bodies_.empty() && assemblies_.empty()) CreateDummyBodyForFileLevelData();
  VORNFilePath path = GetFileHandle();
  if (path.empty()) return VORNResult::Failure;

  VORNMILFileSaveOpt options{.version = Ps_OptionDoc::SaveVersion()};
  const auto mode = static_cast<Format>(Ps_OptionDoc::SaveMode());
  // The range test relies on the order of the enumerators, with Text lowest and Application
  // highest; a mode outside it leaves the default of the options. A known extension then overrides
  // the mode, so a Text mode with "part.x_b" still writes Binary.
  if (mode >= Format::Text && mode <= Format::Application) options.format = mode;
  if (const Extension* extension = extensionOf(path)) options.format = extension->format;
  // replace_extension changes path in place, so the kernel writes to the new name, and the
  // document's handle is updated to match. SaveAdditionalData later takes its folder and stem from
  // that handle.
  if (!path.has_extension())
    VORNDocument::SetFileHandle(path.replace_extension(options.format == Format::Text ? "x_t" : "x_b"));

  const VORNMILResult result = VORNMILSave(bodiesAndAssemblies(), path, options);
  if (result == VORNMILResult::BadVersion)
    VORNError::Printf("Save to PS version %d failed.", options.version);
  else if (!ok(result))
    reportFileError();
  return VORNResult::Of(ok(result));
}

VORNResult Ps_DocumentTag::SaveAdditionalData() {
  // Success, not failure: outside an exchange sub-process, or without an import result, there is
  // nothing to add.
  if (!isExchangeSubProcess() || !importResult_) return {};
  VORNQelXmlDocWriter writer;
  VORNResult result = writer.Generate(*importResult_);
  // Both steps count: a good save does not hide a failure to generate the XML.
  return result &= writer.Save(GetFileHandle().parent_path(), GetFileHandle().stem());
}

void Ps_DocumentTag::CreateDummyBodyForFileLevelData() {
  // CreateGroupUnderFileLevelDataBody calls this before each new group, so an existing body must
  // be kept; a second one would part the new groups from the old.
  if (dummyBody_) return;
  CreateDummyEmptyBody();
  Ps_AttFileLevelDataDummyBody::set(dummyBody_);
  SetDummyBodyForFileLevelData(dummyBody_);
}

void Ps_DocumentTag::CreateDummyEmptyBody() {
  if (dummyBody_) return;
  if (isTrue("VORNPsUseDummyPointBody")) return CreateDummyPointBody();
  VORNMILCreatedTplgy created;
  // The smallest topology: entry 0 is the body, entry 1 a region, and the pair {0, 1} makes the
  // region a child of the body. On failure dummyBody_ stays as it was.
  if (ok(VORNMILBodyCreateTopology2({{Ps_Class::Body, Ps_Class::Region}, {{0, 1}}}, {}, created)))
    dummyBody_ = created.body;
}

void Ps_DocumentTag::CreateDummyPointBody() {
  if (!dummyBody_) dummyBody_ = askOr(VORNMILCreatePointMinimumBody, askOr(VORNMILCreatePoint, {}));
}
