/*
 * Turns the words of a levels command line into calls of the generator, the validator, the play
 * and career runs, or the converter, and their results into printed lines and an exit status.
 * RunLevelsCommand strips the program word and the command word and hands the rest to one function
 * per command, which reads its own options before doing any work. Results go to one stream and
 * complaints about the command line or failed writes to the other, both passed in by the caller.
 * The functions return the exit status itself, so a bad option ends a command with a plain return
 * of Usage.
 */
#include "app/levels/levels_tool.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "app/levels/level_career.h"
#include "app/levels/level_convert.h"
#include "app/levels/level_generator.h"
#include "app/levels/level_play.h"
#include "app/levels/level_validate.h"
#include "app/levels/shipped.h"
#include "app/levels/tool_scene.h"

namespace dd {

namespace {

namespace fs = std::filesystem;
using namespace dd::levels;

// A raw string: the text ends at the first closing parenthesis directly followed by a double
// quote, so that pair must not appear inside it.
const char* kUsage = R"(usage:
  digitdash levels generate [--seed N] [--out DIR] [--report]
      writes content/Levels/Level 0.json … Level 214.json and the bonus and fight levels under
      content/Extras from the seed (default 1), with every track-object template the game has;
      the same seed gives the same files. --report prints the player model's view of each level.
  digitdash levels validate [--content DIR] [--play [--one-process] | --career] [--first N]
      loads every level file through the game's loader; names each entry that does not parse,
      names no template or has parameters its object refuses. Exit status 1 if there is any.
      --play then plays every level (the first N of the play order) with the built-in player from
      the strength it was made for and reports which are won; exit status 1 unless all are.
      Each level plays in a process of its own, as many at once as there are cores; with
      --one-process they play one after another in this one process (the soak).
      --career plays a career from a fresh install through the game's own levels (the first N):
      the built-in player spends on upgrades before each level, retries what it fails, and the
      table per band of 20 levels shows money, upgrade levels and tries; the career stops, exit
      status 1, when a level is failed more than three times in a row, and says whether the
      player then was as strong as the generator made that level for.
  digitdash levels convert IN_DIR OUT_DIR
      runs the game's converter over the old-format level files in IN_DIR and writes each in the
      current format under the same name in OUT_DIR.
)";

// Prints the reason ahead of the full usage text and returns 2, the status for a bad command line,
// so callers can return its result directly.
int Usage(std::ostream& err, const std::string& why) {
    err << "digitdash levels: " << why << "\n" << kUsage;
    return 2;
}

// Replaces an existing file and makes its folders as needed. The error code of the folder step is
// not looked at, since a folder that could not be made shows up as a file that does not open.
bool WriteText(const fs::path& file, const std::string& text, std::ostream& err) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // A failed open leaves the stream in a failed state and the write after it does nothing, so
    // this one test covers both.
    if (!out) {
        err << "digitdash levels: cannot write " << file.string() << "\n";
        return false;
    }
    return true;
}

int Generate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    uint64_t seed = kShippedSeed;
    std::string dir = "content";
    bool report = false;
    for (size_t i = 0; i < args.size(); ++i) {
        // An option that lacks its value because it is the last word fails this test and falls
        // through to the "does not take" branch; the same holds for the other options with a
        // value.
        if (args[i] == "--seed" && i + 1 < args.size()) {
            const std::string& v = args[++i];
            // The whole word must be used up: "12x" stops at the x and is refused. A minus sign
            // does not parse for an unsigned type, and a number beyond 64 bits comes back as an
            // error.
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), seed);
            if (ec != std::errc() || p != v.data() + v.size())
                return Usage(err, "--seed needs a whole number");
        } else if (args[i] == "--out" && i + 1 < args.size()) {
            dir = args[++i];
        } else if (args[i] == "--report") {
            report = true;
        } else {
            return Usage(err, "generate does not take \"" + args[i] + "\"");
        }
    }
    // The tool scene comes first because both the template catalog and the run tuning are read
    // from it, and the generator needs the two of them.
    ToolScene tool;
    const TemplateCatalog catalog = tool.Catalog();
    const GeneratorConfig cfg = ShippedConfig(seed, tool.ReadRunTuning());
    const GeneratedSet set = GenerateAll(cfg, catalog);

    int notWon = 0, objects = 0;
    for (const GeneratedLevel& level : set.levels) {
        // The first file that cannot be written ends the command; levels written before it stay in
        // the folder.
        if (!WriteText(fs::path(dir) / (level.report.path + ".json"), WriteLevelJson(level.file), err))
            return 1;
        objects += level.report.objects;
        // A level the player model does not win is still written and counted. It is named on the
        // error stream and makes the exit status 1 at the end.
        if (!level.report.won) {
            ++notWon;
            err << "digitdash levels: " << level.report.path << " is not won by the player model\n";
        }
    }
    if (report) {
        out << "position asset difficulty length start bullet margin lowest final money negatives objects "
               "softened careless softened hardened upgrades\n";
        // Going through the positions on the outside prints the rows in play order, whatever order
        // the set holds its levels in. A level whose position is outside 0 … kShippedLevelCount -
        // 1 gets no row.
        for (int p = 0; p < kShippedLevelCount; ++p) {
            for (const GeneratedLevel& level : set.levels) {
                const LevelReport& r = level.report;
                if (r.position != p) continue;
                // The column widths follow the header line above, so a changed column needs both
                // edited. The last column joins the upgrade button levels with slashes, as in
                // 3/2/2.
                out << fmt::format(
                    "{:8} {:5} {:10.2f} {:6.0f} {:5} {:6} {:6} {:6} {:5} {:5} {:9} {:7} {:8} {:8.2f} {:8} {:8}  {}\n",
                    r.position, r.asset, r.difficulty, r.length, r.start.value, r.start.bulletValue, r.margin,
                    r.minAfterLoss, r.finalValue, r.moneyPickups, r.negativeTotal, r.objects, r.softenings,
                    r.carelessShare, r.carelessSoftenings, r.carelessHardenings, fmt::join(r.strength.buttonLevels, "/"));
            }
        }
    }
    // The separator goes in front of each name but the first, so the list has no trailing comma.
    std::string used;
    for (const std::string& name : catalog.names()) used += (used.empty() ? "" : ", ") + name;
    out << fmt::format("levels: wrote {} levels ({} objects) to {} with seed {}; templates: {}\n",
                       set.levels.size(), objects, dir, seed, used.empty() ? "none" : used);
    return notWon == 0 ? 0 : 1;
}

