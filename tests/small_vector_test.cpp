// SmallVector: the element storage of byte sets and word arrays. What can
// break is the switch between the inline buffer and the heap, the copies and
// moves in each of those states, and the zero fill of new elements.
#include "platform/small_vector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace qorvane {
namespace {

constexpr std::size_t kInline = 4;
using Small = SmallVector<std::int32_t, kInline>;

// Whether the elements sit inside the object itself, not on the heap.
bool StoredInline(const Small& v) {
  const auto* object = reinterpret_cast<const unsigned char*>(&v);
  const auto* first = reinterpret_cast<const unsigned char*>(v.data());
  return first >= object && first < object + sizeof(Small);
}

Small Sequence(std::int32_t count, std::int32_t from = 1) {
  Small v;
  for (std::int32_t i = 0; i < count; ++i) v.push_back(from + i);
  return v;
}

std::vector<std::int32_t> Contents(const Small& v) { return {v.begin(), v.end()}; }

// A vector in each of its two storage states, so that every copy and move
// test runs on both.
struct StorageCase {
  const char* name;
  std::int32_t count;
  bool inline_;

  friend void PrintTo(const StorageCase& c, std::ostream* os) { *os << c.name; }
};

class SmallVectorStorageTest : public testing::TestWithParam<StorageCase> {
 protected:
  void SetUp() override {
    source_ = Sequence(GetParam().count, 10);
    ASSERT_EQ(StoredInline(source_), GetParam().inline_);
  }
  std::vector<std::int32_t> Expected() const {
    std::vector<std::int32_t> out;
    for (std::int32_t i = 0; i < GetParam().count; ++i) out.push_back(10 + i);
    return out;
  }
  Small source_;
};

TEST_P(SmallVectorStorageTest, CopyIsIndependent) {
  Small copy(source_);
  EXPECT_EQ(Contents(copy), Expected());
  EXPECT_NE(copy.data(), source_.data());
  if (!copy.empty()) copy[0] = -1;
  copy.push_back(99);
  EXPECT_EQ(Contents(source_), Expected());
}

TEST_P(SmallVectorStorageTest, CopyAssignOverInlineAndHeapTargets) {
  for (const std::int32_t targetCount : {0, 2, 9}) {
    SCOPED_TRACE(testing::Message() << "target of " << targetCount);
    Small target = Sequence(targetCount, 500);
    target = source_;
    EXPECT_EQ(Contents(target), Expected());
    target.push_back(-1);
    if (target.size() > 1) target[0] = -1;
    EXPECT_EQ(Contents(source_), Expected());
  }
  Small& alias = source_;
  source_ = alias;  // assigning a vector to itself keeps it
  EXPECT_EQ(Contents(source_), Expected());
}

TEST_P(SmallVectorStorageTest, MoveLeavesTheSourceEmptyAndUsable) {
  const std::int32_t* before = source_.data();
  Small moved(std::move(source_));
  EXPECT_EQ(Contents(moved), Expected());
  if (!GetParam().inline_) {
    EXPECT_EQ(moved.data(), before) << "a heap buffer is taken over, not copied";
  }
  // The source is a valid empty vector that can grow again in both states.
  EXPECT_EQ(source_.size(), 0u);  // NOLINT(bugprone-use-after-move)
  EXPECT_TRUE(StoredInline(source_));
  for (std::int32_t i = 0; i < 9; ++i) source_.push_back(i);
  EXPECT_EQ(Contents(source_), Contents(Sequence(9, 0)));
  EXPECT_EQ(Contents(moved), Expected());
}

TEST_P(SmallVectorStorageTest, MoveAssignOverInlineAndHeapTargets) {
  for (const std::int32_t targetCount : {0, 3, 12}) {
    SCOPED_TRACE(testing::Message() << "target of " << targetCount);
    Small source = source_;
    Small target = Sequence(targetCount, 500);
    target = std::move(source);
    EXPECT_EQ(Contents(target), Expected());
    EXPECT_EQ(source.size(), 0u);  // NOLINT(bugprone-use-after-move)
    source.push_back(7);
    EXPECT_EQ(Contents(source), std::vector<std::int32_t>{7});
    EXPECT_EQ(Contents(target), Expected());
  }
}

// The join of an array with itself: the elements being read must survive the
// growth of the buffer they sit in.
TEST_P(SmallVectorStorageTest, AppendingItselfDoublesTheElements) {
  Small doubled = source_;
  doubled.append(doubled.begin(), doubled.end());
  std::vector<std::int32_t> expected = Expected();
  const std::vector<std::int32_t> once = Expected();
  expected.insert(expected.end(), once.begin(), once.end());
  EXPECT_EQ(Contents(doubled), expected);
}

INSTANTIATE_TEST_SUITE_P(States, SmallVectorStorageTest,
                         testing::Values(StorageCase{"Empty", 0, true},
                                         StorageCase{"Inline", 3, true},
                                         StorageCase{"FullInline", 4, true},
                                         StorageCase{"Heap", 5, false},
                                         StorageCase{"LargeHeap", 300, false}),
                         [](const testing::TestParamInfo<StorageCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(SmallVectorTest, StaysInlineUpToNThenMovesToTheHeapWithItsElements) {
  Small v = Sequence(kInline);
  EXPECT_TRUE(StoredInline(v));
  EXPECT_EQ(v.capacity(), kInline);
  v.push_back(5);
  EXPECT_FALSE(StoredInline(v));
  EXPECT_GE(v.capacity(), kInline + 1);
  EXPECT_EQ(Contents(v), Contents(Sequence(5)));
}

TEST(SmallVectorTest, GrowthDoublesSoLongAppendsMoveTheElementsRarely) {
  Small v;
  std::set<const std::int32_t*> buffers;
  for (std::int32_t i = 0; i < 4096; ++i) {
    v.push_back(i);
    buffers.insert(v.data());
  }
  ASSERT_EQ(v.size(), 4096u);
  for (std::int32_t i = 0; i < 4096; ++i) ASSERT_EQ(v[static_cast<std::size_t>(i)], i);
  // Doubling from 4 to 4096 takes 10 buffers beside the inline one; a
  // vector that grew one element at a time would take thousands.
  EXPECT_LE(buffers.size(), 12u);
}

TEST(SmallVectorTest, AppendOfManyElementsAtOnceAcrossTheInlineLimit) {
  Small v{1, 2};
  const std::vector<std::int32_t> more{3, 4, 5, 6, 7};
  v.append(more.begin(), more.end());
  EXPECT_EQ(Contents(v), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7}));
  // An input range that can be walked only once.
  std::istringstream in("8 9 10");
  v.append(std::istream_iterator<std::int32_t>(in), std::istream_iterator<std::int32_t>());
  EXPECT_EQ(Contents(v), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST(SmallVectorTest, ResizeFillsNewElementsWithZeroInBothStates) {
  for (const std::int32_t start : {3, 20}) {
    SCOPED_TRACE(testing::Message() << "starting with " << start);
    Small v = Sequence(start, 100);
    v.resize(1);
    v.resize(static_cast<std::size_t>(start) + 6);  // old values must not come back
    ASSERT_EQ(v.size(), static_cast<std::size_t>(start) + 6);
    EXPECT_EQ(v[0], 100);
    for (std::size_t i = 1; i < v.size(); ++i) EXPECT_EQ(v[i], 0) << "element " << i;
  }
}

TEST(SmallVectorTest, ClearAndAssignReuseTheStorage) {
  Small v = Sequence(10);
  v.clear();
  EXPECT_TRUE(v.empty());
  v.push_back(42);
  EXPECT_EQ(Contents(v), std::vector<std::int32_t>{42});

  v.assign(6, -3);
  EXPECT_EQ(Contents(v), (std::vector<std::int32_t>(6, -3)));
  v.assign(0, 1);
  EXPECT_TRUE(v.empty());

  Small counted(7);
  EXPECT_EQ(Contents(counted), (std::vector<std::int32_t>(7, 0)));
  Small filled(3, 9);
  EXPECT_EQ(Contents(filled), (std::vector<std::int32_t>(3, 9)));
}

TEST(SmallVectorTest, ReserveKeepsTheElements) {
  Small v = Sequence(3);
  v.reserve(2);
  EXPECT_EQ(v.capacity(), kInline);
  v.reserve(64);
  EXPECT_GE(v.capacity(), 64u);
  EXPECT_EQ(Contents(v), Contents(Sequence(3)));
  const std::int32_t* buffer = v.data();
  for (std::int32_t i = 4; i <= 64; ++i) v.push_back(i);
  EXPECT_EQ(v.data(), buffer) << "growth within the reserved room reallocated";
  EXPECT_EQ(Contents(v), Contents(Sequence(64)));
}

TEST(SmallVectorTest, EqualityComparesSizeAndElements) {
  EXPECT_EQ(Small{}, Small{});
  EXPECT_EQ(Sequence(6), Sequence(6));
  EXPECT_FALSE(Sequence(3) == Sequence(4));
  EXPECT_FALSE(Sequence(6) == Sequence(6, 2));
  Small a = Sequence(5);
  Small b = Sequence(5);
  b.back() = 0;
  EXPECT_FALSE(a == b);
}

}  // namespace
}  // namespace qorvane
