// The copy's table of what each object became: every entry found again after
// the table grows, later entries replacing earlier ones, nothing found that
// was never put in.
#include "engine/assets/pointer_remap.h"
#include "engine/scene/object.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using engine::Object;
using engine::PointerRemap;

struct Thing : Object {};

TEST(PointerRemap, FindsEveryEntryAcrossGrowthAndNothingElse) {
  // Objects side by side in one block: neighbouring addresses, the case a
  // weak hash would crowd into a few slots.
  for (size_t reserved : {size_t{0}, size_t{3000}}) {
    std::vector<Thing> from(3000), to(3000), strangers(100);
    PointerRemap remap;
    remap.Reserve(reserved);
    for (size_t i = 0; i < from.size(); ++i) remap.Set(&from[i], &to[i]);
    EXPECT_EQ(remap.size(), from.size());
    for (size_t i = 0; i < from.size(); ++i) ASSERT_EQ(remap.Find(&from[i]), &to[i]) << i;
    for (const Thing& s : strangers) EXPECT_EQ(remap.Find(&s), nullptr);
    EXPECT_EQ(remap.Find(nullptr), nullptr);
  }
}

TEST(PointerRemap, ALaterEntryForTheSameObjectReplacesTheEarlierOne) {
  Thing a, b, c;
  PointerRemap remap;
  EXPECT_EQ(remap.Find(&a), nullptr);  // empty
  remap.Set(&a, &b);
  remap.Set(&a, &c);
  remap.Set(nullptr, &c);  // no entry for nothing
  EXPECT_EQ(remap.size(), 1u);
  EXPECT_EQ(remap.Find(&a), &c);
}

}  // namespace
