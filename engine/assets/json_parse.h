#pragma once
// Content files are parsed here rather than by nlohmann's own parser, which
// spends most of a level's cold load reading characters one at a time. The
// result is the same document nlohmann would build (same value kinds:
// positive whole numbers unsigned, negative ones signed, the rest doubles; a
// repeated key keeps its last value). Text this reader does not take whole
// (any fault, a number out of range, very deep nesting) is handed to nlohmann's parser, so faults are reported in its
// words and nothing it accepts is refused.
#include <nlohmann/json.hpp>

#include <string_view>

namespace engine {

// Throws nlohmann's exception for text it refuses, as nlohmann::json::parse
// does.
nlohmann::json ParseJson(std::string_view text);

// A discarded value (is_discarded()) for text that is not JSON; never throws.
nlohmann::json ParseJsonOrDiscard(std::string_view text);

// Frees a document from its leaves up, leaving null. nlohmann's own teardown
// allocates a list for every array and object it frees; emptied first, they
// need none.
void ReleaseJson(nlohmann::json& doc);

// Only the quick reader: false, with `out` unspecified, where it gives up,
// which includes brackets nesting deeper than `maxDepth` (at most 200). For
// readers with a depth limit of their own, and for tests.
bool ParseJsonQuickly(std::string_view text, nlohmann::json& out, int maxDepth = 200);

}  // namespace engine
