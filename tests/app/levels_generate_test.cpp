// The level generator over a fixed set of template names (no scene): the same seed gives the same
// files, every level is won by the player it is laid out for, difficulty follows the play order,
// and only the templates that exist are used.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <set>

#include <nlohmann/json.hpp>

#include "app/levels/level_generator.h"
#include "app/levels/shipped.h"

using namespace dd::levels;
using Json = nlohmann::json;

namespace {

TemplateCatalog FullCatalog() {
    TemplateCatalog c;
    for (std::string_view name :
         {Templates::Road, Templates::EnemyNumber, Templates::Money, Templates::Wall, Templates::EnemyMux,
          Templates::SmallEnemyNumber, Templates::InGameBlock, Templates::ProjectileMultiplier,
          Templates::Mortar, Templates::PositiveBomb, Templates::Deadzone, Templates::ChestKey,
          Templates::CollectableShopItem, Templates::Finish, Templates::FinishBonus,
          Templates::FightFinish, Templates::FakePlayer, Templates::Stair, Templates::UTube, Templates::Pipe,
          Templates::VelocityChanger, Templates::JumperPlatform, Templates::InGameJumper, Templates::Rail}) {
        c.Add(std::string(name));
    }
    // A template with a child: the level must carry the child's own placement back.
    c.Add(std::string(Templates::Gate),
          Placement{glm::vec3(0, 1.25f, 0.1f), glm::quat(1, 0, 0, 0), glm::vec3(2.9f, 2, 1)});
    return c;
}

// One generation shared by the tests that only read it.
const GeneratedSet& Shipped() {
    static const GeneratedSet set = GenerateAll(ShippedConfig(kShippedSeed, RunTuning{}), FullCatalog());
    return set;
}

const GeneratedLevel& AtPosition(const GeneratedSet& set, int position) {
    for (const GeneratedLevel& l : set.levels) {
        if (l.report.position == position) return l;
    }
    throw std::out_of_range("no level at that position");
}

struct Parsed {
    std::string templ;
    bool active = true;
    Json params;
    float x = 0, z = 0;
};

std::vector<Parsed> Parse(const LevelFile& file) {
    std::vector<Parsed> out;
    Json j = Json::parse(WriteLevelJson(file));
    for (const Json& e : j["levelObjects"]) {
        Parsed p;
        p.templ = e["Object"];
        p.active = e["ActiveSelf"];
        const std::string params = e["ParametersJSON"];
        p.params = params.empty() ? Json::object() : Json::parse(params);
        p.x = e["RootTransfrom"]["LocalPosition"]["x"];
        p.z = e["RootTransfrom"]["LocalPosition"]["z"];
        out.push_back(std::move(p));
    }
    return out;
}

}  // namespace

TEST(LevelGenerator, SameSeedSameFilesOtherSeedOtherLevels) {
    const GeneratedSet again = GenerateAll(ShippedConfig(kShippedSeed, RunTuning{}), FullCatalog());
    const GeneratedSet other = GenerateAll(ShippedConfig(kShippedSeed + 1, RunTuning{}), FullCatalog());
    ASSERT_EQ(Shipped().levels.size(), size_t(kShippedLevelCount + 2));
    ASSERT_EQ(again.levels.size(), Shipped().levels.size());
    int differ = 0;
    for (size_t i = 0; i < Shipped().levels.size(); ++i) {
        EXPECT_EQ(Shipped().levels[i].report.path, again.levels[i].report.path);
        EXPECT_EQ(WriteLevelJson(Shipped().levels[i].file), WriteLevelJson(again.levels[i].file))
            << Shipped().levels[i].report.path;
        differ += WriteLevelJson(Shipped().levels[i].file) != WriteLevelJson(other.levels[i].file);
    }
    EXPECT_GT(differ, kShippedLevelCount / 2);
}

