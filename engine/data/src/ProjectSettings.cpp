#include "engine/data/ProjectSettings.hpp"

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <string>

#include "Diagnostics.hpp"
#include "FileIo.hpp"
#include "Json.hpp"

namespace engine {
namespace {

using data::Diagnostics;
using data::JsonValue;

class SettingsReader {
public:
    SettingsReader(std::string_view file, Diagnostics& diagnostics)
        : file_(file), diagnostics_(diagnostics) {}

    void Read(const JsonValue& root, ProjectSettings& s) {
        if (!root.IsObject()) return Fail(root, "expected an object with the project settings");
        const JsonValue* kind = root.Find("kind");
        if (!kind || !kind->IsString() || kind->text != "settings")
            return Fail(kind ? *kind : root, "expected \"kind\": \"settings\"");
        for (const JsonValue& m : root.items) {
            if (m.key == "kind") continue;
            if (m.key == "layers")
                ReadLayers(m, s);
            else if (m.key == "ignoreCollisions")
                pendingIgnores_ = &m;
            else if (m.key == "tags")
                ReadTags(m, s);
            else if (m.key == "physics")
                ReadPhysics(m, s);
            else if (m.key == "headlessFrameDelta")
                ReadSeconds(m, s.headlessFrameDelta, 1.0f / 3.0f);
            else if (m.key == "render")
                ReadRender(m, s);
            else
                Fail(m, fmt::format(
                            "unknown setting {} (expected layers, ignoreCollisions, tags, physics, "
                            "headlessFrameDelta, render)",
                            data::QuoteJson(m.key)));
        }
        // Pairs name layers, so they are read once every name is known.
        if (pendingIgnores_) ReadIgnores(*pendingIgnores_, s);
    }

private:
    void Fail(const JsonValue& at, std::string_view message) {
        diagnostics_.Add(file_, at.line, message);
    }

    void ReadLayers(const JsonValue& v, ProjectSettings& s) {
        if (!v.IsArray() || v.items.size() > ProjectSettings::kLayerCount)
            return Fail(v, fmt::format("layers: expected an array of at most 32 names, found {}",
                                       DescribeJson(v)));
        // A layer's number is its position in the array. A null leaves that layer without a name,
        // and layers past the end of the array keep the names they had in `s`.
        for (size_t i = 0; i < v.items.size(); ++i) {
            const JsonValue& name = v.items[i];
            if (name.IsNull()) {
                s.layerNames[i].clear();
                continue;
            }
            if (!name.IsString()) {
                Fail(name, fmt::format("layers[{}]: expected a name or null, found {}", i,
                                       DescribeJson(name)));
                continue;
            }
            // For ["A", "B", "B"], i = 2 matches j = 1 and is reported. Empty names are exempt,
            // since they mark unnamed layers and may repeat.
            for (size_t j = 0; j < i; ++j)
                if (!name.text.empty() && s.layerNames[j] == name.text)
                    Fail(name, fmt::format("layers[{}]: the name {} is already layer {}", i,
                                           data::QuoteJson(name.text), j));
            s.layerNames[i] = std::string(name.text);
        }
    }

    // Gives the layer's index, or -1 after reporting the problem, so callers need not report it
    // again. A number must be a plain integer: 31 passes, 32 is out of range, and 3.0 is refused
    // because its fraction makes it not integral.
    int Layer(const JsonValue& v, const ProjectSettings& s) {
        if (v.IsString()) {
            const int index = s.LayerIndex(v.text);
            if (index < 0)
                Fail(v, fmt::format("ignoreCollisions: unknown layer {}", DescribeJson(v)));
            return index;
        }
        if (v.IsNumber() && v.integral && v.number >= 0 && v.number < ProjectSettings::kLayerCount)
            return static_cast<int>(v.number);
        Fail(v, fmt::format("ignoreCollisions: expected a layer name or a number 0-31, found {}",
                            DescribeJson(v)));
        return -1;
    }

    void ReadIgnores(const JsonValue& v, ProjectSettings& s) {
        if (!v.IsArray())
            return Fail(v,
                        fmt::format("ignoreCollisions: expected an array of [layer, layer] pairs, "
                                    "found {}",
                                    DescribeJson(v)));
        for (const JsonValue& pair : v.items) {
            if (!pair.IsArray() || pair.items.size() != 2) {
                Fail(pair, fmt::format("ignoreCollisions: expected a pair [layer, layer], found {}",
                                       DescribeJson(pair)));
                continue;
            }
            // Both are looked up before either is tested, so a pair with two bad layers yields two
            // messages.
            const int a = Layer(pair.items[0], s);
            const int b = Layer(pair.items[1], s);
            if (a >= 0 && b >= 0) s.SetLayersCollide(a, b, false);
        }
    }

