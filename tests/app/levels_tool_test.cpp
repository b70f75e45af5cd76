// `digitdash levels`: validation through the game's loader path, the old-format converter and the
// command line, over small fixture templates of the test's own; then the real thing: generated
// levels and the shipped content validate against the game's templates.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/levels/level_convert.h"
#include "app/levels/level_validate.h"
#include "app/levels/levels_tool.h"
#include "app/levels/shipped.h"
#include "app/levels/tool_scene.h"
#include "engine/object/scene.h"
#include "engine/resources/resources.h"
#include "game/core/ilevel_object.h"
#include "game/core/level_data.h"
#include "game/core/level_editor.h"
#include "test_paths.h"

namespace fs = std::filesystem;
using namespace dd::levels;
namespace LE = Halvex::Tools::LevelEditor;

namespace {

// A track object with a two-field record, and a digits child the level places.
class TestNumber : public engine::Component, public LE::ILevelObject {
public:
    // The defaults matter to the converter test: an old entry with empty "parameters" has to come
    // out as myValue 0 and canMove false.
    int32_t myValue = 0;
    bool canMove = false;
    // Field names must stay spelled exactly as in LoadParameters, or a saved record no longer
    // reads back into the same fields.
    std::string SaveParameters() const override {
        return LE::ParameterWriter().Write("myValue", myValue).Write("canMove", canMove).ToJson();
    }
    // Both reads go through one reader and a single ok() answers for both, so a record such as
    // {"myValue": "ten"} makes this return false. The validator test expects that as a "do not
    // fit" problem.
    bool LoadParameters(std::string_view json) override {
        LE::ParameterReader r(json);
        r.Read("myValue", myValue).Read("canMove", canMove);
        return r.ok();
    }
};

// Templates are registered through a static call, not on a scene, so a test can register them
// before it runs the command, which is given no scene. Several tests call this in one process, so
// registering the same name again has to stay harmless. "Gte" and "Nope" are deliberately left
// out: the tests use them as unknown templates.
void RegisterFixtures() {
    engine::Resources::RegisterTemplate("TestNumber", [](engine::Scene& s, engine::Transform* parent) {
        engine::GameObject* o = s.CreateGameObject("TestNumber", parent);
        o->AddComponent<TestNumber>();
        // The child starts at y 0.5 so that a level's own child placement shows: the converter
        // test loads 0.75 and would still find 0.5 if ChildTransfrom were ignored.
        s.CreateGameObject("Digits", o->transform())->transform()->SetLocalPosition({0, 0.5f, 0});
        return o;
    });
    // No component here implements ILevelObject, which is why an entry that gives TestRoad a
    // record is reported as "takes no parameters".
    engine::Resources::RegisterTemplate("TestRoad", [](engine::Scene& s, engine::Transform* parent) {
        return s.CreateGameObject("TestRoad", parent);
    });
}

// A scratch folder that lives as long as the object. Two that are alive together need different
// names, as with "convert_in" and "convert_out", because the constructor empties whatever already
// stands at its path.
class TempDir {
public:
    explicit TempDir(const std::string& name)
        : path_(fs::temp_directory_path() /
                ("dd_levels_" + name + "_" +
                 std::to_string(::testing::UnitTest::GetInstance()->random_seed()))) {
        // Clears what a run that ended before its destructor may have left, so that old files are
        // not counted or validated.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }
    // The relative path may name subfolders, as in "Levels/Level 0.json"; they are created first
    // because ofstream does not create folders.
    void Write(const std::string& relative, const std::string& text) const {
        fs::create_directories((path_ / relative).parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before the command reads it.
        std::ofstream(path_ / relative, std::ios::binary) << text;
    }

private:
    fs::path path_;
};

// Reads in binary so that comparisons are byte for byte. A file that cannot be opened gives an
// empty string and no error, so check that it exists where that difference matters.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the command inside the test process and returns its exit status: in these tests 0 for
// success, 1 for problems found, 2 for a bad command line. When out is given, it receives the
// normal output followed by the error output.
int Levels(std::vector<std::string> words, std::string* out = nullptr) {
    std::vector<const char*> argv;
    // The word goes in before the pointers are taken: inserting later could move the strings and
    // leave argv dangling.
    words.insert(words.begin(), "levels");
    for (const std::string& w : words) argv.push_back(w.c_str());
    std::ostringstream o, e;
    const int status = dd::RunLevelsCommand(static_cast<int>(argv.size()), argv.data(), o, e);
    if (out) *out = o.str() + e.str();
    return status;
}

// Nine entries, of which 1 to 6 are each wrong in a different way. Entries 0, 7 and 8 are good,
// and entry 8 is the finish, without which the level as a whole would add another problem.
// Changing the order or number here also changes the indices and totals expected below.
const char* kEntries = R"({"levelObjects": [
  {"Object": "TestRoad"},
  {"Object": "Gte"},
  {"Object": "TestNumber", "ParametersJSON": "{\"myValue\": \"ten\"}"},
  {"Object": "TestNumber", "ParametersJSON": "{\"myvalue\": 3}"},
  42,
  {"Object": "TestRoad", "ActiveSelf": "yes"},
  {"Object": "TestRoad", "ParametersJSON": "{\"x\": 1}"},
  {"Object": "TestNumber", "ParametersJSON": "{\"myValue\": -4, \"canMove\": true}"},
  {"Object": "Finish"}
]})";

}  // namespace

