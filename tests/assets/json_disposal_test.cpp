// Parsed documents handed over for freeing on the worker: the caller is left
// with null at once, every document handed over is freed (the sanitizer build
// sees any that are lost), and hand-overs from several threads at once, as the
// read-ahead threads make them, are all taken.
#include "engine/assets/json_disposal.h"
#include "engine/assets/json_parse.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::DisposeJsonLater;
using engine::FinishJsonDisposal;
using engine::JsonDisposalPending;
using Json = nlohmann::json;

// A document shaped like a level: objects of components with lists of numbers.
Json LevelLike(int objects) {
  std::string text = "{\"root\": {\"children\": [";
  for (int i = 0; i < objects; ++i) {
    if (i) text += ",";
    text += "{\"id\": " + std::to_string(i) + ", \"name\": \"Object " + std::to_string(i) +
            " with a name past the short-string size\", \"components\": [{\"type\": \"Rigidbody\", \"fields\": "
            "{\"mass\": 1.5, \"center\": [0, 1, 2]}}]}";
  }
  return engine::ParseJson(text + "]}}");
}

TEST(JsonDisposal, HandsOverEveryKindOfValueAndLeavesNull) {
  struct Case {
    const char* what;
    Json doc;
  };
  std::vector<Case> cases = {{"a level-sized document", LevelLike(400)},
                             {"an array", Json::array({1, 2, 3})},
                             {"an empty object", Json::object()},
                             {"a number", Json(3.5)},
                             {"a string", Json("long enough not to fit in the short-string buffer")},
                             {"null", Json()}};
  for (auto& c : cases) {
    DisposeJsonLater(c.doc);
    EXPECT_TRUE(c.doc.is_null()) << c.what;
  }
  FinishJsonDisposal();
  EXPECT_EQ(JsonDisposalPending(), 0u);
}

TEST(JsonDisposal, TakesHandOversFromSeveralThreadsAtOnce) {
  constexpr int kThreads = 4, kEach = 25;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < kEach; ++i) {
        Json doc = LevelLike(20 + i);
        DisposeJsonLater(doc);
        ASSERT_TRUE(doc.is_null());
      }
    });
  for (auto& t : threads) t.join();
  FinishJsonDisposal();
  EXPECT_EQ(JsonDisposalPending(), 0u);
}

// The worker ends a while after its last document; the next hand-over starts
// another, and that one is freed too.
TEST(JsonDisposal, FreesHandOversAfterTheWorkerHasEnded) {
  for (int round = 0; round < 2; ++round) {
    Json doc = LevelLike(50);
    DisposeJsonLater(doc);
    EXPECT_TRUE(doc.is_null());
    FinishJsonDisposal();
    EXPECT_EQ(JsonDisposalPending(), 0u) << "round " << round;
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
}

}  // namespace