TEST(LevelGenerator, EveryLevelIsWonByThePlayerItIsLaidOutFor) {
    std::set<std::string> paths;
    for (const GeneratedLevel& l : Shipped().levels) {
        const LevelReport& r = l.report;
        paths.insert(r.path);
        EXPECT_TRUE(r.won) << r.path << " lowest " << r.minAfterLoss << " margin " << r.margin;
        EXPECT_GE(r.minAfterLoss, r.margin) << r.path;
    }
    EXPECT_TRUE(paths.count("Levels/Level 0"));
    EXPECT_TRUE(paths.count("Levels/Level 214"));
    EXPECT_TRUE(paths.count(std::string(kBonusLevelPath)));
    EXPECT_TRUE(paths.count(std::string(kFightLevelPath)));
    // A fresh player starts the first level; a player who bought upgrades starts the last.
    EXPECT_EQ(AtPosition(Shipped(), 0).report.start.value, 0);
    EXPECT_EQ(AtPosition(Shipped(), 0).report.start.bulletValue, 1);
    EXPECT_GT(AtPosition(Shipped(), 214).report.start.value, 0);
    EXPECT_GT(AtPosition(Shipped(), 214).report.start.bulletValue, 1);
}

TEST(LevelGenerator, CarelessPlayersAreLetThroughAboutAsOftenAsTheLevelsPlaceAsks) {
    // Too easy for them: the wrong choices made dearer, to near the target either way (unless the
    // steps ran out first).
    int hardened = 0;
    for (const GeneratedLevel& l : Shipped().levels) {
        const LevelReport& r = l.report;
        if (r.asset < 0 || r.carelessHardenings == 0) continue;
        const float target = CarelessTargetAt(r.position, kShippedLevelCount);
        ++hardened;
        EXPECT_TRUE(std::fabs(r.carelessShare - target) <= 0.2f || r.carelessHardenings == 6)
            << r.path << " share " << r.carelessShare << " target " << target;
    }
    EXPECT_GT(hardened, 0);
    // The first levels let every one of them through.
    for (int p = 0; p < 5; ++p) {
        EXPECT_EQ(AtPosition(Shipped(), p).report.carelessShare, 1.0f) << p;
    }
}

// The level plays as the model played it: what the checks took out is not in the file, and what
// they left in is (a pit the careless check could not soften stays where it was laid).
TEST(LevelGenerator, TheFileHoldsWhatTheModelPlayed) {
    const std::map<ObjKind, std::string_view> templ{
        {ObjKind::Enemy, Templates::EnemyNumber}, {ObjKind::Multiplier, Templates::EnemyMux},
        {ObjKind::Deadzone, Templates::Deadzone}, {ObjKind::Block, Templates::InGameBlock},
        {ObjKind::Mortar, Templates::Mortar},     {ObjKind::Money, Templates::Money}};
    int pits = 0;
    for (const GeneratedLevel& l : Shipped().levels) {
        // (The fight level's opponent runs over a copy of the numbers, beside the model's.)
        if (l.report.asset < 0) continue;
        std::map<std::string, int> modelled, written;
        for (const TrackObject& o : l.objects) {
            if (auto it = templ.find(o.kind); it != templ.end() && o.active) ++modelled[std::string(it->second)];
        }
        for (const Parsed& p : Parse(l.file)) {
            if (p.active) ++written[p.templ];
        }
        for (const auto& [kind, name] : templ)
            EXPECT_EQ(modelled[std::string(name)], written[std::string(name)]) << l.report.path << " " << name;
        pits += written[std::string(Templates::Deadzone)];
    }
    EXPECT_GT(pits, 20);
}

TEST(LevelGenerator, DifficultyFollowsThePlayOrderNotTheAssetNumber) {
    // How much negative value a level holds, averaged over ten levels of play.
    const auto pressure = [](int from) {
        double sum = 0;
        for (int p = from; p < from + 10; ++p) sum -= AtPosition(Shipped(), p).report.negativeTotal;
        return sum / 10;
    };
    const int windows[] = {0, 40, 90, 140, 205};
    for (size_t i = 1; i < std::size(windows); ++i) {
        EXPECT_LT(pressure(windows[i - 1]), pressure(windows[i]))
            << "levels " << windows[i - 1] << " and " << windows[i];
        EXPECT_LE(AtPosition(Shipped(), windows[i - 1]).report.length,
                  AtPosition(Shipped(), windows[i]).report.length);
    }
    // Asset 62 ("Level 62") is played eighth, long before asset 30: it is laid out as the easier one.
    const LevelReport& early = Shipped().levels[62].report;
    const LevelReport& later = Shipped().levels[30].report;
    EXPECT_EQ(early.position, 7);
    EXPECT_GT(later.position, early.position);
    EXPECT_LT(early.difficulty, later.difficulty);
    EXPECT_LE(early.length, later.length);
}

