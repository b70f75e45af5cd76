/*
 * Flattens the enabled canvases into one back-to-front list of elements and answers pointer
 * questions from it. A walk starts at each canvas root, carries layout size, group alpha and the
 * pressed look down the branch, and appends one element per enabled graphic it reaches; hit
 * testing then reads the list from its end. Pointer down, move and up keep a slot per pointer
 * between calls. All of this shares one static state, so every walk overwrites the elements of the
 * one before.
 */
#include "engine/ui/ui.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/input/input.h"

namespace engine {

namespace {

// The two handles are checked ones because a listener may destroy either object between down and
// up. `pressed` stays empty when the selectable that was hit is not interactable, while
// `downObject` is still set.
struct PointerState {
    bool used = false;
    bool down = false;
    bool onUI = false;
    int id = 0;
    glm::vec2 last{0};
    Ref<Selectable> pressed;
    Ref<GameObject> downObject;
};

struct TintEntry {
    const Graphic* graphic;
    glm::vec4 tint;
};

struct UIState {
    std::vector<Canvas*> canvases;
    std::vector<UIElement> elements;
    std::vector<TintEntry> tints;
    // A slot's index is also its bit in Selectable::pressedBy_, so a slot must not move while its
    // pointer is down, and the count must stay within the 32 bits of the mask.
    std::array<PointerState, 16> pointers;
    SubscriptionToken updateToken = 0, inactiveToken = 0;
};

UIState& S() {
    static UIState s;
    return s;
}

// Determinant of the x/y part alone; near zero, the element is squashed to a line or a point.
float Det2(const glm::mat4& m) {
    return m[0][0] * m[1][1] - m[1][0] * m[0][1];
}

// Undoes the translation, then the 2x2 part. With scale 2 and translation (100, 50), the point
// (120, 60) gives local (10, 5). On false, `local` is left unset.
bool LocalPoint(const glm::mat4& m, glm::vec2 p, glm::vec2& local) {
    const float det = Det2(m);
    if (std::abs(det) < 1e-8f) return false;
    const glm::mat2 a{glm::vec2(m[0]), glm::vec2(m[1])};
    local = glm::inverse(a) * (p - glm::vec2(m[3]));
    return true;
}

struct Frame {
    glm::vec2 size;
    glm::vec2 pivot;
    glm::mat4 correction;  // the pressed look of selectables above, in canvas units
    float alpha;
    bool blocks;
};

struct WalkCanvas {
    Canvas* canvas;
    glm::mat4 base;      // world to canvas units
    glm::mat4 toScreen;  // canvas units to pixels
    float scale;
};

// Depth first, parent before children, so whatever is appended later draws on top. `f` comes by
// value: changes made here reach the children but not the siblings.
void Visit(const WalkCanvas& wc, GameObject* o, Frame f, bool isCanvas) {
    UIState& s = S();
    if (!o->activeSelf()) return;
    const RectTransform* rt = o->GetComponent<RectTransform>();
    Rect rect;
    if (isCanvas) {
        const glm::vec2 size = wc.canvas->size();
        // The canvas rectangle is centred on its own origin: 1000x600 starts at (-500, -300).
        // Walk's base matrix moves that corner to (0, 0).
        rect = Rect{-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
    } else if (rt) {
        // Parents are laid out before their children, since each layout needs the parent's size
        // and pivot from the frame; it also comes before the matrix is read below.
        rt->ApplyLayout(f.size, f.pivot);
        rect = rt->RectIn(f.size);
    }
    const glm::mat4 canvasM = wc.base * o->transform()->localToWorldMatrix();
    glm::mat4 drawn = f.correction * canvasM;
    // A zero scale hides the whole branch: nothing below can be seen or hit.
    if (std::abs(Det2(drawn)) < 1e-10f) return;

    if (const auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled()) {
        if (g->ignoreParentGroups) {
            f.alpha = 1;
            f.blocks = true;
        }
        // Alphas multiply down the branch: 0.5 inside 0.5 gives 0.25, or 0.5 if the inner group
        // ignores its parents. Blocking, once off, stays off below until a group ignores its
        // parents.
        f.alpha *= g->alpha;
        f.blocks = f.blocks && g->blocksRaycasts;
    }
    // `tints` works as a stack along the current branch. This mark lets the end of the visit drop
    // what was pushed here, so a tint cannot leak to a sibling; the early returns above come
    // before any push.
    size_t tintsBefore = s.tints.size();
    if (auto* sel = o->GetComponent<Selectable>(); sel && sel->isActiveAndEnabled()) {
        const float k = sel->CurrentScale();
        if (k != 1.0f) {
            // Scales about the element's own origin, but expressed in canvas units, so that it can
            // be put in front of any descendant's plain matrix. With the origin at (200, 100) and
            // k 0.9, the point (300, 100) moves to (290, 100). The inverse relies on the
            // zero-scale return above.
            f.correction =
                f.correction * canvasM * glm::scale(glm::mat4(1), glm::vec3(k, k, 1)) * glm::inverse(canvasM);
            drawn = f.correction * canvasM;
        }
        if (const Graphic* target = sel->ResolveTargetGraphic())
            s.tints.push_back(TintEntry{target, sel->CurrentTint()});
    }
    if (auto* g = o->GetComponent<Graphic>(); g && g->enabled()) {
        glm::vec4 tint(1);
        // The last match wins: when nested selectables share a target graphic, the innermost was
        // pushed last and its tint replaces the outer one.
        for (const TintEntry& t : s.tints)
            if (t.graphic == g) tint = t.tint;
        tint.a *= f.alpha;
        s.elements.push_back(UIElement{o, g, wc.canvas, wc.toScreen * drawn, rect, tint, wc.scale, f.blocks});
    }
    Frame child = f;
    child.size = rect.size();
    child.pivot = isCanvas ? glm::vec2(0.5f) : rt ? rt->pivot() : glm::vec2(0.5f);
    // Without a RectTransform there is no rectangle to anchor to, so children are laid out against
    // a zero size.
    if (!isCanvas && !rt) child.size = glm::vec2(0);
    for (Transform* c : o->transform()->children()) Visit(wc, c->gameObject(), child, false);
    s.tints.resize(tintsBefore);
}

// Starts at the object itself. Disabled selectables are passed over in favour of an enabled one
// further up, but one that is merely not interactable is still returned; PointerDown decides
// whether it can be pressed.
Selectable* SelectableAbove(GameObject* o) {
    for (Transform* t = o->transform(); t; t = t->parent()) {
        if (auto* sel = t->gameObject()->GetComponent<Selectable>(); sel && sel->isActiveAndEnabled())
            return sel;
    }
    return nullptr;
}

// Works on the last walk's list, so the caller must have walked since the scene last changed: the
// elements hold plain pointers.
UIHit HitElements(glm::vec2 p) {
    const auto& elements = S().elements;
    for (size_t i = elements.size(); i-- > 0;) {
        const UIElement& e = elements[i];
        if (!e.graphic->raycastTarget || !e.blocksRaycasts) continue;
        glm::vec2 local;
        // toScreen includes the pressed look, so a button drawn smaller while pressed is also hit
        // over a smaller area.
        if (!LocalPoint(e.toScreen, p, local) || !e.rect.Contains(local)) continue;
        return UIHit{e.object, e.graphic, SelectableAbove(e.object)};
    }
    return {};
}

// A known id gets its existing slot back; otherwise `create` claims the first free one. Null when
// the id is unknown and not created, or when all slots are taken.
PointerState* Pointer(int id, bool create) {
    auto& ps = S().pointers;
    for (auto& p : ps)
        if (p.used && p.id == id) return &p;
    if (!create) return nullptr;
    for (auto& p : ps) {
        if (!p.used) {
            p = PointerState{};
            p.used = true;
            p.id = id;
            return &p;
        }
    }
    return nullptr;
}

// `p` must point into the pointers array: slot 3 gives 8.
uint32_t BitOf(const PointerState* p) {
    return 1u << static_cast<uint32_t>(p - S().pointers.data());
}

template <class Fn>
void SendPointer(GameObject* o, Fn fn) {
    if (!o) return;
    // Listeners may add or remove components, even send pointers themselves: walk checked handles
    // to the components there were, kept in one buffer that nested sends extend and give back.
    static std::vector<Ref<Component>> buffer;
    // Each send owns the range [begin, end). If an outer send holds 0 to 3 and a listener sends to
    // an object with two components, the inner one uses 3 to 5 and shrinks back to 3. Access is by
    // index because that growth may move the buffer. Components added by a listener miss the
    // current event.
    const size_t begin = buffer.size();
    for (auto& c : o->components()) buffer.emplace_back(c.get());
    const size_t end = buffer.size();
    for (size_t i = begin; i < end; ++i) {
        if (Component* c = buffer[i].Get(); c && c->isActiveAndEnabled()) fn(c);
    }
    buffer.resize(begin);
}

}  // namespace

Canvas* UI::CreateCanvas(std::string_view name, glm::vec2 reference) {
    GameObject* o = CreateGameObject(std::string(name));
    o->AddComponent<RectTransform>();
    Canvas* c = o->AddComponent<Canvas>();
    c->SetReferenceResolution(reference);
    c->Refresh();
    return c;
}

RectTransform* UI::CreateElement(std::string_view name, Transform* parent) {
    GameObject* o = CreateGameObject(std::string(name), parent);
    // Cameras choose what they draw by layer, so a new element takes over its parent's.
    if (parent) o->SetLayer(parent->gameObject()->layer());
    return o->AddComponent<RectTransform>();
}

void UI::LinkDefaults(Component* c) {
    auto* sel = dynamic_cast<Selectable*>(c);
    if (!sel) return;
    // Hit testing sees graphics alone, so a selectable without one on its object gets an Image to
    // be tapped through.
    Graphic* g = c->gameObject()->GetComponent<Graphic>();
    if (!g) g = c->gameObject()->AddComponent<Image>();
    sel->targetGraphic = g;
}

void UI::AddCanvas(Canvas* c) {
    auto& list = S().canvases;
    // A canvas listed twice would be walked and drawn twice.
    if (std::find(list.begin(), list.end(), c) == list.end()) list.push_back(c);
}

void UI::RemoveCanvas(Canvas* c) {
    std::erase(S().canvases, c);
}

const std::vector<Canvas*>& UI::canvases() {
    auto& list = S().canvases;
    // Insertion sort: stable, nearly always already in order, and it allocates nothing.
    for (size_t i = 1; i < list.size(); ++i) {
        Canvas* c = list[i];
        size_t j = i;
        // With orders 0, 5, 2 the last pass moves 5 up and puts 2 at index 1. The strict
        // comparison keeps equal orders as they were registered.
        for (; j > 0 && list[j - 1]->sortingOrder > c->sortingOrder; --j) list[j] = list[j - 1];
        list[j] = c;
    }
    return list;
}

// The returned reference is to the shared list: the next walk, including one made by HitTest or
// CanTap, replaces its contents.
const std::vector<UIElement>& UI::Walk() {
    UIState& s = S();
    s.elements.clear();
    s.tints.clear();
    for (Canvas* c : canvases()) {
        if (!c->isActiveAndEnabled()) continue;
        // Must come before size and scaleFactor are read for the matrices below.
        c->Refresh();
        WalkCanvas wc;
        wc.canvas = c;
        wc.scale = c->scaleFactor();
        // The inverse cancels the canvas's own placement in the world, and the shift puts its
        // lower-left corner at (0, 0). With scale 2, canvas point (10, 20) then lands on pixel
        // (20, 40).
        wc.base = glm::translate(glm::mat4(1), glm::vec3(c->size() * 0.5f, 0)) *
                  glm::inverse(c->transform()->localToWorldMatrix());
        wc.toScreen = glm::scale(glm::mat4(1), glm::vec3(wc.scale, wc.scale, 1));
        Visit(wc, c->gameObject(), Frame{c->size(), glm::vec2(0.5f), glm::mat4(1), 1.0f, true}, true);
    }
    return s.elements;
}

UIHit UI::HitTest(glm::vec2 screenPoint) {
    Walk();
    return HitElements(screenPoint);
}

namespace {

// CanTap's checks that need no walk of the canvases.
bool MayTap(const Selectable* sel) {
    if (!sel || !sel->isActiveAndEnabled()) return false;
    const RectTransform* rt = sel->gameObject()->GetComponent<RectTransform>();
    if (!rt) return false;
    Canvas* canvas = rt->canvas();
    if (!canvas || !canvas->isActiveAndEnabled()) return false;
    const auto& list = S().canvases;
    if (std::find(list.begin(), list.end(), canvas) == list.end()) return false;
    return EffectiveGroupState(sel->gameObject()).blocksRaycasts;
}

// The rest of CanTap, on the elements of a walk just made.
bool TapsAfterWalk(const Selectable* sel) {
    // Neither pointer is checked here, because MayTap must have passed for this selectable first.
    const RectTransform* rt = sel->gameObject()->GetComponent<RectTransform>();
    Canvas* canvas = rt->canvas();
    const float scale = canvas->scaleFactor();
    const glm::mat4 m =
        glm::scale(glm::mat4(1), glm::vec3(scale, scale, 1)) * canvas->CanvasMatrix(rt->transform());
    if (std::abs(Det2(m)) < 1e-10f) return false;
    const Rect r = rt->rect();
    const glm::vec2 screen = canvas->screenSize();
    // The centre first, then points toward the corners: a tap on any of them would do.
    static constexpr glm::vec2 kSamples[] = {
        {0.5f, 0.5f}, {0.25f, 0.25f}, {0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}};
    for (glm::vec2 f : kSamples) {
        // For a rectangle 200x100 with its minimum at (0, 0), the samples are (100, 50), (50, 25),
        // (150, 25), (50, 75) and (150, 75), then taken to pixels.
        const glm::vec2 p = glm::vec2(m * glm::vec4(r.min() + f * r.size(), 0, 1));
        if (p.x < 0 || p.y < 0 || p.x >= screen.x || p.y >= screen.y) continue;
        // A label lying over the button does not spoil the match: a hit on it resolves to the
        // selectable above it in the hierarchy.
        if (HitElements(p).selectable == sel) return true;
    }
    return false;
}

}  // namespace

bool UI::CanTap(const Selectable* sel) {
    if (!MayTap(sel)) return false;
    Walk();
    return TapsAfterWalk(sel);
}

int UI::FirstPressable(std::span<const Selectable* const> candidates) {
    bool walked = false;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const Selectable* sel = candidates[i];
        if (!sel || !sel->IsActiveAndInteractable() || !MayTap(sel)) continue;
        // The walk waits until a candidate passes the cheap checks, and later candidates reuse it.
        // Skipped entries still count in the index: {null, disabled, pressable} returns 2.
        if (!walked) {
            Walk();
            walked = true;
        }
        if (TapsAfterWalk(sel)) return static_cast<int>(i);
    }
    return -1;
}

namespace {

template <class T>
T* FindSelectable(std::string_view name) {
    Scene* scene = Scene::active();
    if (!scene) return nullptr;
    // The first in walk order that can be pressed, else the first active one, else the first.
    // One pass over the type's own list, no sort: the flow asks for its buttons every frame.
    T* best[3] = {nullptr, nullptr, nullptr};
    scene->ForEachOfType<T>(
        [&](T* t) {
            // Comparing names first keeps the much dearer CanPress to the few objects that match.
            if (t->gameObject()->name() != name) return;
            const int rank = t->CanPress() ? 0 : (t->isActiveAndEnabled() ? 1 : 2);
            if (!best[rank] || Scene::WalksBefore(t, best[rank])) best[rank] = t;
        },
        true);
    for (T* t : best) {
        if (t) return t;
    }
    return nullptr;
}

}  // namespace

Button* UI::FindButton(std::string_view name) {
    return FindSelectable<Button>(name);
}

Toggle* UI::FindToggle(std::string_view name) {
    return FindSelectable<Toggle>(name);
}

bool UI::PointerDown(int pointerId, glm::vec2 screenPoint) {
    // The slot is claimed even if the UI is missed, and is held until PointerUp or Reset frees it.
    PointerState* p = Pointer(pointerId, true);
    if (!p) return false;
    const UIHit hit = HitTest(screenPoint);
    p->down = true;
    p->onUI = static_cast<bool>(hit);
    p->last = screenPoint;
    p->pressed = nullptr;
    p->downObject = nullptr;
    if (!hit) return false;
    GameObject* target = hit.selectable ? hit.selectable->gameObject() : hit.object;
    p->downObject = target;
    // A selectable that is not interactable still receives the event and blocks what lies under
    // it; it just cannot become `pressed`, so no Press follows.
    if (hit.selectable && hit.selectable->IsActiveAndInteractable()) {
        p->pressed = hit.selectable;
        // One bit per pointer: with two fingers on a button, lifting one leaves the other's bit
        // set.
        hit.selectable->pressedBy_ |= BitOf(p);
    }
    const PointerEvent e{pointerId, screenPoint, glm::vec2(0)};
    SendPointer(target, [&](Component* c) { c->OnPointerDown(e); });
    return true;
}

void UI::PointerMove(int pointerId, glm::vec2 screenPoint) {
    PointerState* p = Pointer(pointerId, false);
    if (!p || !p->down) return;
    const glm::vec2 delta = screenPoint - p->last;
    p->last = screenPoint;
    if (Selectable* sel = p->pressed.Get()) {
        // The pressed look follows the finger: it lets go while the finger is off the button.
        if (HitTest(screenPoint).selectable == sel)
            sel->pressedBy_ |= BitOf(p);
        else
            sel->pressedBy_ &= ~BitOf(p);
    }
    const PointerEvent e{pointerId, screenPoint, delta};
    // Drags go to the object that took the down, wherever the finger is now.
    SendPointer(p->downObject.Get(), [&](Component* c) { c->OnPointerDrag(e); });
}

void UI::PointerUp(int pointerId, glm::vec2 screenPoint) {
    PointerState* p = Pointer(pointerId, false);
    if (!p || !p->down) return;
    const glm::vec2 delta = screenPoint - p->last;
    const UIHit hit = HitTest(screenPoint);
    // Copied out because the slot is freed before any listener runs; a listener may send pointers
    // itself and claim the slot again.
    Ref<Selectable> pressed = p->pressed;
    Ref<GameObject> downObject = p->downObject;
    if (Selectable* sel = pressed.Get()) sel->pressedBy_ &= ~BitOf(p);
    *p = PointerState{};

    const PointerEvent e{pointerId, screenPoint, delta};
    // Chosen the same way as in PointerDown, so going down on a button's image and lifting over
    // its label still counts as one object.
    GameObject* upTarget = hit ? (hit.selectable ? hit.selectable->gameObject() : hit.object) : nullptr;
    SendPointer(downObject.Get(), [&](Component* c) { c->OnPointerUp(e); });
    // Tested again after OnPointerUp, whose listeners may have destroyed the object. The order is
    // up, click, then Press.
    if (downObject && upTarget == downObject.Get())
        SendPointer(upTarget, [&](Component* c) { c->OnPointerClick(e); });
    // The tap: lifted over the selectable it went down on.
    if (Selectable* sel = pressed.Get(); sel && hit.selectable == sel) sel->Press();
}

// Reports where the pointer went down, so sliding off the UI does not change the answer; false
// once it is lifted.
bool UI::IsPointerOnUI(int pointerId) {
    const PointerState* p = Pointer(pointerId, false);
    return p && p->down && p->onUI;
}

void UI::ConnectInput() {
    // Connecting twice would otherwise deliver each finger event twice.
    DisconnectInput();
    UIState& s = S();
    s.updateToken = Input::onFingerUpdate.Subscribe([](const Finger& f) {
        if (f.began)
            PointerDown(f.index, f.screenPosition);
        else if (f.screenDelta != glm::vec2(0))
            PointerMove(f.index, f.screenPosition);
    });
    s.inactiveToken = Input::onFingerInactive.Subscribe([](const Finger& f) {
        // A tap that went down and up within one frame was never reported as down.
        const PointerState* p = Pointer(f.index, false);
        if (!p || !p->down) PointerDown(f.index, f.screenPosition);
        PointerUp(f.index, f.screenPosition);
    });
}

void UI::DisconnectInput() {
    UIState& s = S();
    if (s.updateToken) Input::onFingerUpdate.Unsubscribe(s.updateToken);
    if (s.inactiveToken) Input::onFingerInactive.Unsubscribe(s.inactiveToken);
    // Zero stands for "not subscribed", which makes a repeated disconnect harmless.
    s.updateToken = s.inactiveToken = 0;
}

void UI::Reset() {
    DisconnectInput();
    UIState& s = S();
    s.canvases.clear();
    s.elements.clear();
    s.tints.clear();
    s.pointers = {};
}

}  // namespace engine
