#pragma once
// Problems found while reading data, one line each in the form
//   templates/Robot.template.json:14 - Robot/Body: Health.hitPoints: expected a number, found
//   "lots"

#include <fmt/format.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::data {

class Diagnostics {
public:
    /// `line` 0 leaves the line out.
    void Add(std::string_view file, uint32_t line, std::string_view message) {
        if (line > 0)
            lines_.push_back(fmt::format("{}:{} - {}", file, line, message));
        else
            lines_.push_back(fmt::format("{} - {}", file, message));
    }
    size_t Count() const { return lines_.size(); }
    const std::vector<std::string>& Lines() const { return lines_; }
    /// Hands the lines to the caller's list, or to the log as errors when there is none.
    void Deliver(std::vector<std::string>* sink);
    void Clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
};

}  // namespace engine::data
