// What a conversion tells its host as it goes.
#pragma once

#include <ostream>

#include "vorn/export.h"
#include "vorn/identifier.h"
#include "vorn/result.h"
#include "vorn/strings.h"

#if defined(__GNUC__)
#define VORN_PRINTF __attribute__((format(printf, 1, 2)))
#else
#define VORN_PRINTF
#endif

struct VORN_EXPORT VORNConversionStageEvent {
  VORNConversionStageEvent(std::string name, int count, double weight, bool leaf)
      : name(std::move(name)), count(count), weight(weight), leaf(leaf) {}
  void SetFinished() { finished = true; }

  std::string name;
  int count;
  double weight;  // its share of the enclosing stage
  bool leaf;      // no stage is nested in it
  bool finished = false;
};
using VORCConversionStageEvent = VORNConversionStageEvent;

enum class VORNLossKind { Body, Face, Component };

// Hears every event of the process for as long as it lives.
class VORN_EXPORT VORNEventListener {
 public:
  VORNEventListener();
  virtual ~VORNEventListener();
  VORNEventListener(const VORNEventListener&) = delete;
  VORNEventListener& operator=(const VORNEventListener&) = delete;

  virtual void OnMessage(const std::string&) {}
  virtual void OnWarning(const std::string&) {}
  virtual void OnError(const std::string&) {}
  virtual void OnLoss(VORNLossKind, const std::string& /*text*/) {}
  virtual void OnStage(const VORNConversionStageEvent&) {}
  // `done` of the stage's entities are done.
  virtual void OnProgress(const std::string& /*stage*/, const std::string& /*representation*/, int /*done*/) {
  }
  // True asks the connector to mark the new entity so that it can be found again.
  virtual bool OnEntityMade(VORNResult, const VORNIdentifier& /*source*/, const VORNIdentifier& /*made*/) {
    return false;
  }
  virtual void OnEntityProcessed(const VORNIdentifier& /*source*/, const VORNIdentifiers& /*results*/) {}
  virtual void OnBodiesChecked(int /*total*/, int /*good*/, const std::string& /*connector*/) {}
  // Before the count, each body that failed the check, as a user would know it.
  virtual void OnFaultyBody(const std::string& /*name*/) {}
  virtual void OnTaskStart(const std::string& /*sourceType*/, const std::string& /*targetType*/) {}
  virtual void OnTaskEnd(VORNResult) {}
};

struct VORN_EXPORT VORCEventBus {
  static void Fire(const VORNConversionStageEvent& stage);
};

// Fires a stage's start now and its end when the scope ends.
class VORN_EXPORT VORNStage {
 public:
  VORNStage(std::string name, int count, double weight, bool leaf)
      : event_(std::move(name), count, weight, leaf) {
    VORCEventBus::Fire(event_);
  }
  ~VORNStage() {
    event_.SetFinished();
    VORCEventBus::Fire(event_);
  }
  VORNStage(const VORNStage&) = delete;
  VORNStage& operator=(const VORNStage&) = delete;

 private:
  VORNConversionStageEvent event_;
};

struct VORN_EXPORT VORNStartTranslateEntityEvent {
  static void Fire(const std::string& stage, const std::string& representation, int done);
};
using VORNStartTranslateRepairEvent = VORNStartTranslateEntityEvent;

struct VORN_EXPORT VORNEndTranslateEntityEvent {
  static bool Fire(VORNResult result, const VORNIdentifier& source, const VORNIdentifier& made);
};

struct VORN_EXPORT VORNEndProcessEntityEvent {
  static void Fire(const VORNIdentifier& source, const VORNIdentifiers& results);
};

struct VORN_EXPORT VORNConversionSummaryEvent {
  static void Fire(int total, int good, const std::string& connector,
                   const std::vector<std::string>& faulty = {});
};

struct VORN_EXPORT VORNStartTranslationTaskEvent {
  static void Fire(const std::string& sourceType, const std::string& targetType);
};

struct VORN_EXPORT VORNEndTranslationTaskEvent {
  static void Fire(VORNResult result);
};

// These take their text as it stands; only Printf reads a format.
struct VORN_EXPORT VORNMessageEvent {
  static void Fire(const std::string& text);
};

struct VORN_EXPORT VORNWarningEvent {
  static void Fire(const std::string& text);
};

// Something of the source will be missing from the result. Whoever leaves it out says so here:
// it is what keeps an incomplete model from passing as a success.
struct VORN_EXPORT VORNLossEvent {
  static void Fire(VORNLossKind kind, const std::string& text);
};

struct VORN_EXPORT VORNWarning {
  static void Printf(const char* format, ...) VORN_PRINTF;
};

struct VORN_EXPORT VORNError {
  static void Printf(const char* format, ...) VORN_PRINTF;
};

// Drops what it is given unless a stream is attached.
class VORN_EXPORT VORNStreamFormatter {
 public:
  explicit VORNStreamFormatter(std::ostream* stream = nullptr) : stream_(stream) {}
  void attach(std::ostream* stream) { stream_ = stream; }

  template <class T>
  VORNStreamFormatter& operator<<(const T& value) {
    if (stream_) *stream_ << value;
    return *this;
  }

 private:
  std::ostream* stream_;
};
