/*
 * Checks small conversions between the kernel's records and the connector's own types against
 * values worked out by hand: parameter limits, a morph there and back, the rigid repair of its
 * columns, and the upright box around a tilted one.
 */
#include "connector/connector_test.h"
#include "model/ps_adapters.h"

namespace {

using Adapters = ConnectorTest;
using Columns = std::array<VORNPoint3D, 3>;

TEST_F(Adapters, LimitsBecomeEndConditions) {
  using enum VORNMILParamLimitEnm;
  using Ends = Gk_Domain::EndCondition;
  for (const auto& [low, high, ends] : {std::tuple{Unlimited, Unlimited, Ends::None},
                                        {Bounded, Unlimited, Ends::Low},
                                        {Unlimited, Pole, Ends::High},
                                        {Pole, Bounded, Ends::Both}})
    EXPECT_EQ(Ps_Domain({0, 1}, low, high, 1e-8).ends, ends);
}

TEST_F(Adapters, AMorphMovesPointsAsItsRecordDoes) {
  VORNMILMorphDef record{{{{0, -1, 0, 3}, {1, 0, 0, 4}, {0, 0, 1, 5}, {0, 0, 0, 2}}}};
  const Ps_Morph morph(record);
  EXPECT_EQ(morph.mapPoint({1, 2, 3}), Ps_Pt3(record.mapPoint({1, 2, 3})));
  EXPECT_EQ(VORNMILMorphDef(morph).matrix, record.matrix);
  // A nonzero entry here, in the last row, is no part of an affine map, so the constructor has to
  // refuse the record.
  record.matrix[3][1] = 1;
  EXPECT_THROW(Ps_Morph{record}, Gk_Exception);
}

TEST_F(Adapters, RigidRepairRebuildsAtMostOneColumn) {
  const Columns identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, mirror{{{1, 0, 0}, {0, 1, 0}, {0, 0, -1}}};
  const Columns hopeless{{{1, 0, 0}, {0.6, 0.8, 0}, {0.6, 0, 0.8}}};
  // Scaled columns are normalised, and one oblique column is rebuilt from two that are
  // perpendicular: (0.6, 0, 0.8) becomes (0, 0, 1). The mirror keeps its handedness. In hopeless
  // no two columns are perpendicular, so it comes back as given.
  const std::pair<Columns, Columns> cases[]{{{{{2, 0, 0}, {0, 2, 0}, {0, 0, 2}}}, identity},
                                            {{{{1, 0, 0}, {0, 1, 0}, {0.6, 0, 0.8}}}, identity},
                                            {{{{0.8, 0.36, 0.48}, {0, 1, 0}, {0, 0, 1}}}, identity},
                                            {mirror, mirror},
                                            {hopeless, hopeless}};
  for (const auto& [given, expected] : cases) {
    Ps_Morph morph = VORNMorph3D({}, {1, 2, 3}, 5), rigid;
    for (int c = 0; c < 3; ++c) morph.affine.SetColumn(c, given[c]);
    morph.GetValidRigidBodyTransform(rigid);
    for (int c = 0; c < 3; ++c) EXPECT_LT(rigid.affine.GetColumn(c).DistanceTo(expected[c]), 1e-12);
    EXPECT_EQ(rigid.translation, morph.translation);
    EXPECT_EQ(rigid.scale, 1);
  }
}

TEST_F(Adapters, AnObliqueBoxIsHeldWhole) {
  // Along x the box reaches 0.6 * 1 + 0.8 * 2 = 2.2 from its centre at 1, which gives -1.2 to 3.2.
  const Ps_Box3 box(VORNMILOrientedBox{{1, 0, 0}, {{{0.6, 0.8, 0}, {-0.8, 0.6, 0}, {0, 0, -1}}}, {1, 2, 3}});
  EXPECT_TRUE(box.isEqual({{-1.2, -2, -3}, {3.2, 2, 3}}));
}

}  // namespace
