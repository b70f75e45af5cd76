// The chest room: a screen of closed chests and three keys, opened at the end of the level that
// brought the third key. Each press opens one chest with one key. Most chests hold 20 to 29 coins;
// the press numbered by "Chestroom_Get_Reward_Click_Count_Array" (entry = this room's number,
// counted from 0 over "ChestLevel"; rooms past the end use the last entry) holds the room's best
// reward, chosen when the room opens and shown at the top from then on: the first skin or trail
// of "Chestroom_Reward_Sort", from the stored "RewardSort" on, that the player cannot have yet
// ("Locked"), or coins. When the keys are used up, a rewarded ad gives three more, twice at most;
// then the room closes and the level-end screens go on.
//
// Every chest pays once: a chest already opened, a press beyond the keys and presses while the
// room closes do nothing; the ad's grant counts only for the request made while the keys were
// used up, so a grant that arrives twice gives three keys once; the room closes once.
//
// A best-reward walk that finds nothing (the list is used up) gives the room a coin best reward, so
// the top always shows what the fixed press holds; "RewardSort" stays where it was then.
//
// No namespace, as the chest room's classes have none.
#pragma once

#include <string>
#include <vector>

#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/ref/ref.h"
#include "engine/ui/image.h"

namespace engine {
class Image;
class Text;
class Button;
}  // namespace engine

// One chest of the room, on its button (which has an image).
class ChestButtonHandler : public engine::Component {
public:
    engine::Ref<engine::GameObject> chestIcon;             // the closed chest picture
    engine::Ref<engine::GameObject> goldRewardObj;         // the coin reward display
    engine::Ref<engine::GameObject> carRewardObj;          // the item reward display
    engine::Ref<engine::GameObject> goldRewardAmountText;  // holds a UI text: the coin amount
    engine::Ref<engine::GameObject> carRewardIconImage;    // holds an image: the item picture

    // Opened in this room (its button no longer takes presses).
    bool opened = false;
};

class ChestRoomController : public engine::Component {
public:
    engine::Ref<engine::Image> topBestRewardIcon;
    engine::Ref<engine::GameObject> topBestGoldReward;
    engine::Ref<engine::Text> topBestGoldRewardText;
    engine::Ref<engine::GameObject> topBestShines;
    std::vector<engine::Ref<engine::GameObject>> keyObject;
    std::vector<engine::Ref<ChestButtonHandler>> chestRoomButtons;
    std::vector<engine::SpritePtr> skinObjectSprites;   // skin i at i - 1
    std::vector<engine::SpritePtr> trailObjectSprites;  // trail i at i - 1
    engine::Ref<engine::GameObject> getThreeMoreButton;
    engine::Ref<engine::GameObject> noThanksButton;
    int _chestLevel = 0;
    int _clickCount = 0;
    int _totalClickCount = 0;
    int _rewardedCount = 0;
    std::vector<int> _chestRewardCounterArray;
    int _selectedSkinIndex = 0;
    int _selectedTrailIndex = 0;
    bool _isSelectedSkin = false;
    bool _isSelectedTrail = false;

    void Start() override;

    // A chest's button, with the chest's index.
    void ButtonClicked(int val);
    // The three-more button: asks for a rewarded ad.
    void RewardAds_ForThreeMore();
    void GetThreeMoreFromRewardAds(int result);
    // The decline button, and the room's own end after the last press.
    void NoThanksButton();

    // The press (from 1) that holds the best reward in this room.
    int BestRewardPress() const;
    // The best reward's coins (0 unless it is coins).
    int bestGold() const { return bestGold_; }

private:
    void ChestIconTweenAnims();
    void SetReward(int buttonID);
    std::string GetRandomMoney() const;
    void GetRandomItem();
    void AddMoney(int amount);

    int bestGold_ = 0;
    bool adPending_ = false;
    bool closing_ = false;
};
