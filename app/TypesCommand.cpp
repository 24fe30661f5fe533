#include "TypesCommand.hpp"

#include "Runtime.hpp"
#include "engine/core/TypeRegistry.hpp"

#include <fmt/format.h>

#include <ostream>

namespace app {
namespace {

std::string_view CategoryName(engine::TypeCategory category) {
    switch (category) {
        case engine::TypeCategory::Component: return "component";
        case engine::TypeCategory::Asset: return "asset";
        case engine::TypeCategory::Record: return "record";
        case engine::TypeCategory::Abstract: return "abstract";
    }
    return "?";
}

void PrintType(const engine::TypeDescription& type, std::ostream& out) {
    out << type.name << " (" << CategoryName(type.category);
    if (type.base) out << ", a " << type.base->name;
    out << ")\n";
    for (const engine::FieldDescription* field : type.AllFields()) {
        out << fmt::format("  {}: {}", field->name, field->type ? field->type->cppName : "?");
        if (field->range) out << " " << field->range->Describe();
        if (!field->help.empty()) out << " - " << field->help;
        out << "\n";
    }
    for (const engine::OperationDescription& op : type.operations)
        out << fmt::format("  operation {}({})\n", op.name, engine::ToString(op.argument));
}

}  // namespace

int PrintTypes(const std::optional<std::string>& name, std::ostream& out, std::ostream& err) {
    engine::TypeRegistry types;
    RegisterAllTypes(types);
    if (name) {
        const engine::TypeDescription* type = types.Find(*name);
        if (!type) {
            err << "whirlrun: no type named '" << *name << "' (whirlrun types lists them)\n";
            return 1;
        }
        PrintType(*type, out);
        return 0;
    }
    for (const engine::TypeDescription* type : types.All()) PrintType(*type, out);
    return 0;
}

}  // namespace app
