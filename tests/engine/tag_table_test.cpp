// Its own executable: filling the tag table would starve other tests in one process.
#include "engine/scene/tags.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

TEST(TagTable, RefusesNewNamesOnceFullInsteadOfWrapping) {
  const Tag weapon = Tags::Get("Weapon");
  const std::string& held = Tags::Name(weapon);  // as GameObject::tagName() hands it out
  Tag last = weapon;
  for (int i = 0; i < 70000 && last != Tags::kUntagged; ++i) last = Tags::Get("filler" + std::to_string(i));
  EXPECT_EQ(last, Tags::kUntagged);
  EXPECT_EQ(Tags::Get("Weapon"), weapon);  // existing names still resolve
  EXPECT_EQ(Tags::Name(weapon), "Weapon");
  EXPECT_EQ(held, "Weapon");  // still readable after the table grew
  EXPECT_EQ(&held, &Tags::Name(weapon));
}
