// Loads connectors by name and drives a conversion between two of their documents.
#pragma once

#include "vorn/export.h"
#include "vorn/representation.h"

// A connector library that is loaded and started. It exports NAMELoader, NAMEUnloader,
// NAMECreateReaderDocument and NAMECreateWriterDocument. Its documents must end before it does.
class VORN_EXPORT VORNConnector {
 public:
  // Throws Gk_Exception when the library cannot be loaded.
  explicit VORNConnector(std::string library);
  ~VORNConnector();
  VORNConnector(const VORNConnector&) = delete;
  VORNConnector& operator=(const VORNConnector&) = delete;

  VORNDocumentHandle CreateReaderDocument() const { return CreateDocument(library_, true); }
  VORNDocumentHandle CreateWriterDocument() const { return CreateDocument(library_, false); }
  // Of a connector that is running; null when none can be made.
  static VORNDocumentHandle CreateDocument(const std::string& library, bool reader);

 private:
  std::string library_;
};

// The context of one conversion, which its documents and representations refer to.
class VORN_EXPORT VORNConverter {
 public:
  // `outer` is the conversion of the assembly that this one's part belongs to.
  explicit VORNConverter(VORNOptions userOptions = {}, VORNConverter* outer = nullptr)
      : options_(std::move(userOptions)), outer_(outer) {}

  const VORNOptions& GetOptions() const { return options_; }
  VORNValue GetOption(std::string_view name) const { return options_.GetValue(name); }
  void AddOptions(const VORNOptions& options);
  // The types asked for; empty asks for all.
  const VORNRepTypes& GetRepresentations() const { return types_; }
  void SetRepresentations(VORNRepTypes types) { types_ = std::move(types); }
  VORNConverter* GetAssemblyContext() const { return outer_; }
  VORNDocument* GetInputDocument() const { return input_; }
  void SetInputDocument(VORNDocument* input) { input_ = input; }
  // What the source's lengths are multiplied by.
  double GetScale() const { return scale_; }
  // Of all importers, those of nested conversions too.
  const VORNDefaultImporterSummary& GetSummary() const { return summary_; }

  // Gives a document the user's options and this context.
  void Adopt(VORNDocument& document);
  // Reads the file of an adopted reader.
  VORNResult Load(VORNDocument& reader);
  // Carries the content of a loaded reader into an adopted writer, short of saving it.
  VORNResult Convert(VORNDocument& reader, VORNDocument& writer, VORNUnit unit = VORNUnit::Metre);
  // An empty writer of the connector, in metres, that belongs to no context and is not captive.
  static VORNDocumentHandle CreateDetachedDocument(const std::string& library);

 private:
  VORNResult transfer(VORNDocument& reader, VORNDocument& writer, VORNRepType type);

  VORNOptions options_;
  VORNConverter* outer_;
  VORNRepTypes types_;
  VORNDocument* input_ = nullptr;
  double scale_ = 1;
  VORNDefaultImporterSummary summary_;
};

struct VORNConversion {
  struct End {
    std::string library;
    VORNFilePath file;
  };
  End source, target;
  VORNOptions options;
  bool rebuild = false;  // presents the source under a foreign connector id
};

struct VORNConversionOutcome {
  enum class Step { Reading, Converting, Writing, Written };

  VORNResult result;
  Step step = Step::Reading;  // how far it came
  VORNDefaultImporterSummary summary;
};

// A whole conversion from file to file. Never throws: the reasons for a failure go out as errors.
VORN_EXPORT VORNConversionOutcome VORNConvertFile(const VORNConversion& conversion);
