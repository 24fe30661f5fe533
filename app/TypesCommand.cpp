/*
 * Fills a registry of its own and prints from it, so listing types needs no runtime, assets or
 * data folder.
 */
#include "TypesCommand.hpp"

#include "Runtime.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/data/TypeListing.hpp"

#include <ostream>

namespace app {

int PrintTypes(const std::optional<std::string>& name, std::ostream& out, std::ostream& err) {
    engine::TypeRegistry types;
    RegisterAllTypes(types);
    if (!name) {
        out << engine::DescribeTypes(types);
        return 0;
    }
    // An empty result means the name is unknown, which gives exit code 1 and leaves out untouched.
    const std::optional<std::string> listing = engine::DescribeType(types, *name);
    if (!listing) {
        err << "whirlrun: no type named '" << *name << "' (whirlrun types lists them)\n";
        return 1;
    }
    out << *listing;
    return 0;
}

}  // namespace app
