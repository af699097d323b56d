// Converts a STEP file through the library: step_to_parasolid IN.step OUT.x_t
#include <iostream>

#include "vorn/converter.h"
#include "vorn/events.h"

// A conversion that had to leave something out still writes its file. Only this event tells.
struct Listener : VORNEventListener {
  void OnError(const std::string& text) override { std::cerr << text << '\n'; }
  void OnLoss(VORNLossKind, const std::string& text) override {
    std::cerr << text << '\n';
    complete = false;
  }
  bool complete = true;
};

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  Listener listener;
  VORNConversion conversion{.source = {"VORNStep", argv[1]}, .target = {"VORNParasolid", argv[2]}};
  conversion.options.AddOption("DeepHealing", 1);

  const VORNConversionOutcome outcome = VORNConvertFile(conversion);
  std::cout << outcome.result.GetMessage() << '\n';
  return outcome.result.IsCompleteSuccess() && listener.complete ? 0 : 1;
}