    void ReadTags(const JsonValue& v, ProjectSettings& s) {
        if (!v.IsArray())
            return Fail(v,
                        fmt::format("tags: expected an array of names, found {}", DescribeJson(v)));
        // The file's list replaces the tags already in `s`. An empty array therefore leaves no
        // tags, and HasTag then accepts any name.
        s.tags.clear();
        for (const JsonValue& tag : v.items) {
            if (!tag.IsString() || tag.text.empty()) {
                Fail(tag, fmt::format("tags: expected a name, found {}", DescribeJson(tag)));
                continue;
            }
            for (const std::string& known : s.tags)
                if (known == tag.text)
                    Fail(tag, fmt::format("tags: {} is listed twice", DescribeJson(tag)));
            s.tags.emplace_back(tag.text);
        }
    }

    // Parses the literal again as a float instead of narrowing the double, so it is rounded once
    // rather than twice. A value such as 1e39 fits a double but not a float, so from_chars fails
    // and it is reported. On failure `out` keeps its value.
    bool Number(const JsonValue& v, std::string_view what, float& out) {
        float value = 0;
        if (v.IsNumber()) {
            const auto [end, ec] =
                std::from_chars(v.text.data(), v.text.data() + v.text.size(), value);
            if (ec == std::errc() && std::isfinite(value)) {
                out = value;
                return true;
            }
        }
        Fail(v, fmt::format("{}: expected a number, found {}", what, DescribeJson(v)));
        return false;
    }

    // The key names the setting in the messages, so `v` must be an object member. With a maximum
    // of 1/3, 0.25 is accepted while 0 and 0.5 are refused.
    void ReadSeconds(const JsonValue& v, float& out, float maximum) {
        float value = 0;
        if (!Number(v, v.key, value)) return;
        if (!(value > 0 && value <= maximum))
            return Fail(v, fmt::format("{}: expected seconds above 0 and at most {}, found {}",
                                       v.key, maximum, v.text));
        out = value;
    }

    // Shorter steps multiply the work of every simulated second (1e-9 s makes one level
    // take many seconds a frame); longer ones let bodies pass through each other.
    void ReadStep(const JsonValue& v, float& out) {
        float value = 0;
        if (!Number(v, v.key, value)) return;
        if (!(value >= ProjectSettings::kMinFixedDeltaTime &&
              value <= ProjectSettings::kMaxFixedDeltaTime))
            return Fail(v, fmt::format("fixedDeltaTime: expected seconds from {} to {}, found {}",
                                       ProjectSettings::kMinFixedDeltaTime,
                                       ProjectSettings::kMaxFixedDeltaTime, v.text));
        out = value;
    }

    void ReadTimeBeforeSleep(const JsonValue& v, float& out) {
        float value = 0;
        if (!Number(v, v.key, value)) return;
        if (value < 0)
            return Fail(v, fmt::format("timeBeforeSleep: expected seconds, 0 or more, found {}",
                                       v.text));
        out = value;
    }

    void ReadMaxSteps(const JsonValue& v, int& out) {
        // The range is checked on the double, before the cast, so a huge literal cannot overflow
        // the int.
        if (!v.IsNumber() || !v.integral || v.number < 1 ||
            v.number > ProjectSettings::kMaxStepsPerFrameLimit)
            return Fail(v,
                        fmt::format("maxStepsPerFrame: expected an integer from 1 to {}, found {}",
                                    ProjectSettings::kMaxStepsPerFrameLimit, DescribeJson(v)));
        out = static_cast<int>(v.number);
    }

    void ReadPhysics(const JsonValue& v, ProjectSettings& s) {
        if (!v.IsObject())
            return Fail(v, fmt::format("physics: expected an object, found {}", DescribeJson(v)));
        for (const JsonValue& m : v.items) {
            if (m.key == "fixedDeltaTime") {
                ReadStep(m, s.fixedDeltaTime);
            } else if (m.key == "maxStepsPerFrame") {
                ReadMaxSteps(m, s.maxPhysicsStepsPerFrame);
            } else if (m.key == "timeBeforeSleep") {
                ReadTimeBeforeSleep(m, s.timeBeforeSleep);
            } else if (m.key == "killHeight") {
                Number(m, "killHeight", s.killHeight);
            } else if (m.key == "gravity") {
                if (!m.IsArray() || m.items.size() != 3) {
                    Fail(m, fmt::format("gravity: expected [x, y, z], found {}", DescribeJson(m)));
                    continue;
                }
                Vector3 g;
                if (Number(m.items[0], "gravity", g.x) && Number(m.items[1], "gravity", g.y) &&
                    Number(m.items[2], "gravity", g.z))
                    s.gravity = g;
            } else {
                Fail(m,
                     fmt::format(
                         "physics: unknown setting {} (expected fixedDeltaTime, maxStepsPerFrame, "
                         "gravity, killHeight, timeBeforeSleep)",
                         data::QuoteJson(m.key)));
            }
        }
    }

