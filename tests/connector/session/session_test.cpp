// The session, the guarded call and the temporary partition.
#include "connector/conversion_test.h"
#include "document/vorngenericpartitionmgr.h"
#include "session/ps_rollback.h"

namespace {

using namespace samples;

bool kernelRuns() {
  double precision = 0;
  return ok(VORNMILSessionAskPrecision(precision));
}

TEST(Session, StartsAreCountedAndAnUnmatchedStopDoesNothing) {
  // The stray stop must leave the count at 0. Were it to go to -1, the two starts would give 1,
  // and the first stop after them would end the kernel too early.
  VORNParasolidUnloader();
  VORNParasolidLoader();
  // Changed between the two starts to show that a start sets the option back to true even when the
  // kernel already runs.
  Ps_OptionDoc::DoHealing.set(false);
  VORNParasolidLoader();
  EXPECT_TRUE(Ps_OptionDoc::DoHealing());
  VORNParasolidUnloader();
  EXPECT_TRUE(kernelRuns());
  VORNParasolidUnloader();
  EXPECT_FALSE(kernelRuns());
}

TEST(Session, TheHostsOwnSessionAndModelOutliveTheConnector) {
  // The kernel is started here before the loader, as a host would do it, so the unloader may not
  // end it and the body made beforehand has to survive.
  EXPECT_TRUE(ok(VORNMILInitializeSession(true)));
  const int own = block();
  VORNParasolidLoader();
  EXPECT_TRUE(Ps_System::Instance.IsApplication());
  int temporary = 0;
  {
    const Ps_DocumentTag document(true, false);
    temporary = block();
  }
  VORNParasolidUnloader();
  EXPECT_TRUE(isEntity(own));
  EXPECT_FALSE(isEntity(temporary));
  EXPECT_TRUE(ok(VORNMILTerminateSession(true)));
}

TEST(Session, AJournalIsKeptWhereItCanBeWritten) {
  const TemporaryFolder folder;
  for (const auto& [name, kept] : {std::pair{"journal", true}, {"missing/journal", false}}) {
    // Set before the loader runs, with true so that the second name replaces the first. That
    // second name lies in a folder that does not exist, yet the kernel has to start.
    setenv("VORNGENERIC_JOURNAL_FILENAME", (folder / name).c_str(), true);
    VORNParasolidLoader();
    EXPECT_TRUE(kernelRuns());
    VORNParasolidUnloader();
    EXPECT_EQ(std::filesystem::exists(folder / name), kept);
  }
  unsetenv("VORNGENERIC_JOURNAL_FILENAME");
}

using Rollback = ConnectorTest;

TEST_F(Rollback, EveryKindOfFailureUndoesItsOwnBlockAlone) {
  // The last failure returns true, the value of its assignment, so the raised status alone has to
  // make the call fail.
  const std::function<bool()> failures[] = {[] { return false; }, []() -> bool { Gk_ErrMgr::doAssert(); },
                                            []() -> bool { throw std::bad_alloc(); },
                                            [] { return Ps_Rollback::getSeriousErrorStatus() = true; }};
  for (const auto& failure : failures) {
    int outer = 0, inner = 0;
    EXPECT_TRUE(Ps_Rollback::guarded([&] {
      outer = block();
      // The comma makes the body before the failure runs, so there is something to undo. The outer
      // call has to succeed, so a status raised inside may not leak out.
      return !Ps_Rollback::guarded([&] { return inner = block(), failure(); });
    }));
    EXPECT_TRUE(isEntity(outer));
    EXPECT_FALSE(isEntity(inner));
    EXPECT_EQ(Ps_System::Instance.getPMarkForRollBack(), 0);
  }
}

TEST_F(Rollback, AnInnerSuccessDoesNotClearTheOuterFailure) {
  EXPECT_EQ(Ps_Rollback::guardedCall([] {
              Ps_Rollback::getSeriousErrorStatus() = true;
              // The status was raised before this inner call began; if its success reset the
              // status, the outer call would return Ok as well.
              return Ps_Rollback::guardedCall([] { return VORNMILResult::Ok; });
            }),
            VORNMILResult::NotDone);
}

TEST_F(Rollback, AnUnrecoverableErrorPassesAndLeavesItsMark) {
  EXPECT_THROW(Ps_Rollback::guarded([]() -> bool {
                 const Ps_GeometryChecksOff off;
                 throw VORNUnrecoverableError("stop");
               }),
               VORNUnrecoverableError);
  EXPECT_TRUE(VORNMILSessionIsContinuityCheckEnabled());
  EXPECT_NE(Ps_System::Instance.getPMarkForRollBack(), 0);
  Ps_System::Instance.deletePMarkFromStillToBeRolledList();
}

TEST_F(Rollback, AFailureThatCannotBeUndoneStopsRatherThanPassForUndone) {
  EXPECT_THROW(Ps_Rollback::guarded([] {
                 block();
                 // With the mark gone there is nothing to roll back to, and returning false would
                 // tell the caller that the block had been undone.
                 asserted(VORNMILMilestoneDelete({Ps_System::Instance.getPMarkForRollBack()}));
                 return false;
               }),
               Gk_Exception);
  Ps_System::Instance.deletePMarkFromStillToBeRolledList();
}

class Partitions : public ConnectorTest {
 protected:
  VORNConverter converter;
  std::unique_ptr<Ps_DocumentTag> reader = std::make_unique<Ps_DocumentTag>(true, false),
                                  writer = std::make_unique<Ps_DocumentTag>(false, true);
  // Members are initialised in the order they are declared, so both documents are open before
  // these bodies are made.
  const int read = block(), written = cone();