TEST(LevelsValidate, NamesEachBadEntryByIndex) {
    ToolScene tool;
    RegisterFixtures();
    ValidateReport report;
    ValidateLevelText(tool, "Levels/Level 9", kEntries, report);
    EXPECT_EQ(report.files, 1);
    // Bad entries count too, even the bare 42 that is no object.
    EXPECT_EQ(report.entries, 9);
    struct Expected {
        int entry;
        const char* fragment;
    } expected[] = {
        {1, "no template named \"Gte\""},
        {2, "do not fit \"TestNumber\""},
        {3, "\"myvalue\" is not a field of \"TestNumber\""},
        {4, "not an object"},
        {5, "ActiveSelf"},
        {6, "takes no parameters"},
    };
    // The indices in the table are all different, so the equal size together with the search below
    // proves one problem for each of entries 1 to 6 and none for 0, 7 and 8.
    ASSERT_EQ(report.problems.size(), std::size(expected));
    for (const Expected& x : expected) {
        const auto it = std::find_if(report.problems.begin(), report.problems.end(),
                                     [&](const LevelProblem& p) { return p.entry == x.entry; });
        // This must be an ASSERT, since the iterator is dereferenced right after it.
        ASSERT_NE(it, report.problems.end()) << "entry " << x.entry;
        EXPECT_EQ(it->path, "Levels/Level 9");
        EXPECT_NE(it->what.find(x.fragment), std::string::npos) << FormatProblem(*it);
    }
    // rfind with position 0 can match only at the start of the text, so this checks a prefix.
    EXPECT_EQ(FormatProblem(report.problems.front()).rfind("Levels/Level 9: entry ", 0), 0u);
}

TEST(LevelsValidate, AFileThatIsNotLevelDataIsOneProblem) {
    ToolScene tool;
    struct Case {
        const char* text;
        const char* fragment;
    } cases[] = {{"{\"levelObjects\": [", "is not JSON"},
                 {"{\"objects\": []}", "is not level data"},
                 {"[]", "is not level data"}};
    for (const Case& c : cases) {
        ValidateReport report;
        ValidateLevelText(tool, "Levels/Level 1", c.text, report);
        ASSERT_EQ(report.problems.size(), 1u) << c.text;
        // Entry -1 marks a problem of the whole file, as opposed to one entry of its list.
        EXPECT_EQ(report.problems[0].entry, -1);
        EXPECT_NE(report.problems[0].what.find(c.fragment), std::string::npos) << report.problems[0].what;
    }
}

// A road piece from z 0 to 10 (Road is 10 long), and an entry with the given placement fields.
std::string Entry(const std::string& object, const std::string& extra = "") {
    // The extra text is pasted in as raw JSON members after a comma, so Entry("Road", "\"A\": 1")
    // gives {"Object": "Road", "A": 1}. Quotes inside a ParametersJSON string have to be escaped
    // by the caller.
    return R"({"Object": ")" + object + "\"" + (extra.empty() ? "" : ", " + extra) + "}";
}
std::string Level(std::initializer_list<std::string> entries) {
    std::string text = R"({"levelObjects": [)";
    // The text ends in '[' only before the first entry, so a comma goes before every later one and
    // none trails.
    for (const std::string& e : entries) text += (text.back() == '[' ? "" : ", ") + e;
    return text + "]}";
}

