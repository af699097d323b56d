#include <gtest/gtest.h>

#include "vorn/converter.h"

namespace {

TEST(Strings, CarryAnyScriptAndTakeOtherBytesAsLatin1) {
  const std::string text = "a\u00e4\u6f22\U0001F600";
  EXPECT_EQ(VORNString(text).convertToUTF16(), u"a\u00e4\u6f22\U0001F600");
  EXPECT_EQ(VORNString(text).utf8(), text);
  EXPECT_EQ(VORNString("Geh\xe4use").utf8(), "Geh\u00e4use");
  EXPECT_EQ(VORNString(std::u16string(1, 0xd800)).utf8(), "\ufffd");
}

TEST(Results, CombineToTheFirstFailureElseTheLargerCode) {
  VORNResult result;
  EXPECT_EQ(result &= VORNResult::Partial, VORNResult::Partial);
  EXPECT_EQ(result &= VORNResult::Success, VORNResult::Partial);
  EXPECT_EQ(result &= VORNResult::Failure, VORNResult::Failure);
  EXPECT_EQ(result &= VORNResult::TooLarge, VORNResult::Failure);
}

TEST(Options, KeepTheirType) {
  VORNOption flag(true), count(3);
  EXPECT_TRUE(flag.SetValue(VORNValue::Parse("0")).IsSuccess());
  EXPECT_EQ(flag.GetValue(), VORNValue(false));
  EXPECT_TRUE(count.SetValue(VORNValue::Parse("TRUE")).IsSuccess());
  for (const char* unreadable : {"many", "1e300", "nan", ""})
    EXPECT_TRUE(count.SetValue(VORNValue::Parse(unreadable)).IsFailure());
  EXPECT_EQ(count.GetValue(), VORNValue(1));
}

TEST(HashMap, KeepsTheOrderOfInsertionThroughErasure) {
  VORNHashMap<int, int> map;
  for (int key : {9, 2, 7, 2}) ++map[key];
  map.erase(9);
  EXPECT_EQ(std::vector(map.begin(), map.end()), (std::vector<std::pair<int, int>>{{2, 2}, {7, 1}}));
  EXPECT_EQ(map.valueOr(7, 0), 1);
}

// Keys that share their low bits, many times more than the first table holds, and one erased from among them.
TEST(HashMap, FindsEachKeyThroughGrowthAndErasure) {
  VORNHashMap<int, int> map;
  constexpr int count = 5000, stride = 1 << 12;
  for (int i = 0; i < count; ++i) EXPECT_TRUE(map.insert(i * stride, i));
  EXPECT_FALSE(map.insert(7 * stride, -1));
  map.erase(3 * stride);
  EXPECT_EQ(map.size(), count - 1u);
  EXPECT_FALSE(map.contains(3 * stride));
  for (int i = 0; i < count; ++i) EXPECT_EQ(map.valueOr(i * stride, -1), i == 3 ? -1 : i);
  EXPECT_EQ(map.find(stride + 1), nullptr);
}

TEST(Units, GoToAndFromTheirSizeInMetres) {
  for (const auto& [unit, metres] :
       {std::pair{VORNUnit::Metre, 1.0}, {VORNUnit::Millimetre, 1e-3}, {VORNUnit::Inch, 0.0254}}) {
    VORNUnit found = VORNUnit::None;
    double size = 0;
    EXPECT_TRUE(GetUnitFromMeterScaleFactor(metres, found).IsSuccess());
    EXPECT_EQ(found, unit);
    EXPECT_TRUE(GetUnitToMeterScaleFactor(unit, size).IsSuccess());
    EXPECT_DOUBLE_EQ(size, metres);
  }
  VORNUnit found = VORNUnit::Metre;
  double size = 7;
  EXPECT_TRUE(GetUnitFromMeterScaleFactor(0.3, found).IsSuccess());
  EXPECT_EQ(found, VORNUnit::None);
  EXPECT_TRUE(GetUnitToMeterScaleFactor(VORNUnit::None, size).IsFailure());
  EXPECT_EQ(size, 7);
}

TEST(Converter, AMissingConnectorIsAFailure) {
  EXPECT_TRUE(VORNConvertFile({{"NoSuchConnector", "in"}, {"NoSuchConnector", "out"}}).result.IsFailure());
}

}  // namespace
