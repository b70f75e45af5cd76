/*
 * Keeps up to three texts per key in one process-wide map, a slot for each source, and picks the
 * winner at read time. LoadJson, Set and ParseTuneArg write through Put, which fills one slot and
 * leaves the others alone, so load order between sources does not matter. Reads go through Find;
 * the typed ones hand its text to the matching parser and use the caller's default when that
 * fails. The map has no lock.
 */
#include "engine/config/remote_config.h"

#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/config/json_text.h"
#include "engine/debug/log.h"

namespace engine {
namespace {

// The number is both the slot in Entry::text and the rank: Find scans from the highest down, so a
// new source must be placed by priority and before kSourceCount.
enum Source { kFile = 0, kProgram = 1, kCommandLine = 2, kSourceCount = 3 };

// Together with std::equal_to<> this lets find take a string_view without building a std::string;
// the standard makes both types hash alike for equal text.
struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

// One key's text from each source; the highest source that has one wins.
struct Entry {
    std::array<std::optional<std::string>, kSourceCount> text;
};

using EntryMap = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

EntryMap& Entries() {
    static EntryMap entries;
    return entries;
}

// Returns a pointer into the map, or nullptr. An empty text still counts as set: after "--tune k="
// a file's "3" stays hidden, and GetInt gives its default rather than 3.
const std::string* Find(std::string_view key) {
    auto& entries = Entries();
    auto it = entries.find(key);
    if (it == entries.end()) return nullptr;
    for (int source = kSourceCount - 1; source >= 0; --source) {
        if (it->second.text[source]) return &*it->second.text[source];
    }
    return nullptr;
}

// Copies both views, so callers may pass slices of argv or of a temporary. A second write from the
// same source replaces the first.
void Put(Source source, std::string_view key, std::string_view text) {
    auto& entries = Entries();
    auto it = entries.find(key);
    if (it == entries.end()) it = entries.emplace(std::string(key), Entry{}).first;
    it->second.text[source] = std::string(text);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

// Anything left over after the digits fails the whole text: "12x" and "1.5" give nullopt, as do
// spaces at either end.
std::optional<int32_t> RemoteConfig::ParseInt(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars would take a second sign or nothing at all; the text must be digits from here.
    if (text.empty() || !IsDigit(text.front())) return std::nullopt;
    // Parsed as 64 bits so that the sign can be applied before the range check (-2147483648).
    int64_t magnitude = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    const int64_t value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

std::optional<float> RemoteConfig::ParseFloat(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // A digit or a point must start the number: this turns away "inf", "nan" and a second sign.
    if (text.empty() || !(IsDigit(text.front()) || text.front() == '.')) return std::nullopt;
    float value = 0;
    auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // A lone "." gets past the check above but fails here, and "1e999" is reported as out of
    // range.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return negative ? -value : value;
}

std::optional<bool> RemoteConfig::ParseBool(std::string_view text) {
    if (text == "1" || EqualsNoCase(text, "true")) return true;
    if (text == "0" || EqualsNoCase(text, "false")) return false;
    return std::nullopt;
}

std::string RemoteConfig::GetString(std::string_view key, std::string_view def) {
    const std::string* text = Find(key);
    return text ? *text : std::string(def);
}

// When the key is absent the returned view is def itself, so it lives only as long as the caller's
// text.
std::string_view RemoteConfig::GetText(std::string_view key, std::string_view def) {
    const std::string* text = Find(key);
    return text ? std::string_view(*text) : def;
}

int32_t RemoteConfig::GetInt(std::string_view key, int32_t def) {
    const std::string* text = Find(key);
    if (!text) return def;
    return ParseInt(*text).value_or(def);
}

float RemoteConfig::GetFloat(std::string_view key, float def) {
    const std::string* text = Find(key);
    if (!text) return def;
    return ParseFloat(*text).value_or(def);
}

bool RemoteConfig::GetBool(std::string_view key, bool def) {
    const std::string* text = Find(key);
    if (!text) return def;
    return ParseBool(*text).value_or(def);
}

bool RemoteConfig::HasKey(std::string_view key) {
    return Find(key) != nullptr;
}

bool RemoteConfig::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("remote config: cannot read {}; no values taken from it", path);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return LoadJson(text.str(), path);
}

bool RemoteConfig::LoadJson(std::string_view json, std::string_view origin) {
    // Checked before anything is built, as the dump below recurses into nested values; 100 levels
    // pass and 101 are refused.
    if (JsonTooDeep(json)) {
        Log::Error(
            "remote config: {} is not valid JSON (nested deeper than {} levels); no values taken "
            "from it",
            origin, kMaxJsonDepth);
        return false;
    }
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(json.begin(), json.end());
    } catch (const nlohmann::json::exception& e) {
        Log::Error("remote config: {} is not valid JSON ({}); no values taken from it", origin, e.what());
        return false;
    }
    if (!root.is_object()) {
        Log::Error("remote config: {} must hold a JSON object of key -> value; no values taken from it",
                   origin);
        return false;
    }
    // Gathered first and stored only after the whole object has been walked, so an exception on
    // the way leaves the map as it was.
    std::vector<std::pair<std::string, std::string>> values;
    values.reserve(root.size());
    int ignored = 0;
    for (const auto& [key, value] : root.items()) {
        if (value.is_string()) {
            // Taken as is, since dump would wrap the string in quotes and escape it.
            values.emplace_back(key, value.get<std::string>());
        } else if (value.is_null()) {
            // A null does not erase: a value from an earlier file stays in force.
            ++ignored;
        } else {
            // Numbers in their shortest exact form ("0.25", "150"), booleans as "true"/"false",
            // and nested values (a chest list, say) as compact JSON text.
            values.emplace_back(key, value.dump());
        }
    }
    if (ignored > 0) Log::Warn("remote config: {}: {} keys with null values ignored", origin, ignored);
    for (const auto& [key, text] : values) Put(kFile, key, text);
    return true;
}

void RemoteConfig::Set(std::string_view key, std::string_view text) {
    Put(kProgram, key, text);
}

bool RemoteConfig::ParseTuneArg(std::string_view keyEqualsValue) {
    const size_t eq = keyEqualsValue.find('=');
    if (eq == std::string_view::npos || eq == 0) {
        Log::Error("--tune expects KEY=VALUE, got \"{}\"; ignored", keyEqualsValue);
        return false;
    }
    // "a=b=c" gives the key "a" and the value "b=c".
    Put(kCommandLine, keyEqualsValue.substr(0, eq), keyEqualsValue.substr(eq + 1));
    return true;
}

int RemoteConfig::ApplyCommandLine(int argc, const char* const* argv) {
    constexpr std::string_view kFlag = "--tune";
    int applied = 0;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i] ? argv[i] : "";
        if (arg == kFlag) {
            if (i + 1 >= argc) {
                Log::Error("--tune at the end of the command line has no KEY=VALUE; ignored");
                break;
            }
            // Steps over the value so that the loop does not look at it as an option of its own; a
            // malformed pair is used up too but not counted.
            applied += ParseTuneArg(argv[++i]) ? 1 : 0;
        } else if (arg.size() > kFlag.size() && arg.substr(0, kFlag.size() + 1) == "--tune=") {
            applied += ParseTuneArg(arg.substr(kFlag.size() + 1)) ? 1 : 0;
        }
    }
    return applied;
}

// Command-line overrides go too, so ApplyCommandLine has to run again if they are to hold.
void RemoteConfig::Clear() {
    Entries().clear();
}

}  // namespace engine