TEST(LevelGenerator, KindsComeInOneAtATimeThenCombine) {
    std::vector<const GeneratedLevel*> byPosition;
    for (const GeneratedLevel& l : Shipped().levels) {
        if (l.report.position >= 0 && l.report.path.starts_with("Levels/")) byPosition.push_back(&l);
    }
    std::sort(byPosition.begin(), byPosition.end(),
              [](const GeneratedLevel* a, const GeneratedLevel* b) { return a->report.position < b->report.position; });
    std::set<std::string> seen;
    size_t mostInOneLevel = 0;
    for (const GeneratedLevel* l : byPosition) {
        std::set<std::string> used, fresh;
        for (const LevelEntry& e : l->file.objects) used.insert(e.templateName);
        for (const std::string& t : used) {
            if (!seen.count(t)) fresh.insert(t);
        }
        if (l->report.position > 0) {
            EXPECT_LE(fresh.size(), 1u) << l->report.path << " brings in several kinds";
        }
        seen.insert(used.begin(), used.end());
        mostInOneLevel = std::max(mostInOneLevel, used.size());
    }
    // Every kind of the track is placed somewhere, and late levels mix many of them.
    for (std::string_view t : {Templates::EnemyMux, Templates::SmallEnemyNumber, Templates::InGameBlock,
                               Templates::ProjectileMultiplier, Templates::Mortar, Templates::PositiveBomb,
                               Templates::Deadzone, Templates::UTube, Templates::Pipe, Templates::VelocityChanger,
                               Templates::JumperPlatform, Templates::InGameJumper, Templates::Rail, Templates::Wall}) {
        EXPECT_TRUE(seen.count(std::string(t))) << t << " is never placed";
    }
    EXPECT_GE(mostInOneLevel, 10u);
}

TEST(LevelGenerator, LevelsAreLaidOutOnTheRoadWithAFinish) {
    for (const GeneratedLevel& l : Shipped().levels) {
        const std::vector<Parsed> objects = Parse(l.file);
        const bool fight = l.report.path == kFightLevelPath;
        const std::string finishName(l.report.path == kBonusLevelPath ? Templates::FinishBonus
                                     : fight                          ? Templates::FightFinish
                                                                      : Templates::Finish);
        std::vector<float> road;
        float roadX = 0;  // the road's middle: a fight level's runs between the two runners' lanes
        float finishZ = -1, lastZ = 0;
        int finishes = 0, positives = 0, negatives = 0, gates = 0, keys = 0, collectables = 0;
        for (const Parsed& o : objects) {
            if (o.templ == Templates::Road) {
                road.push_back(o.z);
                roadX = o.x;
                continue;
            }
            if (o.templ == finishName) {
                ++finishes;
                finishZ = o.z;
                continue;
            }
            lastZ = std::max(lastZ, o.z);
            EXPECT_LE(std::fabs(o.x - roadX), fight ? 3.0f : 2.5f) << l.report.path << " " << o.templ;
            if (o.templ == Templates::EnemyNumber) (o.params["myValue"] > 0 ? positives : negatives)++;
            if (o.templ == Templates::Gate) ++gates;
            if (o.templ == Templates::ChestKey) keys += !o.active;
            if (o.templ == Templates::CollectableShopItem) collectables += !o.active;
        }
        // A fight level has one finish per runner's lane; every other level has one.
        ASSERT_EQ(finishes, fight ? 2 : 1) << l.report.path;
        EXPECT_LT(lastZ, finishZ) << l.report.path;
        // Road pieces (10 long, placed by their centres) touch each other from behind the start to
        // past the finish.
        std::sort(road.begin(), road.end());
        ASSERT_FALSE(road.empty());
        EXPECT_LE(road.front() - 5, 0.0f);
        EXPECT_GE(road.back() + 5, finishZ);
        for (size_t i = 1; i < road.size(); ++i) EXPECT_FLOAT_EQ(road[i] - road[i - 1], 10.0f);
        EXPECT_GT(positives, 0) << l.report.path;
        if (l.report.position >= 0) {
            EXPECT_GT(negatives, 0) << l.report.path;
            if (l.report.position >= 1) {
                EXPECT_GT(gates, 0) << l.report.path;
            }
            // The key and the collectable wait, switched off, for the level manager.
            EXPECT_EQ(keys, 1) << l.report.path;
            EXPECT_EQ(collectables, 1) << l.report.path;
        }
    }
}

