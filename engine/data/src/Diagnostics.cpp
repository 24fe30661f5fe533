/*
 * Appends the gathered lines to the caller's list or logs them, then forgets them so none repeats.
 */
#include "Diagnostics.hpp"

#include "engine/core/Log.hpp"

namespace engine::data {

void Diagnostics::Deliver(std::vector<std::string>* sink) {
    if (sink) {
        sink->insert(sink->end(), lines_.begin(), lines_.end());
    } else {
        for (const std::string& line : lines_) Log::Error("data", line);
    }
    lines_.clear();
}

}  // namespace engine::data
