// The shop of the start screen, in the real game scene (a returning player's start screen, headless):
//   BuildShopGrid  building the upgrade row, the shop and pet screens with every tile and the
//                  preview stages their pictures come from (what the scene load does once)
//   OpenShop       opening the shop (every tile of every kind refreshed from the store and its
//                  look set, the previews ended) and leaving it again, which refreshes once more
//   OpenPetShop    the same for the pet screen
// Goal: each under one frame (16 ms).
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "app/sim/runner.h"
#include "app/sim/scenario.h"
#include "engine/object/scene.h"
#include "engine/ui/ui.h"
#include "game/core/core.h"
#include "game/meta/shop_controller.h"
#include "game/ui/ui_manager.h"
#include "scene/ui/meta_screens.h"

namespace {

// Runs a returning player's start screen and calls `measure` once the scene has settled.
void OnStartScreen(const std::function<void()>& measure) {
    const nlohmann::json s = {{"firstLoad", false},
                              {"store",
                               {{"LastLevel", 5},
                                {"Money", 900},
                                {"SkinPanelItem_2", "Unlocked"},
                                {"TrailPanelItem_3", "Obtained"},
                                {"PetPanelItem_1", "Selected"}}},
                              {"until", {{"seconds", 1}}}};
    auto parsed = dd::ParseScenario(s.dump());
    bool done = false;
    dd::RunScenario(std::get<dd::Scenario>(parsed), [&](dd::GameApp&, const dd::ScenarioFrame& f) {
        if (done || f.frame < 30) return;
        done = true;
        measure();
    });
}

void BuildShopGrid(benchmark::State& state) {
    OnStartScreen([&] {
        auto* ui = dynamic_cast<Halvex::Scripts::Main::UIManager*>(Halvex::Core::CORE::UI.Get());
        engine::Scene* scene = engine::Scene::active();
        for (auto _ : state) {
            state.PauseTiming();
            engine::Panel* root = engine::UI::Create<engine::Panel>("BenchRoot", ui->mainCanvas->transform());
            root->gameObject()->SetActive(false);
            Halvex::Scripts::Main::UIManager screens;
            screens.panelMain =
                engine::UI::Create<engine::Panel>("panelMain", root->transform())->gameObject();
            screens.panelUpgradeContainer =
                engine::UI::Create<engine::Panel>("panelUpgradeContainer", screens.panelMain->transform())
                    ->gameObject();
            state.ResumeTiming();
            const dd::MetaScreens built = dd::BuildMetaScreens(&screens, *scene, root->transform());
            state.PauseTiming();
            scene->DestroyImmediate(built.stages);
            scene->DestroyImmediate(root->gameObject());
            state.ResumeTiming();
        }
    });
}
BENCHMARK(BuildShopGrid)->Unit(benchmark::kMillisecond);

void OpenShop(benchmark::State& state) {
    OnStartScreen([&] {
        ShopController* shop = ShopController::instance.Get();
        for (auto _ : state) {
            shop->OpenShopPanel();
            shop->BacktoMenu();
        }
    });
}
BENCHMARK(OpenShop)->Unit(benchmark::kMillisecond);

void OpenPetShop(benchmark::State& state) {
    OnStartScreen([&] {
        ShopController* shop = ShopController::instance.Get();
        for (auto _ : state) {
            shop->OpenPetShopPanel();
            shop->BackFromPetPanel();
        }
    });
}
BENCHMARK(OpenPetShop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