TEST(LevelGenerator, WritesEachRecordWithTheTemplatesChildPlacement) {
    const LevelFile& file = AtPosition(Shipped(), 100).file;
    int gates = 0;
    for (const LevelEntry& e : file.objects) {
        if (e.templateName != Templates::Gate) continue;
        ++gates;
        EXPECT_FLOAT_EQ(e.child.position.y, 1.25f);
        EXPECT_FLOAT_EQ(e.child.scale.x, 2.9f);
        const Json p = Json::parse(e.parameters);
        for (const char* key :
             {"myPowerType", "fireRateGateValue", "rangeGateValue", "finishGateValue", "jumperGateValue",
              "stairGateValue", "moveClamp", "IsMoveable", "isUpperGate"}) {
            EXPECT_TRUE(p.contains(key)) << key;
        }
    }
    EXPECT_GT(gates, 0);
}

TEST(LevelGenerator, UsesOnlyTheTemplatesThatExist) {
    struct Case {
        std::vector<std::string> templates;
        bool expectEnemies;
    } cases[] = {
        {{"Road", "EnemyNumber", "Finish"}, true},
        {{"Road", "Gate", "Money", "Finish"}, false},
        {{}, false},
    };
    for (const Case& c : cases) {
        TemplateCatalog catalog;
        for (const std::string& n : c.templates) catalog.Add(n);
        const GeneratedSet set = GenerateAll(ShippedConfig(3, RunTuning{}), catalog);
        int enemies = 0;
        for (const GeneratedLevel& l : set.levels) {
            for (const LevelEntry& e : l.file.objects) {
                ASSERT_TRUE(std::count(c.templates.begin(), c.templates.end(), e.templateName))
                    << l.report.path << " uses " << e.templateName;
                enemies += e.templateName == Templates::EnemyNumber;
            }
            EXPECT_TRUE(l.report.won) << l.report.path;
        }
        EXPECT_EQ(enemies > 0, c.expectEnemies);
    }
}

TEST(LevelGenerator, SpecialLevelsPayAndDuel) {
    const GeneratedLevel& bonus = Shipped().levels[kShippedLevelCount];
    const GeneratedLevel& fight = Shipped().levels[kShippedLevelCount + 1];
    ASSERT_EQ(bonus.report.path, kBonusLevelPath);
    ASSERT_EQ(fight.report.path, kFightLevelPath);
    int money = 0;
    for (const Parsed& o : Parse(bonus.file)) {
        if (o.templ == Templates::EnemyNumber) {
            EXPECT_GT(o.params["myValue"], 0);  // nothing to lose
        }
        money += o.templ == Templates::Money;
    }
    EXPECT_GE(money, 20);
    // The duel: the opponent stands beside the player and runs over the same numbers.
    std::map<float, std::vector<int>> rows;
    int opponents = 0;
    for (const Parsed& o : Parse(fight.file)) {
        opponents += o.templ == Templates::FakePlayer;
        if (o.templ == Templates::EnemyNumber) rows[o.z].push_back(o.params["myValue"]);
        if (o.templ == Templates::FightFinish) {
            EXPECT_FLOAT_EQ(o.z, 70);
        }
    }
    EXPECT_EQ(opponents, 1);
    ASSERT_FALSE(rows.empty());
    for (auto& [z, values] : rows) {
        ASSERT_EQ(values.size(), 4u) << z;  // two for the player, the same two for the opponent
        std::sort(values.begin(), values.end());
        EXPECT_EQ(values[0], values[1]);
        EXPECT_EQ(values[2], values[3]);
    }
}
