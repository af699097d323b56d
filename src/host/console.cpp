#include "console.h"

#include <iostream>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace host {
namespace {

void printEach(const VORNHashMap<std::string, int>& texts) {
  for (const auto& [text, count] : texts)
    std::cerr << "warning: " << text << (count > 1 ? " (" + std::to_string(count) + " times)" : "") << '\n';
}

// At most `limit` bytes, cut where a character begins.
std::string shortened(std::string text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t cut = limit;
  constexpr unsigned char leadBits = 0xc0, continuation = 0x80;  // of UTF-8
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & leadBits) == continuation) --cut;
  return text.substr(0, cut) + "...";
}

}  // namespace

std::string printable(const std::string& text) {
  std::u16string units = VORNString(text).convertToUTF16();
  std::ranges::replace_if(
      units, [](char16_t c) { return c < 0x20 || (c >= 0x7f && c < 0xa0); }, u' ');
  units.erase(units.find_last_not_of(u' ') + 1);
  units.erase(0, units.find_first_not_of(u' '));
  return VORNString(units).utf8();
}

std::string counted(long long count, const std::string& one, const std::string& several) {
  return std::to_string(count) + " " + (count == 1 ? one : several);
}

Exit fail(const VORNFilePath& file, const std::string& reason) {
  std::cerr << "vorn: " << printable(file.string()) << ": " << printable(reason) << '\n';
  return Exit::Failed;
}

ProgressBar::ProgressBar(bool wanted) : enabled_(wanted && isatty(fileno(stderr))) {}

void ProgressBar::onStage(const VORNConversionStageEvent& stage) {
  if (!enabled_) return;
  if (!stage.finished) {
    stages_.push_back({stage.name, stage.count});
    return draw();
  }
  // A stage that was given up never finishes; it ends with the one around it.
  const auto open = std::ranges::find(stages_.rbegin(), stages_.rend(), stage.name, &Stage::name);
  if (open != stages_.rend()) stages_.erase(std::prev(open.base()), stages_.end());
}

void ProgressBar::onProgress(const std::string& stage, int done) {
  const auto open = std::ranges::find(stages_.rbegin(), stages_.rend(), stage, &Stage::name);
  if (open == stages_.rend()) return;
  open->done = done;
  draw();
}

void ProgressBar::draw() {
  constexpr int width = 30;
  constexpr std::chrono::milliseconds pause(100);
  const auto now = std::chrono::steady_clock::now();
  const auto stage = std::ranges::find_if(stages_, [](const Stage& s) { return s.count > 1; });
  if (stage == stages_.end() || now - lastDrawn_ < pause) return;
  lastDrawn_ = now;
  shown_ = true;
  const int filled = static_cast<int>(width * std::clamp(1.0 * stage->done / stage->count, 0.0, 1.0));
  std::cerr << "\r[" << std::string(filled, '#') << std::string(width - filled, ' ') << "] " << stage->name
            << ' ' << stage->done << '/' << stage->count << "\x1b[K";
}

void ProgressBar::clear() {
  if (shown_) std::cerr << "\r\x1b[K";
  shown_ = false;
}

void Console::OnLoss(VORNLossKind kind, const std::string& text) {
  ++lost_.at(static_cast<std::size_t>(kind));
  ++lossTexts_[printable(text)];
}

void Console::OnBodiesChecked(int total, int good, const std::string&) {
  checked_ += total;
  faulty_ += total - good;
}

std::string Console::faultyNames() const {
  // Enough to find them by, on one line; inspect tells the rest.
  constexpr std::size_t shownNames = 3, longestName = 40;
  std::string text;
  for (std::size_t i = 0; i < std::min(shownNames, faultyNames_.size()); ++i)
    text += (i ? ", " : "") + shortened(faultyNames_[i], longestName);
  if (faultyNames_.size() > shownNames)
    text += " and " + std::to_string(faultyNames_.size() - shownNames) + " more";
  return text;
}

Exit Console::failure(const VORNFilePath& file, VORNResult result) {
  progress_.clear();
  return fail(file, errors_.empty() ? result.GetMessage() : errors_.back());
}

void Console::printWarnings() {
  progress_.clear();
  for (const std::string& error : errors_) ++warnings_[error];
  if (!quiet_) printEach(warnings_);
  printEach(lossTexts_);
}

std::string Console::losses() const {
  constexpr const char* names[][2] = {{"body", "bodies"}, {"face", "faces"}, {"component", "components"}};
  std::string text;
  for (std::size_t kind = 0; kind < lost_.size(); ++kind)
    if (lost_[kind])
      text += (text.empty() ? "" : ", ") + counted(lost_[kind], names[kind][0], names[kind][1]);
  return text;
}

}  // namespace host
