// ui: the game's screens. Include this for the whole toolkit.
//
//   Canvas* canvas = UI::CreateCanvas("Canvas");
//   Panel* panel = UI::Create<Panel>("panelMain", canvas->transform());   // stretched over the canvas
//   Button* play = UI::Create<Button>("buttonPlay", panel->transform(), {0, -560}, {500, 160});
//   Text* label = UI::Create<Text>("Label", play->transform());
//   label->rectTransform()->Stretch();
//   label->SetText("开始");
//   play->onClick.Subscribe([] { ... });
//
// UI elements are components on scene objects: a RectTransform for layout (rect_transform.h),
// Image / Panel / Text / RichText to draw (image.h, text.h), Button / Toggle to tap
// (selectable.h), CanvasGroup to fade a branch (canvas_group.h), under a Canvas (canvas.h).
// ui_tweens.h has the fades, moves and fills; ui_renderer.h draws it all after the 3D scene.
//
// Pointers: the window's fingers and mouse reach the UI through the input module (ConnectInput)
// or straight through PointerDown / PointerMove / PointerUp, in screen pixels with the origin at
// the lower-left. Only what is active, visible (not scaled to 0) and lets raycasts through can be
// hit; the topmost hit wins and blocks everything under it.
//
// Headless: layout, hit testing, taps and presses need no GL; only drawing does. Main thread only.
#pragma once

#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>

#include "engine/object/game_object.h"
#include "engine/object/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace engine {

// One graphic as the last walk saw it, in drawing order.
struct UIElement {
    GameObject* object = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    glm::mat4 toScreen{1};  // element space to screen pixels, the pressed look included
    Rect rect;
    glm::vec4 tint{1, 1, 1, 1};  // button tint times group alpha
    float scaleFactor = 1;
    bool blocksRaycasts = true;
};

// What a screen point hits.
struct UIHit {
    GameObject* object = nullptr;  // the raycast target's object
    Graphic* graphic = nullptr;
    Selectable* selectable = nullptr;  // nearest selectable on or above it, if any
    explicit operator bool() const { return object != nullptr; }
};

class UI {
public:
    // Builders: a canvas on a new root object of the active scene, and elements under a parent.
    static Canvas* CreateCanvas(std::string_view name, glm::vec2 reference = Canvas::kDefaultReference);
    static RectTransform* CreateElement(std::string_view name, Transform* parent);
    // An element with component T. Panels are stretched over the parent; other elements get `size`
    // with their centre `position` away from the parent's centre. Buttons and toggles get an Image
    // as their target graphic (what taps hit).
    template <class T>
    static T* Create(std::string_view name, Transform* parent, glm::vec2 position = {0, 0},
                     glm::vec2 size = {100, 100}) {
        RectTransform* rect = CreateElement(name, parent);
        T* c = rect->gameObject()->AddComponent<T>();
        if constexpr (std::is_base_of_v<Panel, T>)
            rect->Stretch();
        else
            rect->Place({0.5f, 0.5f}, position, size);
        LinkDefaults(c);
        return c;
    }

    // The button or toggle whose object has this name: one that CanPress() first, then an active
    // one, then any (inactive included). Null when there is none.
    static Button* FindButton(std::string_view name);
    static Toggle* FindToggle(std::string_view name);

    // Walks every enabled root canvas in drawing order and returns its elements.
    static const std::vector<UIElement>& Walk();
    // The topmost raycast target at a screen point (pixels, bottom-left origin).
    static UIHit HitTest(glm::vec2 screenPoint);
    static bool IsPointerOverUI(glm::vec2 screenPoint) { return static_cast<bool>(HitTest(screenPoint)); }
    // Whether a tap could reach this selectable now: on an enabled canvas, not scaled to 0, every
    // fade group above it blocking raycasts, and one of a few points of its rectangle on screen
    // with this selectable the topmost thing there (Selectable::CanPress adds interactable).
    static bool CanTap(const Selectable* selectable);
    // The index of the first of `candidates` that CanPress() now, or -1: the same answers as
    // asking each in turn, from one walk of the canvases (nothing may change on them meanwhile).
    static int FirstPressable(std::span<const Selectable* const> candidates);

    // Pointer events (screen pixels, bottom-left origin). Down returns true when the UI took it.
    static bool PointerDown(int pointerId, glm::vec2 screenPoint);
    static void PointerMove(int pointerId, glm::vec2 screenPoint);
    static void PointerUp(int pointerId, glm::vec2 screenPoint);
    // Whether this pointer went down on the UI (game input can ignore such fingers).
    static bool IsPointerOnUI(int pointerId);
    // Follows the input module's fingers (down, moves, lifts) until DisconnectInput.
    static void ConnectInput();
    static void DisconnectInput();

    // Enabled root canvases, lowest sortingOrder first.
    static const std::vector<Canvas*>& canvases();
    // Forgets pointers and canvases (tests, shutdown).
    static void Reset();

private:
    friend class Canvas;
    static void LinkDefaults(Component* c);
    static void AddCanvas(Canvas* c);
    static void RemoveCanvas(Canvas* c);
};

}  // namespace engine