  Partitions() {
    reader->AddEntity(read);
    writer->AddEntity(written);
    converter.Adopt(*writer);
  }
};

TEST_F(Partitions, AFinishedWriteVoidsTheHoldsOfOlderDocuments) {
  ASSERT_EQ(writer->DoPostProcess(), VORNResult::Success);
  EXPECT_FALSE(isEntity(read));
  EXPECT_TRUE(faultsOf(writer->GetSolidAt(0)).empty());
  const Ps_DocumentTag later(true, false);
  const int body = block();
  // Dropping the two older documents may neither take the new body nor lower the run count, which
  // stands at 1 for the later document.
  reader = nullptr;
  writer = nullptr;
  EXPECT_TRUE(isEntity(body));
  EXPECT_EQ(VORNGenericPartitionMgr::GetInstance().GetRunCount(), 1);
}

// The originals go with the temporary partition; the copies stand whole in the old one.
TEST_F(Partitions, AMoveLeavesOnlyTheCopiesAndTheirPlacements) {
  const Ps_AssemblyTag assembly = Ps_AssemblyTag::create();
  place(written, assembly, shifted({10, 0, 0}));
  writer->AddEntity(assembly);
  const VORNGenericPartitionMgr& partitions = VORNGenericPartitionMgr::GetInstance();
  const int old = partitions.GetOldPartition(), temporary = partitions.GetCurrPartition();
  ASSERT_EQ(writer->DoPostProcess(), VORNResult::Success);

  for (int original : {read, written, static_cast<int>(assembly)}) EXPECT_FALSE(isEntity(original));
  EXPECT_TRUE(ask(VORNMILPartitionAskBodies, temporary).empty() &&
              ask(VORNMILPartitionAskAssemblies, temporary).empty());
  const Ps_AssemblyTag copy = writer->GetAssemblyAt(0);
  ASSERT_EQ(ask(VORNMILPartitionAskAssemblies, old), VORNMILTags{copy});
  const VORNMILTags instances = ask(VORNMILAssemblyGetInstances, copy);
  ASSERT_EQ(instances.size(), 1u);
  const int placed = Ps_InstanceTag(instances[0]).getPart();
  EXPECT_TRUE(isEntity(placed) && faultsOf(placed).empty());
  EXPECT_EQ(ask(VORNMILPartitionAskBodies, old).size(), 2u);  // the document's own and the placed one
}

TEST_F(Partitions, AFailedMoveKeepsTheOriginalsAndLeavesNoCopies) {
  writer->AddEntity(read);
  // The writer now lists a live body and a dead tag, so the move as a whole has to fail and leave
  // the live one in place.
  EXPECT_TRUE(ok(VORNMILDeleteEntity(read)));
  EXPECT_EQ(writer->DoPostProcess(), VORNResult::Failure);
  EXPECT_TRUE(isEntity(written) && writer->GetSolidAt(0) == written);
  EXPECT_TRUE(
      ask(VORNMILPartitionAskBodies, VORNGenericPartitionMgr::GetInstance().GetOldPartition()).empty());
}

TEST_F(Partitions, OnlyACaptiveDocumentTakesItsBodiesAlong) {
  // Stays open while the other two go, so what happens to the bodies depends on the document that
  // is dropped and not on the last one closing.
  const Ps_DocumentTag holder(true, false);
  writer->SetNativeDocumentCaptive(false);
  reader = nullptr;
  writer = nullptr;
  EXPECT_FALSE(isEntity(read));
  EXPECT_TRUE(isEntity(written));
}

TEST_F(Partitions, APartOfAnAssemblyAndAPictureOfOurOwnModelStayWhereTheyAre) {
  VORNConverter nested({}, &converter);
  converter.SetRepresentations({VORNRepType::Visualization});
  converter.SetInputDocument(reader.get());
  // One context is nested in another converter, the other makes a picture from the reader's model.
  // In both the write succeeds without a move, so the original tags stay valid.
  for (VORNConverter* context : {&nested, &converter}) {
    context->Adopt(*writer);
    EXPECT_EQ(writer->DoPostProcess(), VORNResult::Success);
    EXPECT_TRUE(isEntity(read) && isEntity(written));
  }
}

TEST_F(Partitions, TheSizeBoxIsJudgedInMetres) {
  const Ps_AssemblyTag far = Ps_AssemblyTag::create();
  place(read, far, shifted({600, 0, 0}));
  const Ps_Bodies small{Ps_BodyTag(read)};
  EXPECT_EQ(IsBoxValid(small, {far}, 1), VORNResult::TooLarge);
  EXPECT_EQ(IsBoxValid(small, {}, 1e5), VORNResult::TooLarge);
  EXPECT_EQ(IsBoxValid(small, {}, 1e-8), VORNResult::TooSmall);
  // The point body, the empty assembly and the 0 must not be reported as too small.
  EXPECT_EQ(IsBoxValid({Ps_BodyTag(pointBody()), small[0]}, {Ps_AssemblyTag::create()}, 0),
            VORNResult::Success);

  writer->AddEntity(far);
  // The same writer passes while the process counts as a slave and is too large once it does not.
  // The flag is static, so it has to be set back for later tests too.
  VORNMProcSystemBase::SetSlaveProcess(true);
  EXPECT_EQ(writer->DoPostProcess(), VORNResult::Success);
  VORNMProcSystemBase::SetSlaveProcess(false);
  EXPECT_EQ(writer->DoPostProcess(), VORNResult::TooLarge);
}

}  // namespace
