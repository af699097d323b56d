// What the connector's tests share.
#pragma once

#include "document/entry_points.h"
#include "session/ps_system.h"
#include "support/bodies.h"

// Keeps what a conversion tells its host.
struct EventLog : VORNEventListener {
  void OnWarning(const std::string& text) override { warnings.push_back(text); }
  void OnError(const std::string& text) override { errors.push_back(text); }
  void OnLoss(VORNLossKind, const std::string& text) override { losses.push_back(text); }

  std::vector<std::string> warnings, errors, losses;
};

// A made-up source's answer to a query.
template <class T>
VORNResult give(T& out, const std::type_identity_t<T>& value) {
  out = value;
  return {};
}

// The connector is started, with its options at their defaults, for the life of a test.
class ConnectorTest : public ::testing::Test {
 protected:
  ConnectorTest() { VORNParasolidLoader(); }
  ~ConnectorTest() override { VORNParasolidUnloader(); }

  EventLog events;
  samples::TemporaryFolder folder;
};
