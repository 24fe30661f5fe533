/*
 * Provides one random generator for the whole process, seeded from the steady clock on first use
 * and shared by every caller after that.
 */
#include "template/utils/ListExt.hpp"

#include <chrono>

namespace Mirefold {

engine::Random& ListExt::SharedRandom() {
    static engine::Random random(
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return random;
}

}  // namespace Mirefold
