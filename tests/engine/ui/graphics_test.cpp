// What the UI draws: fills, text layout (and when it is redone), rich-text markup, batching into
// the render pass, and the UI tweens.
#include "ui_fixture.h"

#include <cmath>

#include "engine/render/renderer.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/ui_renderer.h"
#include "engine/ui/ui_tweens.h"

namespace engine {
namespace {

using Graphics = UITest;

// The area covered by a geometry's triangles (screen pixels).
float Area(const UIGeometry& g) {
    float area = 0;
    const auto& v = g.vertices();
    const auto& idx = g.indices();
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        const glm::vec2 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

glm::vec4 Bounds(const UIGeometry& g) {
    glm::vec4 b(1e9f, 1e9f, -1e9f, -1e9f);
    for (const UIVertex& v : g.vertices()) {
        b.x = std::min(b.x, v.position.x), b.y = std::min(b.y, v.position.y);
        b.z = std::max(b.z, v.position.x), b.w = std::max(b.w, v.position.y);
    }
    return b;
}

TEST_F(Graphics, FillAmountShowsThatPartOfTheImage) {
    Image* bar = UI::Create<Image>("bar", root(), {0, 0}, {400, 100});  // x 340..740, y 910..1010
    bar->type = ImageType::Filled;
    UIRenderer r;
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        glm::vec4 bounds;  // expected min x, min y, max x, max y; area follows from amount
    };
    const Case cases[] = {
        {FillMethod::Horizontal, 0, 0.25f, {340, 910, 440, 1010}},
        {FillMethod::Horizontal, 1, 0.25f, {640, 910, 740, 1010}},
        {FillMethod::Vertical, 0, 0.5f, {340, 910, 740, 960}},
        {FillMethod::Vertical, 1, 0.3f, {340, 980, 740, 1010}},
        {FillMethod::Radial360,
         0,
         0.25f,
         {340, 910, 540, 960}},  // from the bottom, clockwise: the lower-left quarter
        {FillMethod::Radial360, 2, 0.5f, {540, 910, 740, 1010}},   // from the top, clockwise: the right half
        {FillMethod::Radial360, 0, 0.75f, {340, 910, 740, 1010}},  // ends at the right edge's middle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.method) << "/" << c.origin << " at " << c.amount);
        bar->fillMethod = c.method;
        bar->fillOrigin = c.origin;
        bar->SetFillAmount(c.amount);
        r.Build(1080, 1920);
        EXPECT_NEAR(Area(r.geometry()), 400 * 100 * c.amount, 1.0f);
        const glm::vec4 b = Bounds(r.geometry());
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(b[i], c.bounds[i], 0.01f);
    }
    // Counter-clockwise from the bottom: the lower-right quarter.
    bar->fillMethod = FillMethod::Radial360;
    bar->fillOrigin = 0;
    bar->fillClockwise = false;
    bar->SetFillAmount(0.25f);
    r.Build(1080, 1920);
    EXPECT_NEAR(Bounds(r.geometry()).x, 540, 0.01f);

    // Nothing at 0; out-of-range and non-numbers are clamped.
    bar->SetFillAmount(0);
    r.Build(1080, 1920);
    EXPECT_TRUE(r.geometry().vertices().empty());
    bar->SetFillAmount(std::nanf(""));
    EXPECT_EQ(bar->fillAmount(), 0);
    bar->SetFillAmount(7);
    EXPECT_EQ(bar->fillAmount(), 1);
    r.Build(1080, 1920);
    EXPECT_NEAR(Area(r.geometry()), 40000, 0.5f);
}

TEST_F(Graphics, SlicedImagesKeepTheirBorders) {
    auto tex = std::make_shared<Texture>(64, 64);
    Image* panel = UI::Create<Image>("panel", root(), {0, 0}, {400, 200});
    panel->sprite = Sprite::Of(tex, glm::vec4(16));
    panel->type = ImageType::Sliced;
    UIRenderer r;
    r.Build(1080, 1920);
    const auto& v = r.geometry().vertices();
    ASSERT_EQ(v.size(), 36u);  // nine quads
    // The lower-left corner piece is 16 x 16 and samples the texture's first quarter.
    EXPECT_FLOAT_EQ(v[2].position.x - v[0].position.x, 16);
    EXPECT_FLOAT_EQ(v[2].uv.x, 0.25f);
    EXPECT_EQ(r.geometry().batches().size(), 1u);
}

// The lower-left and upper-right corner pieces of a nine-sliced geometry (the first and last
// quads it adds), as size, and the texture coordinate each reaches towards the middle.
struct Corners {
    glm::vec2 lowerLeft, upperRight, lowerLeftUV, upperRightUV;
};
Corners CornersOf(const UIGeometry& g) {
    const auto& v = g.vertices();
    const size_t n = v.size();
    return {v[2].position - v[0].position, v[n - 2].position - v[n - 4].position, v[2].uv, v[n - 4].uv};
}

TEST_F(Graphics, SlicedBordersThatDoNotFitShrinkEvenlySoCornersStayRound) {
    // A 64 px sprite with 16 px borders: the borders need 32 x 32 units.
    auto tex = std::make_shared<Texture>(64, 64);
    Image* pill = UI::Create<Image>("pill", root(), {0, 0}, {400, 200});
    pill->sprite = Sprite::Of(tex, glm::vec4(16));
    pill->type = ImageType::Sliced;
    UIRenderer r;
    struct Case {
        glm::vec2 size;
        float corner;  // the side of each (square) corner piece
        size_t vertices;
    };
    const Case cases[] = {
        {{400, 200}, 16, 36},  // fits: drawn as it always was
        {{400, 16}, 8, 24},    // too short: the ends shrink to half the height on both axes
        {{16, 400}, 8, 24},    // too narrow: the same, standing up
        {{16, 8}, 4, 24},      // too small both ways: the tighter axis decides
        {{32, 32}, 16, 16},    // exactly fits: four corners and nothing between
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.x << " x " << c.size.y);
        pill->rectTransform()->SetSizeDelta(c.size);
        r.Build(1080, 1920);
        const UIGeometry& g = r.geometry();
        ASSERT_EQ(g.vertices().size(), c.vertices);
        const Corners k = CornersOf(g);
        ExpectVec2(k.lowerLeft, {c.corner, c.corner});
        ExpectVec2(k.upperRight, {c.corner, c.corner});
        // Each corner still samples the whole border of the sprite, only smaller.
        ExpectVec2(k.lowerLeftUV, {0.25f, 0.25f});
        ExpectVec2(k.upperRightUV, {0.75f, 0.75f});
        // The pieces tile the element exactly.
        EXPECT_NEAR(Area(g), c.size.x * c.size.y, 0.01f);
        const glm::vec4 b = Bounds(g);
        EXPECT_NEAR(b.z - b.x, c.size.x, 0.01f);
        EXPECT_NEAR(b.w - b.y, c.size.y, 0.01f);
    }
}

TEST_F(Graphics, ARoundedBarFillsWithRoundEndsFromEmptyToFull) {
    auto tex = std::make_shared<Texture>(64, 64);
    Image* bar = UI::Create<Image>("bar", root(), {0, 0}, {400, 20});  // x 340..740
    bar->sprite = Sprite::Of(tex, glm::vec4(16));
    bar->type = ImageType::Filled;
    bar->fillMethod = FillMethod::Horizontal;
    UIRenderer r;
    // The filled part is a pill of its own: square ends of the height's half while it is longer
    // than its height, then as wide as half of what is filled (round ends on a shorter, taller pill).
    struct Case {
        int origin;
        float amount;
        float minX, maxX, corner;
    };
    const Case cases[] = {
        {0, 1, 340, 740, 10},   {0, 0.5f, 340, 540, 10},  {1, 0.5f, 540, 740, 10},
        {0, 0.05f, 340, 360, 10}, {0, 0.025f, 340, 350, 5}, {1, 0.01f, 736, 740, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.origin << " at " << c.amount);
        bar->fillOrigin = c.origin;
        bar->SetFillAmount(c.amount);
        r.Build(1080, 1920);
        const UIGeometry& g = r.geometry();
        const glm::vec4 b = Bounds(g);
        EXPECT_NEAR(b.x, c.minX, 0.01f);
        EXPECT_NEAR(b.z, c.maxX, 0.01f);
        EXPECT_NEAR(b.w - b.y, 20, 0.01f);
        EXPECT_NEAR(Area(g), (c.maxX - c.minX) * 20, 0.01f);
        const Corners k = CornersOf(g);
        ExpectVec2(k.lowerLeft, {c.corner, c.corner});
        ExpectVec2(k.upperRight, {c.corner, c.corner});
        ExpectVec2(k.upperRightUV, {0.75f, 0.75f});  // the leading end is the sprite's own end
    }
    bar->SetFillAmount(0);
    r.Build(1080, 1920);
    EXPECT_TRUE(r.geometry().vertices().empty());
}

TEST_F(Graphics, TextIsLaidOutAgainOnlyWhenSomethingThatMovesGlyphsChanges) {
    Text* money = UI::Create<Text>("moneyText", root(), {0, 0}, {600, 120});
    money->SetText("1250");
    UIRenderer r;
    r.Build(1080, 1920);
    ASSERT_EQ(money->layoutCount(), 1u);
    ASSERT_GT(r.geometry().vertices().size(), 0u);

    money->SetText("1250");          // the same string, as a counter writes every frame
    money->color = {1, 0, 0, 0.5f};  // colour and fades are drawing matters
    money->transform()->SetLocalScale({1.2f, 1.2f, 1});
    r.Build(1080, 1920);
    r.Build(1080, 1920);
    EXPECT_EQ(money->layoutCount(), 1u);
    EXPECT_EQ(r.geometry().vertices()[0].color, glm::u8vec4(255, 0, 0, 128));

    struct Change {
        const char* what;
        void (*apply)(Text*);
    };
    const Change changes[] = {
        {"string", [](Text* t) { t->SetText("1300"); }},
        {"font size", [](Text* t) { t->SetFontSize(60); }},
        {"alignment", [](Text* t) { t->alignment = TextAnchor::UpperLeft; }},
        {"style", [](Text* t) { t->fontStyle = FontStyle::Bold; }},
        {"wrap width",
         [](Text* t) {
             t->rectTransform()->SetSizeDelta({500, 120});
         }},
        {"window scale", [](Text*) { Input::SetScreenSize(540, 960); }},
    };
    uint64_t count = money->layoutCount();
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply(money);
        r.Build(Input::screenSize().x, Input::screenSize().y);
        EXPECT_EQ(money->layoutCount(), count + 1);
        count = money->layoutCount();
    }
    // Not wrapping, the rectangle's size no longer matters.
    money->wrap = false;
    r.Build(540, 960);
    count = money->layoutCount();
    money->rectTransform()->SetSizeDelta({300, 120});
    r.Build(540, 960);
    EXPECT_EQ(money->layoutCount(), count);
}

