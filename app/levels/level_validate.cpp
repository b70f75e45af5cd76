/*
 * Walks the level folders, puts each file's text through a plain JSON parse, the game's loader and
 * a trial build of each entry, and collects what goes wrong as problems in one shared report.
 * ValidateContent drives the walk with one tool scene for all files and remembers which paths it
 * met, so that it can name absent levels afterwards. ValidateLevelText does the work for one file:
 * early failures of the whole file end its check, while a problem in one entry lets the next
 * entries go on. Log captures serve two ends here, as the source of skip reasons and to keep build
 * chatter out of the output.
 */
#include "app/levels/level_validate.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/levels/level_generator.h"
#include "app/levels/tool_scene.h"
#include "engine/config/json_text.h"
#include "engine/debug/log.h"
#include "engine/object/scene.h"
#include "game/core/ilevel_object.h"
#include "game/core/level_data.h"
#include "game/core/level_editor.h"

namespace dd::levels {

namespace {

namespace LE = Halvex::Tools::LevelEditor;
using Json = nlohmann::json;

// The loader names a skipped entry as `level "<path>" entry <i>: <why>; skipped`: the why.
std::string SkipReason(const engine::Log::Capture& log, int index) {
    // The leading space and the colon make the match exact: the marker for entry 1 is " entry 1:
    // ", which is not found in a line about entry 11 or entry 21.
    const std::string marker = " entry " + std::to_string(index) + ": ";
    for (const engine::LogLine& line : log.lines()) {
        const size_t at = line.text.find(marker);
        if (at == std::string::npos) continue;
        std::string why = line.text.substr(at + marker.size());
        // Searching from the end cuts only the closing words, so a reason that itself contains ";
        // skipped" keeps its earlier part.
        if (const size_t end = why.rfind("; skipped"); end != std::string::npos) why.resize(end);
        return why;
    }
    // Reached when no captured line names the entry; the caller still gets a text to report.
    return "the loader skips it";
}

// Gives the top-level field names of a record. The flag tells a record that is an object without
// fields from text that is no object at all, since both give an empty list.
std::vector<std::string> RecordKeys(std::string_view text, bool& isObject) {
    std::vector<std::string> keys;
    // The last argument turns exceptions off: text that does not parse gives a discarded value,
    // for which is_object() is false.
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    isObject = j.is_object();
    if (isObject) {
        for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    }
    return keys;
}

// These names must agree with the ones listed in the "has no finish" message of ValidateLevelText.
bool IsFinish(const std::string& templateName) {
    return templateName == "Finish" || templateName == "FinishBonus" || templateName == "FightFinish";
}

// Whole numbers in a record beyond what a level's values can be: the number's value saturates at
// the 32-bit limit, and a number that strong beats every level-end stage.
constexpr int64_t kLargestValue = 999999999;

// Returns one message per top-level field that holds a number outside ±kLargestValue, either
// directly or as an element of its array. Text that is not a JSON object gives no messages, as
// LoadParameters is what judges that.
std::vector<std::string> OutsizedValues(std::string_view text) {
    std::vector<std::string> out;
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (!j.is_object()) return out;
    const auto outsized = [](const Json& v) {
        // Unsigned has to be tested first, because is_number_integer() is true for unsigned
        // numbers too. Read as int64_t, 18446744073709551615 would turn into -1 and pass as small.
        if (v.is_number_unsigned()) return v.get<uint64_t>() > static_cast<uint64_t>(kLargestValue);
        if (v.is_number_integer())
            return v.get<int64_t>() > kLargestValue || v.get<int64_t>() < -kLargestValue;
        if (v.is_number_float()) return std::abs(v.get<double>()) > static_cast<double>(kLargestValue);
        return false;
    };
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool bad = outsized(it.value());
        if (it.value().is_array()) {
            for (const Json& v : it.value()) bad = bad || outsized(v);
        }
        // The message quotes the whole value, so {"a": [5, 2000000000]} gives a single message for
        // "a" that shows both elements.
        if (bad) {
            out.push_back("\"" + it.key() + "\" holds " + it.value().dump() + ", beyond ±" +
                          std::to_string(kLargestValue) +
                          ": the number's value would sit at the 32-bit limit, stronger than any level end");
        }
    }
    return out;
}

// Blank means nothing but white space, or exactly the two characters {}. An object with a space
// between the braces does not count as blank.
bool BlankRecord(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos || text == "{}";
}

// "Level 2" before "Level 10".
bool NaturalLess(const std::string& a, const std::string& b) {
    // i and j run separately, because two digit runs of different length would put the names out
    // of step.
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit(static_cast<unsigned char>(a[i])) &&
            std::isdigit(static_cast<unsigned char>(b[j]))) {
            size_t ei = i, ej = j;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
            // Digit runs are compared as text, so a long run cannot overflow an integer. The
            // shorter run is the smaller number: "2" has one digit and "10" has two, so 2 comes
            // first. Runs of equal length compare digit by digit. A leading zero counts as a
            // digit, which puts "02" after "2".
            const std::string na = a.substr(i, ei - i), nb = b.substr(j, ej - j);
            if (na.size() != nb.size()) return na.size() < nb.size();
            if (na != nb) return na < nb;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j]) return a[i] < b[j];
        ++i;
        ++j;
    }
    // One name has run out here, and the one with less left over comes first. Equal names give 0 <
    // 0, false, as std::sort requires of its comparison.
    return a.size() - i < b.size() - j;
}

