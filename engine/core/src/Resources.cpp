/*
 * Loads assets through a replaceable provider function and, separately, turns relative asset names
 * into real file paths. ResolveAssetFile first rejects bad names by their text alone, then follows
 * symbolic links on disk and requires the result to lie under the real assets folder. Each refusal
 * gives a status and a readable reason.
 */
#include "engine/core/Resources.hpp"

#include <fmt/format.h>

#include <system_error>

namespace engine {
namespace {
Resources::Provider& CurrentProvider() {
    static Resources::Provider provider;
    return provider;
}
}  // namespace

void Resources::SetProvider(Provider provider) { CurrentProvider() = std::move(provider); }

bool Resources::HasProvider() { return static_cast<bool>(CurrentProvider()); }

// Null means no provider, nothing found, or an asset whose type is not the requested one or
// derived from it, so the caller may cast a non-null result to that type.
Asset* Resources::Load(std::string_view path, const TypeDescription& type) {
    const Provider& provider = CurrentProvider();
    if (!provider) return nullptr;
    Asset* asset = provider(path, type);
    return asset && asset->Type().IsA(type) ? asset : nullptr;
}

namespace {

bool IsLoop(const std::error_code& ec) {
    return ec == std::errc::too_many_symbolic_link_levels;
}

// Says what a path that cannot be resolved is: missing, a dangling link, or a loop.
AssetFileStatus Unresolved(const std::filesystem::path& full, const std::error_code& cause,
                           std::string& error) {
    // Separate from cause, which must keep the first failure for the final message.
    std::error_code ec;
    if (IsLoop(cause)) {
        error = "a symbolic link loop";
        return AssetFileStatus::LinkLoop;
    }
    // symlink_status looks at the link itself; plain status would follow it and fail just as
    // canonical did.
    const auto own = std::filesystem::symlink_status(full, ec);
    if (!ec && std::filesystem::is_symlink(own)) {
        const std::filesystem::path target = std::filesystem::read_symlink(full, ec);
        error = fmt::format("a symbolic link to {}, which does not exist", target.string());
        return AssetFileStatus::Missing;
    }
    if (cause == std::errc::no_such_file_or_directory || cause == std::errc::not_a_directory) {
        error = "no such file";
        return AssetFileStatus::Missing;
    }
    error = fmt::format("cannot be opened: {}", cause.message());
    return AssetFileStatus::Failed;
}

}  // namespace

// Sets out only on Ok; on any other result out is untouched and error holds the reason.
AssetFileStatus ResolveAssetFile(const std::filesystem::path& root, std::string_view relative,
                                 std::filesystem::path& out, std::string& error) {
    const std::filesystem::path path(relative);
    if (relative.empty()) {
        error = "the file name is empty";
        return AssetFileStatus::BadPath;
    }
    if (path.has_root_name() || path.has_root_directory()) {
        error = fmt::format("'{}' is not a path relative to the assets folder", relative);
        return AssetFileStatus::BadPath;
    }
    // Any '..' is refused, even one that would stay inside, such as "a/../b".
    for (const auto& part : path) {
        if (part == "..") {
            error = fmt::format("'{}' steps outside the assets folder with '..'", relative);
            return AssetFileStatus::BadPath;
        }
    }
    std::error_code ec;
    // The file's path below has its links resolved, so the root must be resolved too, or a root
    // that is itself a link would never match.
    const std::filesystem::path realRoot = std::filesystem::canonical(root, ec);
    if (ec) {
        error = fmt::format("the assets folder {} cannot be opened: {}", root.string(),
                            ec.message());
        return AssetFileStatus::Failed;
    }
    const std::filesystem::path full = root / path;
    const std::filesystem::path real = std::filesystem::canonical(full, ec);
    if (ec) return Unresolved(full, ec, error);
    // With root /r/assets, a link leading to /r/other/x gives "../other/x" and is refused, while
    // /r/assets/a/x gives "a/x".
    const std::filesystem::path inside = real.lexically_relative(realRoot);
    if (inside.empty() || *inside.begin() == "..") {
        error = fmt::format("leads to {}, outside the assets folder {}", real.string(),
                            root.string());
        return AssetFileStatus::Outside;
    }
    const auto status = std::filesystem::status(real, ec);
    if (ec) return Unresolved(full, ec, error);
    if (std::filesystem::is_directory(status)) {
        error = "a folder, not a file";
        return AssetFileStatus::Folder;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = "not a regular file";
        return AssetFileStatus::Failed;
    }
    out = real;
    return AssetFileStatus::Ok;
}

}  // namespace engine