// What would make a level never end, or never load, is a problem of that level.
TEST(LevelsValidate, LevelsThatCannotEndAreProblems) {
    ToolScene tool;
    const std::string road = Entry("Road", R"("RootTransfrom": {"LocalPosition": {"x": 0, "y": 0, "z": 5}})");
    const std::string finish =
        Entry("Finish", R"("RootTransfrom": {"LocalPosition": {"x": 0, "y": 0, "z": 8}})");
    // The nesting is used twice. As a plain value it exceeds the file's depth limit; inside a
    // ParametersJSON string the outer parse sees only flat text, so the fault belongs to entry 2
    // and its record.
    std::string deep(75000, '[');
    deep += std::string(75000, ']');
    // The large numbers fail at different stages. 1e400 does not fit a double, so the parse fails
    // for the whole file (-1). 1e39 parses but exceeds the float limit of about 3.4e38, so entry 2
    // is named. 1e38 does fit a float, but its square, 1e76, does not, so such a rotation has no
    // usable length.
    struct Case {
        std::string text;
        int entry;
        const char* fragment;
    } cases[] = {
        {R"({"levelObjects": []})", -1, "has no track objects"},
        {Level({road, Entry("EnemyNumber")}), -1, "has no finish"},
        {Level({road, Entry("Finish", R"("RootTransfrom": {"LocalPosition": {"x": 0, "y": 0, "z": 30}})")}),
         1, "past the end of the road"},
        {Level({road, finish,
                Entry("Road", R"("RootTransfrom": {"LocalScale": {"x": 1, "y": 1, "z": 1e39}})")}),
         2, "\"RootTransfrom.LocalScale.z\" is beyond the float range"},
        {Level({road, finish,
                Entry("Road",
                      R"("ChildTransfrom": {"LocalRotation": {"x": 0, "y": 1e38, "z": 0, "w": 1e38}})")}),
         2, "\"ChildTransfrom.LocalRotation\" is too large to be a rotation"},
        {Level({road, finish, Entry("EnemyNumber", R"("ParametersJSON": "{\"myValue\": 2147483647}")")}), 2,
         "\"myValue\" holds 2147483647"},
        {Level({road, finish, Entry("EnemyNumber", R"("ParametersJSON": "{\"myValue\": -2147483648}")")}), 2,
         "beyond ±999999999"},
        {Level({road, finish, Entry("Road", R"("RootTransfrom": {"LocalPosition": {"x": 1e400}})")}), -1,
         "number overflow"},
        {R"({"levelObjects": )" + deep + "}", -1, "nested deeper than 100"},
        {Level({road, finish, Entry("EnemyNumber", R"("ParametersJSON": ")" + deep + "\"")}), 2,
         "do not fit \"EnemyNumber\""},
    };
    for (const Case& c : cases) {
        ValidateReport report;
        ValidateLevelText(tool, "Levels/Level 4", c.text, report);
        // Each case puts one fault into a level, so a second problem would mean that one fault is
        // reported twice or that a sound part is refused.
        ASSERT_EQ(report.problems.size(), 1u) << c.fragment;
        EXPECT_EQ(report.problems[0].entry, c.entry) << c.fragment;
        EXPECT_NE(report.problems[0].what.find(c.fragment), std::string::npos)
            << FormatProblem(report.problems[0]);
    }
    // The same level with its finish on the road is fine.
    ValidateReport good;
    ValidateLevelText(tool, "Levels/Level 4", Level({road, finish, Entry("EnemyNumber")}), good);
    for (const LevelProblem& p : good.problems) ADD_FAILURE() << FormatProblem(p);
}

TEST(LevelsValidate, OneBadFileDoesNotStopTheOthers) {
    TempDir dir("validate_bad_number");
    // 1e400 makes the first file unreadable, so the run has to carry on past a failed parse to
    // reach the unknown template in the second.
    dir.Write("Levels/Level 0.json",
              R"({"levelObjects": [{"Object": "Road", "RootTransfrom": {"LocalScale": {"x": 1e400}}}]})");
    dir.Write("Levels/Level 1.json", R"({"levelObjects": [{"Object": "Gte"}, {"Object": "Finish"}]})");
    std::string out;
    EXPECT_EQ(Levels({"validate", "--content", dir.path().string()}, &out), 1);
    EXPECT_NE(out.find("Levels/Level 0: is not JSON"), std::string::npos) << out;
    EXPECT_NE(out.find("Levels/Level 1: entry 0: no template named \"Gte\""), std::string::npos) << out;
}

TEST(LevelsValidate, CommandExitsOneAndNamesFileAndEntry) {
    RegisterFixtures();
    TempDir dir("validate");
    dir.Write("Levels/Level 0.json", R"({"levelObjects": [{"Object": "TestRoad"}]})");
    dir.Write("Levels/Level 1.json", kEntries);
    std::string out;
    EXPECT_EQ(Levels({"validate", "--content", dir.path().string()}, &out), 1);
    EXPECT_NE(out.find("Levels/Level 1: entry 1: no template named \"Gte\""), std::string::npos) << out;
    // The search includes "entry" on purpose: this level has no finish, and a problem of the whole
    // level may be printed for it without failing the check.
    EXPECT_EQ(out.find("Levels/Level 0: entry"), std::string::npos) << out;
    EXPECT_NE(out.find("Levels/Level 2: is missing"), std::string::npos);
    EXPECT_NE(out.find("Extras/Fight Level: is missing"), std::string::npos);
    // One entry from Level 0 plus nine from Level 1 make 10. Levels reported as missing are not
    // among the 2 files.
    EXPECT_NE(out.find("levels: 2 files, 10 entries checked"), std::string::npos) << out;
}

TEST(LevelsConvert, OldLevelRoundTripsThroughTheConverter) {
    RegisterFixtures();
    TempDir in("convert_in"), out("convert_out");
    // The old format keeps the placement fields flat in each entry and holds the collectable and
    // the key outside the list. The key's empty Object stands for no key and must produce no
    // entry.
    in.Write("Level 3.json", R"({
      "collectibleItem": {"Object": "TestRoad", "parameters": "Prize", "localPosition": {"x": 1, "y": 0, "z": 30}},
      "keyPrefab": {"Object": ""},
      "levelObjects": [
        {"Object": "TestNumber", "parameters": "", "localPosition": {"x": -2, "y": 0, "z": 12.5},
         "localRotation": {"x": 0, "y": 1, "z": 0, "w": 0}, "localScale": {"x": 1, "y": 2, "z": 1},
         "childPosition": {"x": 0, "y": 0.75, "z": 0}, "childRotation": {"x": 0, "y": 0, "z": 0, "w": 1},
         "childScale": {"x": 1, "y": 1, "z": 1}},
        {"Object": "TestRoad", "parameters": "Ground", "localPosition": {"x": 0, "y": 0, "z": 5}}
      ]})");
    const ConvertReport report = ConvertLevels(in.path().string(), out.path().string());
    // GoogleTest evaluates the streamed part only when the check fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(report.problems.empty()) << report.problems.front();
    EXPECT_EQ(report.files, 1);
    EXPECT_EQ(report.written, 1);
    // The collectable and the two list entries; the empty key is not counted.
    EXPECT_EQ(report.objects, 3);

    auto data = LE::LevelData::FromJson(Read(out.path() / "Level 3.json"), "converted");
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->levelObjects.size(), 3u);
    // The collectable first, switched off, recorded by its template (not its new name).
    EXPECT_EQ(data->levelObjects[0].Object, "TestRoad");
    EXPECT_FALSE(data->levelObjects[0].ActiveSelf);
    // The collectable takes index 0, so each entry of the old list moves up by one.
    const LE::LevelObject& number = data->levelObjects[1];
    EXPECT_EQ(number.Object, "TestNumber");
    EXPECT_EQ(number.RootTransfrom.LocalPosition, glm::vec3(-2, 0, 12.5f));
    EXPECT_FLOAT_EQ(number.RootTransfrom.LocalRotation.y, 1);
    EXPECT_FLOAT_EQ(number.RootTransfrom.LocalScale.y, 2);
    EXPECT_FLOAT_EQ(number.ChildTransfrom.LocalPosition.y, 0.75f);
    // Both sides are parsed before comparing, so key order and spacing in the written record do
    // not matter.
    EXPECT_EQ(nlohmann::json::parse(number.ParametersJSON),
              nlohmann::json::parse(R"({"myValue":0,"canMove":false})"));
    EXPECT_EQ(data->levelObjects[2].RootTransfrom.LocalPosition.z, 5);

    // The current loader builds it back where the old level had it.
    ToolScene tool;
    engine::GameObject* container = tool.NewContainer("Level");
    auto* loader = tool.NewContainer("Loader")->AddComponent<LE::LevelEditor>();
    loader->levelObjects = container;
    loader->levelData = data;
    // LoadData comes after levelObjects and levelData are set, since they tell it where to build
    // and from what.
    loader->LoadData();
    // An ASSERT, because the children are fetched by index below.
    ASSERT_EQ(container->transform()->childCount(), 3u);
    engine::Transform* built = container->transform()->GetChild(1);
    EXPECT_EQ(built->localPosition(), glm::vec3(-2, 0, 12.5f));
    EXPECT_FLOAT_EQ(built->GetChild(0)->localPosition().y, 0.75f);
    EXPECT_FALSE(container->transform()->GetChild(0)->gameObject()->activeSelf());
}

TEST(LevelsConvert, ProblemsAreNamedAndTheRestIsWritten) {
    RegisterFixtures();
    TempDir in("convert_bad_in"), out("convert_bad_out");
    in.Write("a.json", R"({"levelObjects": [{"Object": "Nope"}, {"Object": "TestRoad"}]})");
    in.Write("b.json", "not json");
    // Coordinates no float holds: the entries are named and left out, never written as null.
    in.Write("c.json", R"({"levelObjects": [{"Object": "TestRoad", "localScale": {"x": 1e39}},
        {"Object": "TestRoad", "localRotation": {"x": 1e38, "y": 0, "z": 0, "w": 1e38}},
        {"Object": "TestRoad", "localPosition": {"x": 0, "y": 0, "z": 7}}]})");
    std::string text;
    EXPECT_EQ(Levels({"convert", in.path().string(), out.path().string()}, &text), 1);
    EXPECT_NE(text.find("Nope"), std::string::npos) << text;
    EXPECT_NE(text.find("b.json"), std::string::npos) << text;
    EXPECT_NE(text.find("c.json\" entry 0: a placement is not"), std::string::npos) << text;
    EXPECT_NE(text.find("c.json\" entry 1: a rotation is too large"), std::string::npos) << text;
    // One object from a.json and one from c.json survive, which makes 2. b.json is not JSON, so it
    // is the file that is not converted.
    EXPECT_NE(text.find("converted 2 of 3 files (2 objects)"), std::string::npos) << text;
    EXPECT_TRUE(fs::exists(out.path() / "a.json"));
    EXPECT_FALSE(fs::exists(out.path() / "b.json"));
    const std::string converted = Read(out.path() / "c.json");
    // nlohmann::json writes a number that is not finite as null, so the word would show that an
    // overflowed coordinate had reached the file.
    EXPECT_EQ(converted.find("null"), std::string::npos) << converted;
}

// Status 2 is kept apart from the 1 that means problems were found, so a caller can tell a
// mistyped command from a bad level. An input folder that does not exist counts as a bad command
// line as well.
TEST(LevelsCommand, BadCommandLinesExitTwo) {
    TempDir dir("cli");
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"generate", "--seed", "abc"},
        {"generate", "--colour"},
        {"validate", "extra"},
        {"convert", dir.path().string()},
        {"convert", (dir.path() / "absent").string(), dir.path().string()},
    };
    for (const auto& c : cases) {
        std::string out;
        // The empty case has no first word, so c[0] is read only when there is one.
        EXPECT_EQ(Levels(c, &out), 2) << (c.empty() ? "(nothing)" : c[0]);
        EXPECT_NE(out.find("usage:"), std::string::npos);
    }
}