// A folder that cannot be opened gives an empty list through the error code; ValidateContent then
// reports the levels it expected there as missing.
std::vector<std::filesystem::path> JsonFiles(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        if (e.is_regular_file(ec) && e.path().extension() == ".json") files.push_back(e.path());
    }
    // Directory iteration has no fixed order, so sorting is what makes the problem list come out
    // the same on each run.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        return NaturalLess(a.filename().string(), b.filename().string());
    });
    return files;
}

}  // namespace

// A negative entry stands for the whole file and leaves the entry part out of the line.
std::string FormatProblem(const LevelProblem& p) {
    if (p.entry < 0) return p.path + ": " + p.what;
    return p.path + ": entry " + std::to_string(p.entry) + ": " + p.what;
}

void ValidateLevelText(ToolScene& tool, const std::string& path, std::string_view text,
                       ValidateReport& report) {
    ++report.files;
    const auto problem = [&](int entry, std::string what) {
        report.problems.push_back({path, entry, std::move(what)});
    };
    // Comes before both the parse here and the loader's own, so text nested too deeply reaches
    // neither.
    if (engine::JsonTooDeep(text)) {
        problem(-1, "is not JSON (nested deeper than " + std::to_string(engine::kMaxJsonDepth) + " levels)");
        return;
    }
    // The text is parsed a second time beside the loader because the loader's result holds only
    // the entries it accepted. The raw list tells how many there were, and the exception carries
    // the position and cause of a syntax error.
    Json raw;
    try {
        raw = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        // A syntax error, or a number beyond the range of a double (1e400).
        problem(-1, std::string("is not JSON (") + e.what() + ")");
        return;
    }
    // The tests must stay in this order: contains() guards the [] lookup, which on a mutable
    // object would insert a missing key. Zero stands for any other shape, and whether that shape
    // is level data is left to FromJson.
    const size_t rawCount = raw.is_object() && raw.contains("levelObjects") && raw["levelObjects"].is_array()
                                ? raw["levelObjects"].size()
                                : 0;

    std::shared_ptr<LE::LevelData> data;
    {
        // The capture has to live until the loop below is done, since SkipReason reads the
        // loader's lines from it.
        engine::Log::Capture log;
        data = LE::LevelData::FromJson(text, path);
        if (!data) {
            problem(-1, "is not level data (a JSON object with a \"levelObjects\" list)");
            return;
        }
        // entryIndex is the position in the file's list, so a gap marks a skipped entry: with four
        // raw entries and {0, 1, 3} read, entry 2 is reported.
        std::set<int> read;
        for (const LE::LevelObject& o : data->levelObjects) read.insert(o.entryIndex);
        for (int i = 0; i < static_cast<int>(rawCount); ++i) {
            if (!read.count(i)) problem(i, SkipReason(log, i));
        }
    }
    // Skipped entries count too. A file that failed before this point adds to the file count but
    // not to the entry count.
    report.entries += static_cast<int>(rawCount);
    // Only a list that is empty in the file ends here. If the loader skipped each entry of a
    // longer list, the check goes on and also reports the absent finish.
    if (rawCount == 0) {
        problem(-1, "has no track objects: nothing to play and no finish to reach");
        return;
    }

    engine::GameObject* container = tool.NewContainer("Validate " + path);
    // Where the road ends and where the finishes stand: a level needs a finish the number can
    // reach before it runs out of road.
    std::optional<float> roadEnd;
    std::vector<std::pair<int, float>> finishes;  // entry, z
    for (const LE::LevelObject& entry : data->levelObjects) {
        engine::GameObject* copy = nullptr;
        {
            // Building a template may log its own complaints; they are not the level's.
            engine::Log::Capture quiet;
            copy = LE::BuildLevelObject(entry.Object, container);
        }
        if (!copy) {
            problem(entry.entryIndex, "no template named \"" + entry.Object + "\"");
            continue;
        }
        // The transform must be set before the position and the road end are read below, as both
        // depend on where the entry places the object.
        LE::ApplyTransform(copy->transform(), entry.RootTransfrom);
        // An entry placed inactive counts neither as a finish nor as road.
        if (entry.ActiveSelf) {
            if (IsFinish(entry.Object))
                finishes.emplace_back(entry.entryIndex, copy->transform()->position().z);
            // Each copy is destroyed at the end of its pass, so the container never holds the
            // whole road at once and the farthest end has to be carried along: ends of 40, 60 and
            // 50 leave 60.
            if (const std::optional<float> end = LE::RoadEndZ(container);
                end && (!roadEnd || *end > *roadEnd))
                roadEnd = end;
        }
        auto* level = copy->GetComponentInChildren<LE::ILevelObject>(true);
        // Outside play an object previews its new parameters (drawing its digits with the scene's
        // character sets, which a tool scene has none of); what it says about that is not about
        // the level. A record it refuses is.
        engine::Log::Capture preview;
        if (!level) {
            if (!BlankRecord(entry.ParametersJSON)) {
                problem(entry.entryIndex,
                        "\"" + entry.Object + "\" takes no parameters, but the entry has some");
            }
        } else if (!level->LoadParameters(entry.ParametersJSON)) {
            problem(entry.entryIndex, "the parameters do not fit \"" + entry.Object +
                                          "\" (not a JSON object, or a field of the wrong type)");
        } else if (!BlankRecord(entry.ParametersJSON)) {
            // The reader keeps a field's value for a key it does not know, so a misspelt field
            // would be dropped without a word: name it.
            bool isObject = false, savedIsObject = false;
            // The known fields are taken from what the object itself saves after loading, so a
            // field added to a kind is accepted here as soon as SaveParameters writes it. Only
            // top-level names are compared.
            const std::vector<std::string> keys = RecordKeys(entry.ParametersJSON, isObject);
            const std::vector<std::string> known = RecordKeys(level->SaveParameters(), savedIsObject);
            for (const std::string& k : keys) {
                if (std::find(known.begin(), known.end(), k) == known.end()) {
                    problem(entry.entryIndex, "\"" + k + "\" is not a field of \"" + entry.Object + "\"");
                }
            }
            for (const std::string& why : OutsizedValues(entry.ParametersJSON))
                problem(entry.entryIndex, why);
        }
        // The kind's own checks, of its record as loaded and of how the entry places it.
        if (auto* check = copy->GetComponentInChildren<LE::ILevelCheck>(true)) {
            // This runs even when the record was refused above, so one entry can give several
            // problems.
            const std::string why = check->ParameterProblem({.activeSelf = entry.ActiveSelf});
            if (!why.empty()) problem(entry.entryIndex, why);
        }
        tool.scene().DestroyImmediate(copy);
    }
    tool.scene().DestroyImmediate(container);
    tool.Flush();
    // The finish checks come last because a later entry may still add road. Without any measured
    // road end the positions are not judged.
    if (finishes.empty()) {
        problem(-1,
                "has no finish (\"Finish\", \"FinishBonus\" or \"FightFinish\"): the level never ends "
                "but by running out of road");
    } else if (roadEnd) {
        for (const auto& [index, z] : finishes) {
            // A finish exactly at the road's end passes. With the road ending at 100, one at 120
            // is reported, even when another finish stands within reach.
            if (z > *roadEnd) {
                problem(index, fmt::format("the finish stands at z {} past the end of the road (z {}): the "
                                           "number runs out of road before it",
                                           z, *roadEnd));
            }
        }
    }
}