TEST_F(Graphics, TextAlignsAndWrapsCjkAndWords) {
    Text* t = UI::Create<Text>("label", root(), {0, 0}, {1000, 400});
    t->SetFontSize(50);
    t->SetText("关卡 1");
    t->UpdateLayout(1);
    EXPECT_EQ(t->lineCount(), 1);
    const glm::vec2 one = t->preferredSize();
    EXPECT_GT(one.x, 100);
    EXPECT_LT(one.x, 250);

    UIRenderer r;
    r.Build(1080, 1920);
    glm::vec4 b = Bounds(r.geometry());
    EXPECT_NEAR((b.x + b.z) * 0.5f, 540, 6);  // centred on the rectangle's centre
    EXPECT_NEAR((b.y + b.w) * 0.5f, 960, 15);
    t->alignment = TextAnchor::LowerRight;
    r.Build(1080, 1920);
    b = Bounds(r.geometry());
    EXPECT_LE(b.z, 1040);  // the last glyph's ink ends a little short of its advance
    EXPECT_GT(b.z, 1040 - 15);
    EXPECT_GT(b.y, 760 - 1);
    EXPECT_LT(b.y, 790);

    // Chinese wraps between any two characters; Latin only between words.
    t->rectTransform()->SetSizeDelta({260, 400});
    t->SetText("恭喜你通过了这一关");  // nine characters of about 50 units each
    t->UpdateLayout(1);
    EXPECT_EQ(t->lineCount(), 2);
    EXPECT_LE(t->preferredSize().x, 260);
    t->SetText("tap to play again");
    t->UpdateLayout(1);
    EXPECT_EQ(t->lineCount(), 2);
    t->SetText("unbreakablewordthatistoolong");
    t->UpdateLayout(1);
    EXPECT_GT(t->lineCount(), 1);  // a word wider than the rectangle is split where it must be
    EXPECT_LE(t->preferredSize().x, 260);
    t->wrap = false;
    t->SetText("a\nb\nc");
    t->UpdateLayout(1);
    EXPECT_EQ(t->lineCount(), 3);
    // Broken UTF-8 still lays out (as replacement characters), it does not throw or stop.
    t->SetText(std::string("ok\xff\xc3") + "!");
    t->UpdateLayout(1);
    EXPECT_EQ(t->lineCount(), 1);
    EXPECT_GT(t->preferredSize().x, 0);
}