    // One profile per platform; only the browser has one.
    void ReadRender(const JsonValue& v, ProjectSettings& s) {
        if (!v.IsObject())
            return Fail(v, fmt::format("render: expected an object, found {}", DescribeJson(v)));
        for (const JsonValue& m : v.items) {
            if (m.key == "browser")
                ReadQuality(m, s.browserRender);
            else
                Fail(m, fmt::format("render: unknown platform {} (expected browser)",
                                    data::QuoteJson(m.key)));
        }
    }

    void ReadQuality(const JsonValue& v, RenderQualitySettings& q) {
        if (!v.IsObject())
            return Fail(v, fmt::format("render.{}: expected an object, found {}", v.key,
                                       DescribeJson(v)));
        for (const JsonValue& m : v.items) {
            if (m.key == "msaaSamples") {
                ReadChoice(m, {0, 1, 2, 4, 8}, q.msaaSamples);
            } else if (m.key == "shadowMapSize") {
                ReadChoice(m, {256, 512, 1024, 2048, 4096}, q.shadowMapSize);
            } else if (m.key == "shadowFilterTaps") {
                ReadChoice(m, {1, 4, 9, 16}, q.shadowFilterTaps);
            } else if (m.key == "renderScale") {
                float scale = 0;
                if (!Number(m, "renderScale", scale)) continue;
                if (!(scale >= 0.25f && scale <= 1.0f))
                    Fail(m, fmt::format("renderScale: expected a fraction from 0.25 to 1, found {}",
                                        m.text));
                else
                    q.renderScale = scale;
            } else {
                Fail(m, fmt::format("render.{}: unknown setting {} (expected msaaSamples, "
                                    "shadowMapSize, shadowFilterTaps, renderScale)",
                                    v.key, data::QuoteJson(m.key)));
            }
        }
    }

    void ReadChoice(const JsonValue& v, std::initializer_list<int> allowed, int& out) {
        const bool integral = v.IsNumber() && v.integral;
        for (const int a : allowed)
            if (integral && v.number == a) {
                out = a;
                return;
            }
        std::string list;
        for (const int a : allowed) list += (list.empty() ? "" : ", ") + std::to_string(a);
        Fail(v, fmt::format("{}: expected one of {}, found {}", v.key, list, DescribeJson(v)));
    }

    std::string_view file_;
    Diagnostics& diagnostics_;
    const JsonValue* pendingIgnores_ = nullptr;
};

}  // namespace

// Bit b of mask a says whether the two layers collide. Layers out of range collide with nothing,
// and the check also keeps the shift amount in range.
bool ProjectSettings::LayersCollide(int a, int b) const {
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return false;
    return (collisionMasks[static_cast<size_t>(a)] >> b) & 1u;
}

// Collision is symmetric, so both masks change together: turning it off for 3 and 5 clears bit 5
// of mask 3 and bit 3 of mask 5. Indexes out of range are ignored. When a equals b, the same bit
// is written twice with the same result.
void ProjectSettings::SetLayersCollide(int a, int b, bool collide) {
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return;
    const auto set = [collide](uint32_t& mask, int bit) {
        if (collide)
            mask |= 1u << bit;
        else
            mask &= ~(1u << bit);
    };
    set(collisionMasks[static_cast<size_t>(a)], b);
    set(collisionMasks[static_cast<size_t>(b)], a);
}

// An empty name is refused first; otherwise it would match the first unnamed layer.
int ProjectSettings::LayerIndex(std::string_view name) const {
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (layerNames[static_cast<size_t>(i)] == name) return i;
    return -1;
}

// A project that lists no tags accepts any tag, and "Untagged" is accepted whatever the list
// holds.
bool ProjectSettings::HasTag(std::string_view tag) const {
    if (tags.empty() || tag == "Untagged") return true;
    for (const std::string& t : tags)
        if (t == tag) return true;
    return false;
}

bool ParseProjectSettings(std::string_view text, std::string_view fileName, ProjectSettings& out,
                          std::vector<std::string>* problems) {
    Diagnostics diagnostics;
    data::JsonError error;
    auto doc = data::JsonDocument::Parse(std::string(text), error);
    // The reader fills this copy, so `out` changes only once the whole file has passed. `doc` must
    // stay alive through Read, because its values hold views into it.
    ProjectSettings parsed;
    if (!doc)
        diagnostics.Add(fileName, error.line, error.message);
    else
        SettingsReader(fileName, diagnostics).Read(doc->Root(), parsed);
    const bool ok = diagnostics.Count() == 0;
    if (ok) out = std::move(parsed);
    diagnostics.Deliver(problems);
    return ok;
}

bool LoadProjectSettings(const std::filesystem::path& file, ProjectSettings& out,
                         std::vector<std::string>* problems) {
    std::string text, error;
    if (data::ReadFileLimited(file, data::JsonLimits{}.maxBytes, text, error) !=
        data::ReadStatus::Ok) {
        Diagnostics diagnostics;
        diagnostics.Add(file.string(), 0, error);
        diagnostics.Deliver(problems);
        return false;
    }
    return ParseProjectSettings(text, file.filename().string(), out, problems);
}

}  // namespace engine
