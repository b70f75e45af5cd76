// Canvas scaling at several window sizes, anchored layout that follows a resize, and the link
// between anchored positions and the Transform the tweens move.
#include "ui_fixture.h"

#include "engine/debug/log.h"
#include "engine/tween/transform_tweens.h"

namespace engine {
namespace {

using CanvasTest = UITest;

TEST_F(CanvasTest, ScalesToKeepTheWholeReferenceVisible) {
    struct Case {
        int w, h;
        float scale;
        glm::vec2 size;
    };
    const Case cases[] = {
        {1080, 1920, 1.0f, {1080, 1920}},  // the reference itself
        {540, 960, 0.5f, {1080, 1920}},    // same shape, smaller
        {1080, 2400, 1.0f, {1080, 2400}},  // a taller phone: width matches, more height
        {1440, 1920, 1.0f, {1440, 1920}},  // a wider window: height matches, more width
        {720, 1600, 720.0f / 1080, {1080, 2400}},
        {1920, 1080, 1080.0f / 1920, {3413.333f, 1920}},  // landscape: the height decides
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        Input::SetScreenSize(c.w, c.h);
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f);
        ExpectVec2(canvas->size(), c.size, 0.01f);
        // The canvas covers the screen exactly.
        ExpectVec2(canvas->CanvasToScreen(canvas->size()), glm::vec2(c.w, c.h), 0.01f);
        ExpectVec2(canvas->ScreenToCanvas({c.w * 0.5f, c.h * 0.5f}), c.size * 0.5f, 0.01f);
    }
}

TEST_F(CanvasTest, AnchoredLayoutFollowsAResize) {
    // A badge in the top-right corner, a bar stretched along the bottom, a panel over everything.
    RectTransform* badge = UI::CreateElement("badge", root());
    badge->Place({1, 1}, {-20, -30}, {200, 100}, {1, 1});
    RectTransform* bar = UI::CreateElement("bar", root());
    bar->SetAnchors({0, 0}, {1, 0});
    bar->SetPivot({0.5f, 0});
    bar->SetSizeDelta({-100, 150});  // 50 in from either side
    bar->SetAnchoredPosition({0, 40});
    RectTransform* panel = UI::CreateElement("panel", root());
    panel->Stretch({10, 20}, {30, 40});

    auto corners = [](RectTransform* r) {
        glm::vec2 c[4];
        r->GetCanvasCorners(c);
        return std::pair{c[0], c[2]};
    };
    {
        auto [lo, hi] = corners(badge);
        ExpectVec2(lo, {860, 1790});
        ExpectVec2(hi, {1060, 1890});
        auto [blo, bhi] = corners(bar);
        ExpectVec2(blo, {50, 40});
        ExpectVec2(bhi, {1030, 190});
        ExpectVec2(panel->size(), {1040, 1860});
    }
    Input::SetScreenSize(1440, 1920);  // wider: 360 more canvas units across
    {
        auto [lo, hi] = corners(badge);
        ExpectVec2(lo, {1220, 1790});
        ExpectVec2(hi, {1420, 1890});
        auto [blo, bhi] = corners(bar);
        ExpectVec2(blo, {50, 40});
        ExpectVec2(bhi, {1390, 190});
        ExpectVec2(panel->size(), {1400, 1860});
        ExpectVec2(panel->offsetMin(), {10, 20});
        ExpectVec2(panel->offsetMax(), {-30, -40});
    }
    // The walk that draws and hits lays out too, without any query in between.
    Input::SetScreenSize(1080, 2400);
    UI::Walk();
    ExpectVec2(glm::vec2(badge->transform()->position()), {1060, 2370});
}

TEST_F(CanvasTest, NestedElementsUseTheirParentsRectangleAndPivot) {
    RectTransform* parent = UI::CreateElement("parent", root());
    parent->Place({0, 0}, {100, 200}, {400, 200}, {0, 0});  // lower-left corner at (100, 200)
    RectTransform* child = UI::CreateElement("child", parent->transform());
    child->SetAnchors({0.5f, 0}, {1, 1});  // the right half, full height
    child->SetOffsets({10, 10}, {-10, -10});
    glm::vec2 c[4];
    child->GetCanvasCorners(c);
    ExpectVec2(c[0], {310, 210});
    ExpectVec2(c[2], {490, 390});

    // Scale and rotation of the parent carry over, about the parent's pivot.
    parent->transform()->SetLocalScale({2, 2, 1});
    child->GetCanvasCorners(c);
    ExpectVec2(c[0], {520, 220});
    ExpectVec2(c[2], {880, 580});
    parent->transform()->SetLocalScale({1, 1, 1});
    parent->transform()->SetLocalEulerAngles({0, 0, 90});
    child->GetCanvasCorners(c);
    ExpectVec2(c[0], {100 - 10, 200 + 210});
}

TEST_F(CanvasTest, MovingTheTransformBecomesTheAnchoredPosition) {
    RectTransform* r = UI::CreateElement("mover", root());
    r->Place({0.5f, 0.5f}, {0, 0}, {100, 100});
    ExpectVec2(glm::vec2(r->transform()->position()), {540, 960});

    // A world move (in canvas units) sticks through layout passes.
    r->transform()->SetPosition({600, 1000, 0});
    UI::Walk();
    UI::Walk();
    ExpectVec2(r->anchoredPosition(), {60, 40});
    ExpectVec2(glm::vec2(r->transform()->position()), {600, 1000});

    // A move tween on the Transform, then a resize: the element keeps its offset from its anchor.
    Tweens::Reset();
    DoLocalMove(r->transform(), glm::vec3(-100, 0, 0), 1).SetEase(Ease::Linear);
    Tweens::Update(1, 1);
    ExpectVec2(r->anchoredPosition(), {-100 - 0, 0 - 0});
    Input::SetScreenSize(1440, 1920);
    UI::Walk();
    ExpectVec2(glm::vec2(r->transform()->position()), {720 - 100, 960});

    // Setting the anchored position replaces a pending move.
    r->transform()->SetLocalPosition({5, 5, 0});
    r->SetAnchoredPosition({30, 0});
    ExpectVec2(glm::vec2(r->transform()->position()), {750, 960});
}

TEST_F(CanvasTest, BadReferenceIsRefusedAndScreenPositionsUseTheScale) {
    {
        Log::Capture capture;
        canvas->SetReferenceResolution({0, 1920});
        EXPECT_TRUE(capture.Contains("refused"));
    }
    ExpectVec2(canvas->referenceResolution(), Canvas::kDefaultReference);
    Input::SetScreenSize(540, 960);
    RectTransform* r = UI::CreateElement("e", root());
    r->Place({1, 0}, {-100, 100}, {50, 50});
    ExpectVec2(r->canvasPosition(), {980, 100});
    ExpectVec2(r->screenPosition(), {490, 50});
    EXPECT_TRUE(r->ContainsScreenPoint({490 + 12, 50 - 12}));
    EXPECT_FALSE(r->ContainsScreenPoint({490 + 14, 50}));
}

}  // namespace
}  // namespace engine