// ---- With the game's own templates ----

// The shipped levels are exactly what the generator writes from the shipped seed with the game's
// templates: content/ cannot drift from the generator (after a change to either, run
// `digitdash levels generate` and commit what it writes).
TEST(LevelsWithGameTemplates, GenerationReproducesTheShippedContent) {
    TempDir fresh("generate");
    std::string out;
    // No --seed is given, so the command uses its default seed; the comparison below relies on
    // that being the seed of the shipped levels.
    ASSERT_EQ(Levels({"generate", "--out", fresh.path().string()}, &out), 0) << out;
    const fs::path shipped = fs::path(dd::test::SourceDir()) / "content";
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(fresh.path())) {
        // The recursive walk also yields the folders themselves, which must not be counted or
        // read.
        if (!e.is_regular_file()) continue;
        ++files;
        const fs::path relative = fs::relative(e.path(), fresh.path());
        ASSERT_TRUE(fs::exists(shipped / relative)) << relative << " is generated but not shipped";
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole level files; the
        // message names the file instead.
        EXPECT_TRUE(Read(e.path()) == Read(shipped / relative))
            << relative << " differs from what `digitdash levels generate` writes";
    }
    // The loop passes if the generator writes too little, even nothing at all, so the count closes
    // that gap.
    EXPECT_EQ(files, kShippedLevelCount + 2);
    // Nothing shipped that the generator does not write.
    for (const char* folder : {"Levels", "Extras"}) {
        // The walk above finds generated files that are not shipped; this one goes the other way
        // and finds stale files left in content/.
        for (const auto& e : fs::directory_iterator(shipped / folder)) {
            EXPECT_TRUE(fs::exists(fresh.path() / folder / e.path().filename()))
                << e.path().filename() << " is shipped but not generated";
        }
    }
    EXPECT_EQ(Levels({"validate", "--content", fresh.path().string()}, &out), 0) << out;
    // The leading space matters: without it "10 problems" would match too.
    EXPECT_NE(out.find(" 0 problems"), std::string::npos) << out;
}

