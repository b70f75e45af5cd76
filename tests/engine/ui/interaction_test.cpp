// Taps on the UI: what a finger hits (topmost first), the rules of CanPress, the pressed look,
// buttons and toggles, fade groups that block or let taps through, and presses by name.
#include "ui_fixture.h"

#include "engine/time/time.h"

namespace engine {
namespace {

using HitTest = UITest;

// Hits are checked on overlapping buttons: "under" spans x -200..200 and "over" spans -100..300,
// both y -200..200. So x 200 lies on "over" alone, -180 on "under" alone, and 0 in the strip they
// share, where drawing order decides.
TEST_F(HitTest, TopmostRaycastTargetWins) {
    Button* under = MakeButton("under", {0, 0}, {400, 400});
    Button* over = MakeButton("over", {100, 0}, {400, 400});  // a later sibling draws on top
    Image* badge =
        UI::Create<Image>("badge", under->transform(), {-150, 0}, {50, 50});  // child of the lower one

    EXPECT_EQ(UI::HitTest(At({200, 0})).selectable, over);
    EXPECT_EQ(UI::HitTest(At({-180, 0})).selectable, under);
    // A child draws over its parent but not over a later sibling of that parent.
    EXPECT_EQ(UI::HitTest(At({-150, 0})).graphic, badge);
    // The badge is no button itself, so the two fields of the hit differ: graphic is the picture
    // touched, selectable the button found above it in the hierarchy.
    EXPECT_EQ(UI::HitTest(At({-150, 0})).selectable, under);
    EXPECT_EQ(UI::HitTest(At({0, 0})).selectable, over);
    // A hit converts to bool, and y 300 is beyond the upper edge (200) of both buttons, so this
    // one is empty.
    EXPECT_FALSE(UI::HitTest(At({0, 300})));

    // What cannot be hit lets the finger through to what lies below.
    over->gameObject()->GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(UI::HitTest(At({0, 0})).selectable, under);
    // Each change is undone before the next one, so a check has a single reason for skipping
    // "over". Without the reset, a later case could pass because of an earlier change.
    over->gameObject()->GetComponent<Image>()->raycastTarget = true;
    over->gameObject()->SetActive(false);
    EXPECT_EQ(UI::HitTest(At({0, 0})).selectable, under);
    over->gameObject()->SetActive(true);
    // Zero on one axis is enough: the width collapses, and no area is left to hit.
    over->transform()->SetLocalScale({0, 1, 1});
    EXPECT_EQ(UI::HitTest(At({0, 0})).selectable, under);
    over->transform()->SetLocalScale({1, 1, 1});
    // This switches off the Image while the Button component stays on, which shows that a button
    // is hit through its graphic.
    over->gameObject()->GetComponent<Image>()->SetEnabled(false);
    EXPECT_EQ(UI::HitTest(At({0, 0})).selectable, under);
}

// Both buttons cover the centre, so the canvases' sortingOrder alone decides who is hit there. It
// is changed between hit tests with no refresh call, so the order has to be read anew each time.
TEST_F(HitTest, LaterCanvasesDrawAndHitOnTopAndRotationsCount) {
    MakeButton("game", {0, 0}, {400, 400});
    Canvas* popup = UI::CreateCanvas("Popup");
    Button* ok = UI::Create<Button>("ok", popup->transform(), {0, 0}, {100, 100});
    popup->sortingOrder = 5;
    EXPECT_EQ(UI::HitTest(At({0, 0})).selectable, ok);
    popup->sortingOrder = -5;
    EXPECT_EQ(UI::HitTest(At({0, 0})).selectable->name(), "game");
    // Back on top for the rotation checks: "game" also covers both points probed below and would
    // win the first of them if the popup stayed behind.
    popup->sortingOrder = 5;

    // A long thin needle turned by 90 degrees stands upright.
    RectTransform* r = ok->gameObject()->GetComponent<RectTransform>();
    // Turned upright, 300 x 20 reaches 150 up and down but 10 to each side. So (0, 120) is inside
    // and (120, 0) outside, though without the rotation it would be the other way round. At the
    // second point "game" is hit instead, hence a check for "not ok" rather than for no hit.
    r->SetSizeDelta({300, 20});
    ok->transform()->SetLocalEulerAngles({0, 0, 90});
    EXPECT_EQ(UI::HitTest(At({0, 120})).selectable, ok);
    EXPECT_NE(UI::HitTest(At({120, 0})).selectable, ok);
}

TEST_F(HitTest, CanPressRules) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture; whatever a row may
        // change is handed in, and the canvas is reached through the fixture.
        void (*change)(Button* b, GameObject* parent, CanvasGroup* group, UITest* t);
        bool canPress;
    };
    const Case cases[] = {
        {"as built", [](Button*, GameObject*, CanvasGroup*, UITest*) {}, true},
        {"not interactable", [](Button* b, GameObject*, CanvasGroup*, UITest*) { b->interactable = false; },
         false},
        {"component off", [](Button* b, GameObject*, CanvasGroup*, UITest*) { b->SetEnabled(false); }, false},
        {"object inactive",
         [](Button* b, GameObject*, CanvasGroup*, UITest*) { b->gameObject()->SetActive(false); }, false},
        {"parent inactive", [](Button*, GameObject* p, CanvasGroup*, UITest*) { p->SetActive(false); },
         false},
        {"scale 0",
         [](Button* b, GameObject*, CanvasGroup*, UITest*) {
             b->transform()->SetLocalScale({0, 0, 0});
         },
         false},
        {"parent scale 0",
         [](Button*, GameObject* p, CanvasGroup*, UITest*) {
             // Flattening an ancestor on a single axis counts as much as scaling the button itself
             // to nothing.
             p->transform()->SetLocalScale({1, 0, 1});
         },
         false},
        {"group not interactable",
         [](Button*, GameObject*, CanvasGroup* g, UITest*) { g->interactable = false; }, false},
        {"group lets raycasts through",
         [](Button*, GameObject*, CanvasGroup* g, UITest*) { g->blocksRaycasts = false; }, false},
        {"group faded out (still tappable)",
         [](Button*, GameObject*, CanvasGroup* g, UITest*) { g->alpha = 0; }, true},
        {"group switched off",
         [](Button*, GameObject*, CanvasGroup* g, UITest*) {
             // The group would refuse presses, but a disabled CanvasGroup has no say, so the
             // button stays pressable.
             g->interactable = false;
             g->SetEnabled(false);
         },
         true},
        {"covered by a panel",
         [](Button*, GameObject*, CanvasGroup*, UITest* t) {
             // Created directly under the canvas after "screen", so it is a later sibling of the
             // button's parent and lies on top of the button.
             UI::Create<Panel>("cover", t->canvas->transform());
         },
         false},
        {"covered by a panel that lets taps through",
         [](Button*, GameObject*, CanvasGroup*, UITest* t) {
             UI::Create<Panel>("cover", t->canvas->transform())->raycastTarget = false;
         },
         true},
        {"half covered",
         [](Button*, GameObject*, CanvasGroup*, UITest* t) {
             // The button spans x -100..100 and this image -100..0 at the same height, so the
             // right half stays reachable, and that is enough for CanPress.
             UI::Create<Image>("half", t->canvas->transform(), {-50, 0}, {100, 100});
         },
         true},
        {"off screen",
         [](Button* b, GameObject*, CanvasGroup*, UITest*) {
             // The button now spans x 1900..2100, far past the right edge of the screen, 540 from
             // its centre.
             b->gameObject()->GetComponent<RectTransform>()->SetAnchoredPosition({2000, 0});
         },
         false},
        {"canvas off", [](Button*, GameObject*, CanvasGroup*, UITest* t) { t->canvas->SetEnabled(false); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows leave covers, disabled canvases and inactive objects behind, so each starts from a
        // rebuilt fixture. TearDown comes first because the fixture is already set up on entry,
        // and root() must be asked for again afterwards.
        TearDown();
        SetUp();
        GameObject* parent = UI::CreateElement("screen", root())->gameObject();
        parent->GetComponent<RectTransform>()->Stretch();
        CanvasGroup* group = parent->AddComponent<CanvasGroup>();
        Button* b = MakeButton("buttonPlay", {0, 0}, {200, 100}, parent->transform());
        int clicks = 0;
        b->onClick.Subscribe([&] { ++clicks; });
        c.change(b, parent, group, this);
        EXPECT_EQ(b->CanPress(), c.canPress);
        // FirstPressable answers with an index, so a list of one gives 0 for a pressable button
        // and -1 for none. That ties it to CanPress in each row.
        const Selectable* one[] = {b};
        EXPECT_EQ(UI::FirstPressable(one), c.canPress ? 0 : -1);
        // A tap at the centre clicks exactly when CanPress says a tap can reach it there.
        Tap(At({0, 0}));
        // The half cover's right edge is at x 0, exactly where the tap lands, so that row's click
        // count is left unchecked.
        if (c.canPress && std::string(c.what) != "half covered") {
            EXPECT_EQ(clicks, 1);
        }
        if (!c.canPress) {
            EXPECT_EQ(clicks, 0);
        }
    }
}

// Each entry before "first" fails for its own reason: covered by a larger lid, inactive, null, not
// interactable.
TEST_F(HitTest, FirstPressableAnswersAsCanPressInTurn) {
    Button* covered = MakeButton("covered", {-300, 0}, {100, 100});
    UI::Create<Image>("lid", root(), {-300, 0}, {150, 150});
    Button* off = MakeButton("off", {0, 200}, {100, 100});
    off->gameObject()->SetActive(false);
    Button* dull = MakeButton("dull", {0, -200}, {100, 100});
    dull->interactable = false;
    Button* first = MakeButton("first", {0, 0}, {100, 100});
    Button* second = MakeButton("second", {300, 0}, {100, 100});
    const Selectable* all[] = {covered, off, nullptr, dull, first, second};
    // The null entry is skipped but keeps its place in the count, so "first" is index 4. "second"
    // could be pressed too, but the earlier one wins.
    EXPECT_EQ(UI::FirstPressable(all), 4);
    const Selectable* none[] = {covered, off, dull};
    EXPECT_EQ(UI::FirstPressable(none), -1);
    EXPECT_EQ(UI::FirstPressable({}), -1);
    // Asked again after a change: the walk is made anew, not kept from the last call.
    UI::Create<Panel>("cover", root());
    EXPECT_EQ(UI::FirstPressable(all), -1);
}

TEST_F(HitTest, PressDoesWhatATapDoes) {
    Button* b = MakeButton("buttonShop", {0, 0});
    int clicks = 0;
    b->onClick.Subscribe([&] { ++clicks; });
    EXPECT_TRUE(b->Press());
    // Covered: a tap cannot reach it, yet pressing it is still what a tap on it would do.
    UI::Create<Panel>("cover", root());
    EXPECT_FALSE(b->CanPress());
    EXPECT_TRUE(b->Press());
    b->interactable = false;
    EXPECT_FALSE(b->Press());
    // Three presses were tried and two accepted. The refused one neither calls the listeners nor
    // raises pressCount.
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(b->pressCount(), 2);
}

TEST_F(HitTest, TapsClickOnLiftOverTheSameButtonWithAPressedLook) {
    Button* b = MakeButton("b", {0, 0}, {200, 100});
    Image* image = b->gameObject()->GetComponent<Image>();
    int clicks = 0;
    b->onClick.Subscribe([&] { ++clicks; });

    // The number is the finger's id; down, move and up must use the same one to belong together.
    // The result tells whether the UI took the finger.
    EXPECT_TRUE(UI::PointerDown(3, At({10, 10})));
    EXPECT_TRUE(b->isPressed());
    EXPECT_TRUE(UI::IsPointerOnUI(3));
    // Pressed: darker and slightly smaller about the pivot, the Transform left alone.
    UI::Walk();
    const UIElement* e = nullptr;
    for (const UIElement& el : UI::Walk())
        if (el.graphic == image) e = &el;
    // The element is looked up by its graphic and stays null if the walk left the image out, so
    // this must stop the test before the pointer is used.
    ASSERT_NE(e, nullptr);
    EXPECT_LT(e->tint.r, 1.0f);
    // With the canvas drawn at one pixel per unit, the matrix's first entry is the pressed scale
    // itself. Its last column is the position, which stays at the screen centre because the button
    // shrinks about its pivot.
    EXPECT_NEAR(e->toScreen[0][0], b->pressedScale, 1e-5f);
    ExpectVec2(glm::vec2(e->toScreen[3]), {540, 960});
    EXPECT_EQ(b->transform()->localScale(), glm::vec3(1));
    EXPECT_EQ(clicks, 0);
    // Lifted at another point than it went down, but still inside the 200 x 100 button, so it
    // counts as a tap.
    UI::PointerUp(3, At({20, 0}));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b->isPressed());

    // Sliding off lets go of the look; lifting elsewhere clicks nothing.
    UI::PointerDown(3, At({0, 0}));
    // x 400 is well past the button's right edge at 100.
    UI::PointerMove(3, At({400, 0}));
    EXPECT_FALSE(b->isPressed());
    UI::PointerUp(3, At({400, 0}));
    EXPECT_EQ(clicks, 1);

    // Down outside, up inside: not a tap on it either.
    EXPECT_FALSE(UI::PointerDown(4, At({400, 0})));
    UI::PointerUp(4, At({0, 0}));
    EXPECT_EQ(clicks, 1);

    // A non-interactable button swallows the tap (nothing behind it is hit) and looks disabled.
    b->interactable = false;
    // True although nothing gets pressed: the result says the UI took the finger, not that a
    // button reacted.
    EXPECT_TRUE(UI::PointerDown(5, At({0, 0})));
    EXPECT_FALSE(b->isPressed());
    UI::PointerUp(5, At({0, 0}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b->CurrentTint(), b->colors.disabledColor);
}

TEST_F(HitTest, FingersFromTheInputModuleTapButtons) {
    Button* b = MakeButton("b", {0, 0});
    int clicks = 0;
    b->onClick.Subscribe([&] { ++clicks; });
    UI::ConnectInput();
    // Injected pointers wait until Dispatch, so nothing reaches the UI before frame() is run.
    auto frame = [] {
        Time::BeginFrame(1.0f / 60);
        Input::Dispatch();
    };
    const glm::vec2 p = At({0, 0});
    Input::InjectPointer(0, FingerPhase::Down, p.x, p.y);
    frame();
    EXPECT_TRUE(b->isPressed());
    Input::InjectPointer(0, FingerPhase::Up, p.x, p.y);
    frame();
    EXPECT_EQ(clicks, 1);
    // Down and up within one frame is still a tap.
    Input::InjectPointer(1, FingerPhase::Down, p.x, p.y);
    // Both events wait for the same Dispatch and must be delivered in order; keeping just the
    // finger's latest state would lose the press, and with it the click.
    Input::InjectPointer(1, FingerPhase::Up, p.x, p.y);
    frame();
    EXPECT_EQ(clicks, 2);
    // Once disconnected, the same injected tap is still dispatched but no longer reaches the
    // button, so the count stays at 2.
    UI::DisconnectInput();
    Input::InjectPointer(0, FingerPhase::Down, p.x, p.y);
    Input::InjectPointer(0, FingerPhase::Up, p.x, p.y);
    frame();
    EXPECT_EQ(clicks, 2);
}

// Records the pointer calls it gets.
class PointerProbe : public Component {
public:
    // One word per call, each followed by a space, so a single string comparison checks which
    // calls came and in what order.
    std::string calls;
    void OnPointerDown(const PointerEvent&) override { calls += "down "; }
    void OnPointerDrag(const PointerEvent& e) override {
        calls += "drag(" + std::to_string(int(e.delta.x)) + ") ";
    }
    void OnPointerUp(const PointerEvent&) override { calls += "up "; }
    void OnPointerClick(const PointerEvent&) override { calls += "click "; }
};

TEST_F(HitTest, PointerCallsReachTheHitObject) {
    Image* wheel = UI::Create<Image>("wheel", root(), {0, 0}, {400, 400});
    // The probe sits beside a plain Image with no button: pointer calls go to components of the
    // object that was hit.
    auto* probe = wheel->gameObject()->AddComponent<PointerProbe>();
    UI::PointerDown(1, At({0, 0}));
    UI::PointerMove(1, At({30, 0}));
    UI::PointerUp(1, At({30, 0}));
    // The drag moves 30 but stays inside the wheel, whose edge is at 200, so the click still
    // follows, and it comes after the up.
    EXPECT_EQ(probe->calls, "down drag(30) up click ");
    probe->calls.clear();
    UI::PointerDown(1, At({0, 0}));
    UI::PointerUp(1, At({900, 0}));  // lifted off it: no click
    // The up still goes to the object the finger went down on, even when lifted at 900, so a
    // component can rely on it to end a press.
    EXPECT_EQ(probe->calls, "down up ");
}

TEST_F(HitTest, ToggleFlipsAndItsChildTextFollowsTheListener) {
    Toggle* sound = UI::Create<Toggle>("soundToggle", root(), {0, 0}, {200, 100});
    Image* check = UI::Create<Image>("Checkmark", sound->transform(), {0, 0}, {40, 40});
    // The mark lies right where the taps land; not being a raycast target, it is passed over.
    check->raycastTarget = false;
    Text* label = UI::Create<Text>("Label", sound->transform());
    label->rectTransform()->Stretch();
    sound->graphic = check;
    ASSERT_EQ(sound->text(), label);
    std::vector<bool> heard;
    sound->onValueChanged.Subscribe([&](bool on) {
        heard.push_back(on);
        sound->text()->SetText(on ? "开" : "关");
    });

    // Starts the toggle on without telling the listener, so the first tap turns it off and the
    // first value heard is false.
    sound->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(check->enabled());
    Tap(At({0, 0}));
    EXPECT_FALSE(sound->isOn());
    EXPECT_EQ(label->text(), "关");
    EXPECT_FALSE(check->enabled());
    Tap(At({0, 0}));
    EXPECT_TRUE(sound->isOn());
    EXPECT_EQ(label->text(), "开");
    sound->SetIsOn(true);  // no change, no call
    sound->SetIsOnWithoutNotify(false);
    // Just the two taps were heard: off, then on. Setting the value it already has and setting it
    // silently add nothing.
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    EXPECT_EQ(UI::FindToggle("soundToggle"), sound);
}

TEST_F(HitTest, FadeGroupsBlockOrPassTapsAndMultiplyAlpha) {
    Button* behind = MakeButton("behind", {0, 0}, {600, 600});
    RectTransform* popup = UI::CreateElement("popup", root());
    popup->Stretch();
    CanvasGroup* group = popup->gameObject()->AddComponent<CanvasGroup>();
    Image* bg = UI::Create<Image>("bg", popup->transform(), {0, 0}, {800, 800});
    RectTransform* inner = UI::CreateElement("inner", popup->transform());
    inner->Stretch();
    CanvasGroup* innerGroup = inner->gameObject()->AddComponent<CanvasGroup>();
    Button* ok = MakeButton("ok", {0, 0}, {100, 100}, inner->transform());

    // x 200 is inside the popup's background (to 400) and "behind" (to 300) but outside "ok" (to
    // 50), so the background is what is hit until its group lets taps through.
    EXPECT_EQ(UI::HitTest(At({200, 0})).graphic, bg);  // the popup's background blocks
    group->blocksRaycasts = false;
    EXPECT_EQ(UI::HitTest(At({200, 0})).selectable, behind);
    // The outer group's setting reaches through the inner group, so "ok" is passed over as well.
    EXPECT_EQ(UI::HitTest(At({0, 0})).selectable, behind);
    group->blocksRaycasts = true;

    group->alpha = 0.5f;
    innerGroup->alpha = 0.5f;
    auto alphaOf = [](const Graphic* g) {
        for (const UIElement& e : UI::Walk())
            if (e.graphic == g) return e.tint.a;
        // No alpha is negative here, so -1 marks a graphic that the walk did not contain.
        return -1.0f;
    };
    const Image* okImage = ok->gameObject()->GetComponent<Image>();
    EXPECT_FLOAT_EQ(alphaOf(bg), 0.5f);
    // Nested groups multiply: 0.5 x 0.5 = 0.25. Once the inner group ignores its parents, its own
    // 0.5 is what remains.
    EXPECT_FLOAT_EQ(alphaOf(okImage), 0.25f);
    innerGroup->ignoreParentGroups = true;
    EXPECT_FLOAT_EQ(alphaOf(okImage), 0.5f);

    group->interactable = false;
    EXPECT_TRUE(ok->IsInteractable());  // its group ignores the parents
    innerGroup->ignoreParentGroups = false;
    EXPECT_FALSE(ok->IsInteractable());
}

// Two buttons share a name, and the one that can be pressed now is preferred whichever was created
// first. They sit 300 apart, so neither covers the other.
TEST_F(HitTest, FindButtonPrefersOneThatCanBePressed) {
    RectTransform* a = UI::CreateElement("screenA", root());
    RectTransform* b = UI::CreateElement("screenB", root());
    a->Stretch();
    b->Stretch();
    Button* first = MakeButton("buttonClaim", {0, 0}, {200, 100}, a->transform());
    Button* second = MakeButton("buttonClaim", {0, 300}, {200, 100}, b->transform());
    first->transform()->SetLocalScale({0, 0, 0});  // waiting for its reveal tween
    EXPECT_EQ(UI::FindButton("buttonClaim"), second);
    first->transform()->SetLocalScale({1, 1, 1});
    // The roles are swapped: the first is back at full size and the second refuses presses, so the
    // answer must change with the state.
    second->interactable = false;
    EXPECT_EQ(UI::FindButton("buttonClaim"), first);
    a->gameObject()->SetActive(false);
    b->gameObject()->SetActive(false);
    EXPECT_NE(UI::FindButton("buttonClaim"), nullptr);  // inactive ones are still found
    // With no pressable match the search still returns one, so a caller must ask CanPress and not
    // take a non-null result as pressable.
    EXPECT_FALSE(UI::FindButton("buttonClaim")->CanPress());
    EXPECT_EQ(UI::FindButton("noSuchButton"), nullptr);
}

}  // namespace
}  // namespace engine