int Validate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string dir = "content";
    bool play = false;
    bool career = false;
    bool oneProcess = false;
    // -1 means that --first was not given; it is handed on as it stands to the play and career
    // runs.
    int playCount = -1;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--content" && i + 1 < args.size()) {
            dir = args[++i];
        } else if (args[i] == "--play") {
            play = true;
        } else if (args[i] == "--one-process") {
            oneProcess = true;
        } else if (args[i] == "--career") {
            career = true;
        } else if (args[i] == "--first" && i + 1 < args.size()) {
            const std::string& v = args[++i];
            // playCount is signed, so "-3" parses and has to be refused by the separate test for a
            // negative count. Zero is accepted.
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), playCount);
            if (ec != std::errc() || p != v.data() + v.size() || playCount < 0)
                return Usage(err, "--first needs a whole number");
        } else {
            return Usage(err, "validate does not take \"" + args[i] + "\"");
        }
    }
    // The content check runs in each mode, and any problem it finds returns 1 below before a level
    // is played.
    const ValidateReport report = ValidateContent(dir, kShippedLevelCount);
    for (const LevelProblem& p : report.problems) out << FormatProblem(p) << "\n";
    out << fmt::format("levels: {} files, {} entries checked, {} problem{}\n", report.files, report.entries,
                       report.problems.size(), report.problems.size() == 1 ? "" : "s");
    if (!report.problems.empty()) return 1;
    // Career is looked at before --play, so it is the run that happens when both are given.
    if (career) {
        CareerOptions options;
        options.count = playCount;
        options.compareStopWithModel = true;
        return RunCareerValidation(options, out);
    }
    if (oneProcess && !play) return Usage(err, "--one-process goes with --play");
    // Without --play the command ends with 0 here, since a report with problems has already
    // returned.
    return play ? RunPlayValidation(dir, playCount, out,
                                    oneProcess ? PlayProcesses::One : PlayProcesses::PerLevel)
                : 0;
}

int Convert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // The count is tested first because both words are used by index below.
    if (args.size() != 2) return Usage(err, "convert needs IN_DIR and OUT_DIR");
    std::error_code ec;
    // With the error code overload a path that does not exist gives false instead of an exception,
    // and so ends in the usage message.
    if (!fs::is_directory(args[0], ec)) return Usage(err, "\"" + args[0] + "\" is not a folder");
    const ConvertReport report = ConvertLevels(args[0], args[1]);
    for (const std::string& p : report.problems) out << p << "\n";
    out << fmt::format("levels: converted {} of {} files ({} objects) into {}; {} problem{}\n",
                       report.written, report.files, report.objects, args[1], report.problems.size(),
                       report.problems.size() == 1 ? "" : "s");
    // Any problem gives status 1, even when other files were converted and written.
    return report.problems.empty() ? 0 : 1;
}

}  // namespace

int RunLevelsCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    // Drops argv[0] and copes with an argc of zero or less, where both ends of the range are argv
    // and the list is empty. For "levels validate --play" argc is 3 and args becomes "validate",
    // "--play".
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + std::max(argc, 0));
    if (args.empty()) return Usage(err, "needs a command");
    const std::string command = args.front();
    // With the command word removed, each command function sees only its own options, starting at
    // index 0.
    args.erase(args.begin());
    if (command == "generate") return Generate(args, out, err);
    if (command == "validate") return Validate(args, out, err);
    if (command == "convert") return Convert(args, out, err);
    // Help that was asked for goes to the normal output with status 0, whereas the same text after
    // a mistake goes to the error stream with status 2.
    if (command == "--help" || command == "help") {
        out << kUsage;
        return 0;
    }
    return Usage(err, "unknown command \"" + command + "\"");
}

int RunLevelsCommand(int argc, const char* const* argv) {
    return RunLevelsCommand(argc, argv, std::cout, std::cerr);
}

}  // namespace dd