TEST(RichTextTest, ParsesColourAndWeightTags) {
    const glm::vec4 gold(1, 215 / 255.f, 0, 1);
    struct Case {
        const char* input;
        std::vector<TextRun> runs;
    };
    const std::vector<Case> cases = {
        {"plain", {{"plain"}}},
        {"得分 <color=#FFD700>x2</color>!", {{"得分 "}, {"x2", true, gold}, {"!"}}},
        {"<b>加油</b>", {{"加油", false, glm::vec4(1), true}}},
        {"<color=red><b>A</b>B</color>", {{"A", true, {1, 0, 0, 1}, true}, {"B", true, {1, 0, 0, 1}}}},
        {"<color=#00FF0080>half</color>", {{"half", true, {0, 1, 0, 128 / 255.f}}}},
        {"<color=#0F0>short</color>", {{"short", true, {0, 1, 0, 1}}}},
        {"<color=\"#FFFFFF\">q</color>", {{"q", true, {1, 1, 1, 1}}}},
        {"<i>it</i>", {{"it", false, glm::vec4(1), false, true}}},
        // Nesting: the inner colour wins until it closes.
        {"<color=red>a<color=blue>b</color>c</color>",
         {{"a", true, {1, 0, 0, 1}}, {"b", true, {0, 0, 1, 1}}, {"c", true, {1, 0, 0, 1}}}},
        // Left open: runs to the end.
        {"<b>bold", {{"bold", false, glm::vec4(1), true}}},
        // Not tags: kept as they are.
        {"1 < 2 > 0", {{"1 < 2 > 0"}}},
        {"<color=#GG0000>x</color>", {{"<color=#GG0000>x</color>"}}},
        {"<size=40>big</size>", {{"<size=40>big</size>"}}},
        {"</b>", {{"</b>"}}},
        {"a <<b>b</b>", {{"a <"}, {"b", false, glm::vec4(1), true}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(ParseRichText(c.input), c.runs);
    }
}

TEST_F(Graphics, RichTextDrawsRunsInTheirColours) {
    RichText* t = UI::Create<RichText>("label", root(), {0, 0}, {800, 200});
    t->color = {1, 1, 1, 0.5f};
    t->SetText("<color=#FF0000>红</color>白");
    UIRenderer r;
    r.Build(1080, 1920);
    const auto& v = r.geometry().vertices();
    ASSERT_EQ(v.size(), 8u);
    EXPECT_EQ(v[0].color, glm::u8vec4(255, 0, 0, 128));  // the tag's colour, the text's alpha
    EXPECT_EQ(v[4].color, glm::u8vec4(255, 255, 255, 128));
    t->richText = false;  // shown literally
    r.Build(1080, 1920);
    EXPECT_GT(r.geometry().vertices().size(), 8u * 4);
}

TEST_F(Graphics, PassBatchesByTextureInDrawingOrder) {
    auto sheet = std::make_shared<Texture>(8, 8);
    UI::Create<Image>("bg", root(), {0, 0}, {1080, 1920});
    UI::Create<Text>("label", root(), {0, 200}, {400, 100})->SetText("开始");
    Image* icon1 = UI::Create<Image>("icon1", root(), {0, 0}, {50, 50});
    Image* icon2 = UI::Create<Image>("icon2", root(), {60, 0}, {50, 50});
    icon1->sprite = icon2->sprite = Sprite::Of(sheet);
    UI::Create<Image>("frame", root(), {0, -300}, {300, 50});
    Image* hidden = UI::Create<Image>("clear", root(), {0, 0}, {50, 50});
    hidden->color.a = 0;  // draws nothing, still catches taps

    UIRenderer r;
    r.Build(1080, 1920);
    const auto& batches = r.geometry().batches();
    // The screen-sized background is drawn untextured; small flat colours sample the glyph
    // page's white block, so the frame shares the page with the label's glyphs wherever the
    // icons' sheet does not come between them.
    const Texture* page = Font::Default()->whitePage().get();
    ASSERT_EQ(batches.size(), 4u);
    EXPECT_EQ(batches[0].texture, nullptr);
    EXPECT_EQ(batches[0].indexCount, 6u);  // the background
    EXPECT_EQ(batches[1].texture, page);
    EXPECT_EQ(batches[1].indexCount, 6u * 2);  // two glyphs
    EXPECT_EQ(batches[2].texture, sheet.get());
    EXPECT_EQ(batches[2].indexCount, 12u);
    EXPECT_EQ(batches[3].texture, page);
    EXPECT_EQ(batches[3].indexCount, 6u);
    EXPECT_EQ(UI::HitTest(At({0, 0})).graphic, hidden);
    // The white block is white and opaque where flat images sample it.
    const glm::vec2 uv = Font::whiteUV();
    EXPECT_EQ(
        page->GetPixel(static_cast<int>(uv.x * page->width()), static_cast<int>((1 - uv.y) * page->height())),
        glm::u8vec4(255));

    RenderFrame frame;
    r.Append(frame, 1080, 1920);
    ASSERT_EQ(frame.cameras.size(), 1u);
    EXPECT_EQ(frame.cameras[0].cullingMask, 1u << UIRenderer::kUILayer);
    EXPECT_EQ(frame.cameras[0].clearFlags, ClearFlags::DepthOnly);
    ASSERT_EQ(frame.items.size(), 4u);
    EXPECT_LT(frame.items[0].sortingOrder, frame.items[1].sortingOrder);
    EXPECT_EQ(frame.items[0].material->mainTexture, nullptr);
    auto null = CreateNullRenderer();
    r.Draw(*null, 1080, 1920);
    EXPECT_EQ(null->stats().drawCalls, 4u);
    EXPECT_EQ(null->stats().culled, 0u);
}

TEST_F(Graphics, UITweensFadeFillMoveAndCount) {
    RectTransform* panel = UI::CreateElement("panel", root());
    CanvasGroup* group = panel->gameObject()->AddComponent<CanvasGroup>();
    group->alpha = 0;
    Image* bar = UI::Create<Image>("bar", panel->transform(), {0, 0}, {400, 50});
    bar->SetFillAmount(0);
    Text* money = UI::Create<Text>("moneyText", panel->transform(), {0, 100}, {400, 100});

    DoFade(group, 1, 0.5f).SetEase(Ease::Linear);
    DoFillAmount(bar, 1, 4).SetEase(Ease::InCirc);
    DoAnchorPos(panel, {0, 300}, 1).SetEase(Ease::Linear);
    DoCounter(money, 100, 175, 1.25f);
    DoFade(static_cast<Graphic*>(bar), 0.25f, 1).SetEase(Ease::Linear);
    Tweens::Update(0.25f, 0.25f);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-5f);
    EXPECT_GT(bar->fillAmount(), 0);
    EXPECT_LT(bar->fillAmount(), 0.01f);  // in-circ starts slowly
    Tweens::Update(0.75f, 0.75f);
    ExpectVec2(panel->anchoredPosition(), {0, 300});
    EXPECT_NEAR(bar->color.a, 0.25f, 1e-5f);
    Tweens::Update(0.25f, 0.25f);
    EXPECT_EQ(money->text(), "175");
    Tweens::Update(3, 3);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 1);

    // Filed under the element: killing by its object stops them, destroying it drops them.
    DoFade(group, 0, 1);
    EXPECT_EQ(Tweens::Kill(panel->gameObject()), 1);
    DoFillAmount(bar, 0, 1);
    scene->DestroyImmediate(bar->gameObject());
    Tweens::Update(0.5f, 0.5f);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
    EXPECT_FALSE(DoFade(static_cast<CanvasGroup*>(nullptr), 1, 1).IsActive());
}

}  // namespace
}  // namespace engine