// Each kind checks its own record and placement: one line naming what cannot play, and nothing
// for the same kind set up as a level means it.
TEST(LevelsWithGameTemplates, EachKindNamesWhatItsParametersCannotPlay) {
    const std::string road = Entry("Road", R"("RootTransfrom": {"LocalPosition": {"x": 0, "y": 0, "z": 5}})");
    const std::string finish =
        Entry("Finish", R"("RootTransfrom": {"LocalPosition": {"x": 0, "y": 0, "z": 8}})");
    // Kinds usually come in pairs, a setup that must be refused and a similar one that must pass,
    // so a check that grows too strict fails here as well as one that is lost.
    struct Case {
        const char* object;
        // The object's parameters as plain JSON text. An empty string stands for no parameters and
        // is accepted, as the passing Pipe and UTube rows show.
        const char* record;
        // The placement is the object's own, which can differ from the point that is checked: a
        // UTube at x 5 is reported with its mouth at x 3.9, 1.1 less, so the passing row at x 1.1
        // has its mouth at 0.
        float x, z;
        bool active;
        const char* fragment;  // nullptr: fine
        // Comes last with a default so that most rows can leave it out.
        const char* scale = nullptr;
    } cases[] = {
        {"InGameBlock", R"({"myValue": 0, "myNumberValue": 3})", 0, 20, true, "at least 1 for bullets"},
        {"InGameBlock", R"({"myValue": 20, "myNumberValue": -15})", 0, 20, true, nullptr},
        {"VelocityChanger", R"({"speed": 0, "changeTime": 2})", 0, 20, true, "never moves"},
        {"UTube", "", 5.0f, 20, true, "U-tube's mouth lies at x 3.9"},
        {"UTube", "", 1.1f, 20, true, nullptr},
        {"Pipe", "", -4.5f, 20, true, "pipe's mouth lies at x -4.5"},
        {"Pipe", "", 0, 20, true, nullptr},
        {"JumperPlatform", R"({"jumpPower": 0})", 0, 20, true, "arc above 0"},
        {"JumperPlatform", R"({"targetPlatform": {"x": 0, "y": 0, "z": -6}})", 0, 20, true, "not ahead"},
        {"JumperPlatform", R"({"targetPlatform": {"x": 5, "y": 0, "z": 12}})", 0, 20, true,
         "lands at x 5, off the road"},
        {"JumperPlatform", R"({"jumpPower": 3, "targetPlatform": {"x": 1.5, "y": 0, "z": 12}})", 0, 20, true,
         nullptr},
        {"InGameJumper", R"({"jumpPower": -1})", 0, 20, true, "height above 0"},
        {"InGameJumper", R"({"jumpPower": 2})", 0, 20, true, nullptr},
        {"Road", R"({"isInFinishLineGround": true})", 0, 5, false, "placed inactive: it never shows"},
        {"Road", "", 0, 5, true, "holds no road", R"({"x": 0, "y": 1, "z": 1})"},
        {"Deadzone", "", 0, 0.5f, true, "over the number's start"},
        {"Deadzone", "", 0, 20, true, "spans every lane", R"({"x": 2.5, "y": 1, "z": 1})"},
        {"Deadzone", "", -1.5f, 20, true, nullptr},
        {"ChestKey", "", -2, 20, true, "chest key is placed active"},
        {"ChestKey", "", -2, 20, false, nullptr},
        {"CollectableShopItem", "", 2, 20, true, "collectable shop item is placed active"},
        {"CollectableShopItem", "", 2, 20, false, nullptr},
        {"BonusBarrier", "", 6, 20, true, "off the road (±3.5): no bullet reaches it"},
        {"BonusBarrier", "", 0, 20, true, nullptr},
        {"Mortar", R"({"hitRequiredToBlast": 3, "smallNumberCount": -1, "regularNumberCount": 2})", 0, 20, true,
         "\"smallNumberCount\" is -1"},
        {"Mortar", R"({"hitRequiredToBlast": 3, "smallNumberCount": 0, "regularNumberCount": 0})", 0, 20, true,
         "never fires"},
        {"Mortar", R"({"hitRequiredToBlast": 3, "smallNumberCount": 0, "regularNumberCount": 5000})", 0, 20, true,
         "more than a level holds"},
        {"Mortar", R"({"hitRequiredToBlast": 3, "smallNumberCount": 2, "regularNumberCount": 1})", 0, 20, true,
         nullptr},
        {"PositiveBomb", R"({"hitRequiredToBlast": 0})", 0, 20, true, "never does"},
        {"PositiveBomb", R"({"hitRequiredToBlast": 4})", 0, 20, true, nullptr},
        {"EnemyMux", R"({"myValue": 350})", 0, 20, true, "would play as 201 (x3.01)"},
        {"EnemyMux", R"({"myValue": -100})", 0, 20, true, nullptr},
        {"SmallEnemy", R"({"myValue": 0})", 0, 20, true, "at least 1 to add to the stack"},
        {"SmallEnemy", R"({"myValue": 12})", 0, 20, true, nullptr},
    };
    // One scene serves all the rows, so validating a level must leave nothing behind that changes
    // the result for the next.
    ToolScene tool;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.object) + " " + c.record);
        // Building the entry as JSON lets dump() escape the quotes of the record, which is a
        // string within the entry.
        nlohmann::json entry = {
            {"Object", c.object},
            {"ActiveSelf", c.active},
            {"ParametersJSON", c.record},
            {"RootTransfrom", {{"LocalPosition", {{"x", c.x}, {"y", 0}, {"z", c.z}}}}}};
        // LocalScale is added only when a row gives one; the other rows leave the field out of the
        // level altogether.
        if (c.scale) entry["RootTransfrom"]["LocalScale"] = nlohmann::json::parse(c.scale);
        ValidateReport report;
        ValidateLevelText(tool, "Levels/Level 4", Level({road, finish, entry.dump()}), report);
        // A row without a fragment must give no problem at all; any that appear are printed in
        // full.
        if (!c.fragment) {
            for (const LevelProblem& p : report.problems) ADD_FAILURE() << FormatProblem(p);
            continue;
        }
        ASSERT_EQ(report.problems.size(), 1u);
        // The road and the finish are entries 0 and 1, so the object under test is entry 2.
        EXPECT_EQ(report.problems[0].entry, 2);
        EXPECT_NE(report.problems[0].what.find(c.fragment), std::string::npos) << FormatProblem(report.problems[0]);
    }
}

TEST(LevelsWithGameTemplates, ShippedContentValidates) {
    const ValidateReport report =
        ValidateContent(std::string(dd::test::SourceDir()) + "/content", kShippedLevelCount);
    // Absent levels are not counted as files, so a level lost from content/ fails here as well as
    // in the list of problems.
    EXPECT_EQ(report.files, kShippedLevelCount + 2);
    for (const LevelProblem& p : report.problems) ADD_FAILURE() << FormatProblem(p);
}
