// UpgradeController: the five upgrade buttons of the start screen — bullet count, income, start
// count, fire rate and range. Each upgrade has a button level 1 … 20 ("upgrade<i>_levelbutton")
// that picks the price and an effect level ("upgrade<i>_level") the player reads. A press buys the
// next level with money, or through a rewarded ad when the money is short; the new levels are
// stored at once, the purchase effects play and, where the effect shows at once, the player
// re-applies the value (start value, bullet value; fire rate and range only after an ad).
//
// Prices are read once, on the first frame, from the tuning lists. A piece of a list that is not a
// positive whole number, or a list too short for 19 purchases, is answered with the built-in
// price at that position and one log line: a bad list never makes a level free or unbuyable.
//
// Grants: a purchase with money pays before it raises anything, so every press that buys has paid.
// An ad request remembers which upgrade it was for; its completion raises that upgrade once, and a
// completion that comes again (or for a request that a newer one replaced) does nothing.
//
// Registers itself as UpgradeController::Instance when created. No namespace, as the shop's and
// the upgrades' classes have none.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/ref/ref.h"
#include "engine/render/particles.h"
#include "engine/routine/routine.h"
#include "engine/ui/image.h"

namespace engine {
class Text;
class Button;
}  // namespace engine
namespace Halvex::Scripts::Main {
class FeedbackPlayer;
}

class UpgradeController : public engine::Component {
public:
    static constexpr int kUpgradeCount = 5;
    // Button levels run 1 … kTopLevel; a press at kTopLevel does nothing.
    static constexpr int kTopLevel = 20;

    static inline engine::Ref<UpgradeController> Instance;

    // ---- Fields, in the order the scene object lists them ----
    std::string dollarSignPrefab = "DollarSign";  // template name
    engine::Ref<engine::ParticleSystem> levelUpParticle;
    engine::Ref<engine::ParticleSystem> incomeUpgradeParticle;
    engine::Ref<Halvex::Scripts::Main::FeedbackPlayer> upgradeFeedback;
    std::array<engine::Ref<engine::Text>, kUpgradeCount> moneyText;
    std::array<engine::Ref<engine::Text>, kUpgradeCount> lvlText;
    std::array<engine::Ref<engine::Button>, kUpgradeCount> upgradeButtons;
    std::array<engine::Ref<engine::GameObject>, kUpgradeCount> priceButtons;
    std::array<engine::Ref<engine::GameObject>, kUpgradeCount> videoButtons;
    std::vector<engine::Ref<engine::GameObject>> grayFilterObjects;
    std::vector<engine::SpritePtr> grayBgSprites;
    int maxUpgradeLevel = 20;
    std::vector<int32_t> powerCosts;       // upgrade 0
    std::vector<int32_t> incomeCosts;      // upgrade 1
    std::vector<int32_t> rangeCosts;       // upgrade 4
    std::vector<int32_t> fireRateCosts;    // upgrade 3
    std::vector<int32_t> startCountCosts;  // upgrade 2
    int _lastSelectedUpgrade = 3;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Redraws the five buttons; when isAnim, button upgradeIndex gets the purchase punch.
    void SetActiveUpgrades(int upgradeIndex, bool isAnim);
    // Bound to button i: buys one level of upgrade i.
    void UpgradeButton(int upgradeIndex);
    void UpgradeRewardedCallBack(int result);

    // The price of upgrade i's next level at button level L (entry L - 1 of its list).
    int32_t PriceAt(int upgradeIndex, int buttonLevel) const;
    // Stored button level / effect level of upgrade i (1 when absent).
    static int ButtonLevel(int upgradeIndex);
    static int EffectLevel(int upgradeIndex);
    // The cheapest upgrade the money pays for now (lowest index on a tie), or -1.
    int CheapestAffordable() const;
    // A price list from tuning `key`, every piece checked against the built-in list (see above).
    static std::vector<int32_t> ReadPriceList(std::string_view key);
    // Analytics names: "StartBullet_Upgrade" … by index.
    static std::string_view EventName(int upgradeIndex);

private:
    void SetDefaults();
    const std::vector<int32_t>& Costs(int upgradeIndex) const;
    // Raises the effect level by the upgrade's increase and returns the new value.
    static int RaiseEffectLevel(int upgradeIndex);
    void Effect(int upgradeIndex, bool rewarded);
    engine::Routine PlayEffects(engine::Ref<engine::GameObject> dollar);

    // Each ad request's ticket: the upgrade it was for, and whether its grant was paid.
    struct AdTicket {
        int upgrade = 0;
        bool granted = false;
    };
    std::shared_ptr<AdTicket> pendingAd_;
    std::array<float, kUpgradeCount> restingScale_{0.9f, 0.9f, 0.9f, 1.05f, 1.05f};
    std::array<engine::SpritePtr, kUpgradeCount> normalBg_{};
};