ValidateReport ValidateContent(const std::string& contentDir, int levelCount) {
    ValidateReport report;
    ToolScene tool;
    const std::filesystem::path root(contentDir);
    std::set<std::string> seen;
    for (const char* folder : {"Levels", "Extras"}) {
        for (const auto& file : JsonFiles(root / folder)) {
            // The folder and the name without ".json" form the resource path, such as
            // "Levels/Level 3", the form that LevelPath(k) is looked up in below.
            const std::string path = std::string(folder) + "/" + file.stem().string();
            std::ifstream in(file, std::ios::binary);
            if (!in) {
                report.problems.push_back({path, -1, "cannot be read"});
                continue;
            }
            std::ostringstream text;
            text << in.rdbuf();
            // Noted before the check, so a file that is present but broken is reported for its
            // contents and not as missing as well.
            seen.insert(path);
            // One file that cannot be checked is a problem of that file; the others are still checked.
            try {
                ValidateLevelText(tool, path, text.str(), report);
            } catch (const std::exception& e) {
                report.problems.push_back({path, -1, std::string("could not be checked (") + e.what() + ")"});
            }
        }
    }
    for (int k = 0; k < levelCount; ++k) {
        if (!seen.count(LevelPath(k))) {
            report.problems.push_back(
                {LevelPath(k), -1, "is missing (the level manager would build no level)"});
        }
    }
    for (std::string_view special : {kBonusLevelPath, kFightLevelPath}) {
        if (!seen.count(std::string(special))) {
            report.problems.push_back({std::string(special), -1, "is missing"});
        }
    }
    return report;
}

}  // namespace dd::levels
