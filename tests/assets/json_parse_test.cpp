// Content files are parsed by our own reader, which must build exactly the
// document nlohmann's parser builds (the same kind for every number), refuse
// whatever nlohmann refuses, and leave faults to nlohmann so its messages are
// the ones reported.
#include "engine/assets/json_parse.h"
#include "engine/assets/resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using engine::ParseJson;
using engine::ParseJsonOrDiscard;
using engine::ParseJsonQuickly;
using Json = nlohmann::json;

// json's own == treats 1 and 1u and 1.0 as equal; the readers of content
// files do not always, so kinds are compared too.
::testing::AssertionResult SameDocument(const Json& a, const Json& b, const std::string& at = "") {
  if (a.type() != b.type())
    return ::testing::AssertionFailure() << at << ": kind " << a.type_name() << " vs " << b.type_name();
  if (a.is_object()) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": " << a.size() << " vs " << b.size();
    for (auto it = a.begin(); it != a.end(); ++it) {
      auto other = b.find(it.key());
      if (other == b.end()) return ::testing::AssertionFailure() << at << ": no '" << it.key() << "'";
      if (auto r = SameDocument(*it, *other, at + "." + it.key()); !r) return r;
    }
    return ::testing::AssertionSuccess();
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": " << a.size() << " vs " << b.size();
    for (size_t i = 0; i < a.size(); ++i)
      if (auto r = SameDocument(a[i], b[i], at + "[" + std::to_string(i) + "]"); !r) return r;
    return ::testing::AssertionSuccess();
  }
  if (a.is_number_float()) {
    // Bit for bit, so a different rounding or a lost sign of zero shows.
    const double x = a.get<double>(), y = b.get<double>();
    if (std::memcmp(&x, &y, sizeof x) != 0) return ::testing::AssertionFailure() << at << ": " << x << " vs " << y;
    return ::testing::AssertionSuccess();
  }
  if (a != b) return ::testing::AssertionFailure() << at << ": " << a.dump() << " vs " << b.dump();
  return ::testing::AssertionSuccess();
}

TEST(JsonParse, BuildsTheDocumentNlohmannBuilds) {
  const char* cases[] = {
      R"({"a": 1, "b": [true, false, null], "c": {"d": "e"}, "": {}, "f": []})",
      R"(  [ 1 , 2 ,3 ]  )",
      "\n\t\r {\"x\":\n-1}\n",
      // Numbers of each kind, at and past the edges of the whole kinds.
      R"([0, -0, 12, -12, 1.5, -1.5e-3, 1E+2, 2e-2, 0.1, 3.4028235e38, 5e-324, 1.7976931348623157e308])",
      R"([18446744073709551615, 18446744073709551616, -9223372036854775808, -9223372036854775809])",
      R"([9223372036854775807, 9223372036854775808, -0.0, 123456789012345678901234567890])",
      // Decimals at the edges of the exact shortcut: digits past 2^53 or past
      // nineteen, powers of ten past 10^22, either way round.
      R"([0.0625, -9.1844, 4.35, 0.3, 2.2250738585072014e-308, 1e22, 1e23, 1.5e-22, 1.5e-23, 9007199254740992.5])",
      R"([9007199254740993.0, 0.9007199254740993, 1234567890123456789.5, 0.00000000000000000000001, 123e-2, 5E+3])",
      R"([-0.0e5, 0.0, 0.5e1, 1e0, 3.14159265358979323846, 2.718281828459045, 1e-5, 7.0e-10])",
      // Escapes, including a pair for a character past the first plane and an
      // escaped nothing.
      R"(["\"\\\/\b\f\n\r\t", "\u00e9\u20AC", "\ud83d\ude00", "a\u0000b", ""])",
      // Written as it is, in UTF-8 of each length.
      "[\"caf\xC3\xA9\", \"\xE2\x82\xAC\", \"\xF0\x9F\x98\x80\", \"\xF4\x8F\xBF\xBF\"]",
      "\xEF\xBB\xBF{\"bom\": true}",
      R"({"k": 1, "k": [2], "j": 0})",  // the last of a repeated key
      R"("just a string")",
      "42",
      R"({"long key that does not fit a short string": "and a long value that does not either"})",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    const Json expected = Json::parse(text);
    Json quick;
    ASSERT_TRUE(ParseJsonQuickly(text, quick));
    EXPECT_TRUE(SameDocument(quick, expected));
    EXPECT_TRUE(SameDocument(ParseJson(text), expected));
  }
}

