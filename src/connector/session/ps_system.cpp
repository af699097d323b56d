#include "session/ps_system.h"

#include <fstream>

#include "session/attribute_table.h"
#include "session/ps_optiondoc.h"
#include "session/ps_rollback.h"
#include "vorn/system.h"

namespace {

// Empty unless one is named and can be written.
VORNFilePath journalFile() {
  std::string name;
  VORNEnvironment::GetVariable("VORNGENERIC_JOURNAL_FILENAME", name);
  return !name.empty() && std::ofstream(name) ? name : "";
}

void checkApplicationSession() {
  const auto complain = [](const char* fault) {
    VORNError::Printf(
        "VORNMIL %s for Unicode keys. QelLink requires this. Otherwise read or write of Generic files might "
        "not "
        "work properly.",
        fault);
  };
  if (bool unicode = false; ok(VORNMILSessionAskUnicode(unicode)) && !unicode)
    complain("Session is not enabled");
  VORNMILSessionRegisterFrustumOpt frustrum;
  if (ok(VORNMILSessionAskFrustrum(frustrum)) &&
      !(frustrum.opensUnicodeForReading && frustrum.opensUnicodeForWriting))
    complain("Frustrum is not registered properly");
}

}  // namespace

Ps_System Ps_System::Instance;

void Ps_System::startEngine() {
  if (starts_ == 0) startSession();
  ++starts_;
  Ps_OptionDoc::initialize();
}

void Ps_System::startSession() {
  double precision = 0;
  applicationOwnsSession_ = VORNMILSessionAskPrecision(precision) != VORNMILResult::NotStarted;
  ignore(VORNMILInitializeSession(!applicationOwnsSession_, journalFile()), Dropped::Session);
  if (applicationOwnsSession_) checkApplicationSession();
  ignore(VORNMILCaptureErrorHandler(), Dropped::Session);
  Ps_Rollback::set();
  startAttributeTable();
}

void Ps_System::stopEngine() {
  if (starts_ == 0 || --starts_ > 0) return;
  ClearAllAttribDefinitions();
  Ps_Rollback::del();
  ignore(VORNMILReturnErrorHandler(), Dropped::Session);
  ignore(VORNMILTerminateSession(!applicationOwnsSession_), Dropped::Session);
}

void Ps_System::ClearAllAttribDefinitions() { clearAttributeTable(); }

VORNStreamFormatter& Ps_System::getSink() {
  static VORNStreamFormatter sink;
  return sink;
}

void Ps_System::addPMark(int mark, int partition) {
  marks_[partition].push_back(mark);
  addPMarkInStillToBeRolledList(mark);
}

void Ps_System::deletePMarkFromStillToBeRolledList() {
  if (!stillToBeRolled_.empty()) stillToBeRolled_.pop_back();
}

void Ps_System::DeleteAllMileStones() {
  for (const auto& [partition, marks] : marks_) ignore(VORNMILMilestoneDelete(marks), Dropped::Cleanup);
  marks_.clear();
}
