// All that vorn says on standard error.
#pragma once

#include <array>
#include <chrono>

#include "commands.h"
#include "vorn/containers.h"
#include "vorn/events.h"

namespace host {

// Text from a file, on one line and without the characters that would steer a terminal.
std::string printable(const std::string& text);

// Says so in one line.
Exit fail(const VORNFilePath& file, const std::string& reason);

// Shows the outermost stage that has several steps, when standard error is a terminal.
class ProgressBar {
 public:
  explicit ProgressBar(bool wanted);
  void onStage(const VORNConversionStageEvent& stage);
  void onProgress(const std::string& stage, int done);
  void clear();

 private:
  struct Stage {
    std::string name;
    int count, done = 0;
  };
  void draw();

  bool enabled_, shown_ = false;
  std::vector<Stage> stages_;
  std::chrono::steady_clock::time_point lastDrawn_;
};

// Hears a run's events. What it keeps is told at the end, so that a failure stays one line.
class Console : public VORNEventListener {
 public:
  explicit Console(bool quiet) : quiet_(quiet), progress_(!quiet) {}
  ~Console() override { progress_.clear(); }

  void OnWarning(const std::string& text) override { ++warnings_[printable(text)]; }
  void OnError(const std::string& text) override { errors_.push_back(printable(text)); }
  void OnLoss(VORNLossKind kind, const std::string& text) override;
  void OnBodiesChecked(int total, int good, const std::string& connector) override;
  void OnFaultyBody(const std::string& name) override { faultyNames_.push_back(printable(name)); }
  void OnStage(const VORNConversionStageEvent& stage) override { progress_.onStage(stage); }
  void OnProgress(const std::string& stage, const std::string&, int done) override {
    progress_.onProgress(stage, done);
  }

  // The last error, or else the result's own words.
  Exit failure(const VORNFilePath& file, VORNResult result);
  // Each once, with how often it came.
  void printWarnings();
  // Such as "2 bodies, 1 face"; empty when nothing is missing.
  std::string losses() const;
  int checkedBodies() const { return checked_; }
  int faultyBodies() const { return faulty_; }
  // Such as "\"Bracket\", body 3 and 2 more".
  std::string faultyNames() const;

 private:
  bool quiet_;
  ProgressBar progress_;
  VORNHashMap<std::string, int> warnings_, lossTexts_;
  std::vector<std::string> errors_;
  std::array<int, 3> lost_{};  // by kind
  int checked_ = 0, faulty_ = 0;
  std::vector<std::string> faultyNames_;
};

std::string counted(long long count, const std::string& one, const std::string& several);

}  // namespace host