TEST(JsonParse, RefusesWhatNlohmannRefusesWithItsMessage) {
  const std::string cases[] = {
      "", "   ", "{", "[1,]", R"({"a":1,})", "[1 2]", R"({"a" 1})", R"({a: 1})", "{'a': 1}", "01", "1.", ".5", "-",
      "1e", "1e+", "+1", "tru", "nul", "falsey", "NaN", "{} x", "[1] [2]", "[1,\n2\n", R"("abc)", "\"a\x01\"",
      R"("\x")", R"("\u12")", R"("\u12G4")", R"("\ud800")", R"("\ud800\u0041")", R"("\udc00")",
      "\"\xC0\x80\"",          // an overlong form
      "\"\xED\xA0\x80\"",      // a surrogate written in UTF-8
      "\"\xF4\x90\x80\x80\"",  // past the last character
      "\"\xE2\x82\"",          // cut short
      "\"\x80\"", "\xEF\xBB", std::string("[1,\0 2]", 7),
      "[1e400]", "[-1e400]",  // past a double's range
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(::testing::PrintToString(text));
    std::string nlohmannSays;
    try {
      const Json taken = Json::parse(text);
    } catch (const Json::exception& e) {
      nlohmannSays = e.what();
    }
    ASSERT_FALSE(nlohmannSays.empty()) << "nlohmann takes it: the case is wrong";
    Json quick;
    EXPECT_FALSE(ParseJsonQuickly(text, quick));
    EXPECT_TRUE(ParseJsonOrDiscard(text).is_discarded());
    try {
      const Json taken = ParseJson(text);
      ADD_FAILURE() << "taken";
    } catch (const Json::exception& e) {
      EXPECT_EQ(e.what(), nlohmannSays);
    }
  }
}

TEST(JsonParse, WhatTheQuickReaderLeavesIsStillRead) {
  // Nesting deeper than the reader goes.
  std::string deep;
  for (int i = 0; i < 400; ++i) deep += '[';
  deep += "{\"a\": 1}";
  for (int i = 0; i < 400; ++i) deep += ']';
  Json quick;
  EXPECT_FALSE(ParseJsonQuickly(deep, quick));
  EXPECT_TRUE(SameDocument(ParseJson(deep), Json::parse(deep)));
  EXPECT_TRUE(SameDocument(ParseJsonOrDiscard(deep), Json::parse(deep)));
}

TEST(JsonParse, TheQuickReaderStopsAtTheDepthItIsGiven) {
  // Three levels of brackets; those inside a string do not count.
  const std::string text = R"({"a": [{"b": "[[[[{{{{"}]})";
  Json out;
  EXPECT_TRUE(ParseJsonQuickly(text, out, 3));
  EXPECT_TRUE(SameDocument(out, Json::parse(text)));
  EXPECT_FALSE(ParseJsonQuickly(text, out, 2));
  EXPECT_TRUE(ParseJsonQuickly("[]", out, 1));
  EXPECT_FALSE(ParseJsonQuickly("[[]]", out, 1));
}

// Every content file the game ships is read by the quick path, into the
// document nlohmann would have built.
TEST(JsonParse, EveryShippedFileIsReadQuicklyAndTheSame) {
  const auto root = engine::Resources::Root();
  ASSERT_TRUE(std::filesystem::is_directory(root)) << root;
  size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    Json quick;
    ASSERT_TRUE(ParseJsonQuickly(text.str(), quick)) << entry.path();
    ASSERT_TRUE(SameDocument(quick, Json::parse(text.str()))) << entry.path();
    ++files;
  }
  EXPECT_GT(files, 100u);
}

}  // namespace
