#pragma once
// Freeing a parsed content document is a fair part of loading it (every value
// is its own allocation: 7% of a cold level load). Documents done with on the
// main thread are handed here and freed on a worker, so a level load does not
// wait for its teardown.
#include <nlohmann/json.hpp>

#include <cstddef>

namespace engine {

// Takes the document (leaving null) and frees it on the disposal worker.
// Frees it here instead where there is no worker to be had: a page built
// without threads, a sanitizer build, a thread that cannot be started, or the
// program ending.
void DisposeJsonLater(nlohmann::json& doc);

// Waits until every document handed over so far is freed. For tests and
// memory figures; the game never needs to wait.
void FinishJsonDisposal();

// Documents handed over and not yet freed.
size_t JsonDisposalPending();

}  // namespace engine
