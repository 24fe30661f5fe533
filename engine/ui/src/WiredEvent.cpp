/*
 * Raises an event's wired calls while counting how deeply such raises nest, so a loop of events
 * ends in a logged error and not in endless recursion.
 */
#include "engine/ui/WiredEvent.hpp"

#include "engine/core/Log.hpp"

namespace engine::detail {

namespace {
int wiredNesting = 0;  // main thread only, like every interface event
}  // namespace

int RaiseWiredCalls(const CallList& calls, std::string_view holder) {
    if (calls.Empty()) return 0;
    if (wiredNesting >= kMaxWiredNesting) {
        Log::Errorf("ui",
                    "{}: wired calls nested {} deep, so a call leads back to an event that is "
                    "still being raised (a button clicking itself?); these calls are skipped",
                    holder, wiredNesting);
        return 0;
    }
    ++wiredNesting;
    // Its destructor lowers the count only after Raise has returned.
    struct Unnest {
        ~Unnest() { --wiredNesting; }
    } unnest;
    return calls.Raise(holder);
}

}  // namespace engine::detail
