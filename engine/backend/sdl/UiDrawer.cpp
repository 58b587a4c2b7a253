// Canvas drawing: images with sprites, fills and nine-slices, wrapped and aligned text, button looks.
#include "engine/backend/sdl/UiDrawer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "engine/backend/sdl/EffectDrawer.h"
#include "engine/backend/sdl/FontCache.h"
#include "engine/backend/sdl/Painter.h"
#include "engine/backend/sdl/TextureCache.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine::sdl {

namespace {

// Screen corners (Y up) to logical pixels (Y down).
bool CornersOf(const GameObject& object, Vec2 out[4]) {
    auto* rect = object.GetComponent<RectTransform>();
    if (rect == nullptr) {
        return false;
    }
    rect->ScreenCorners(out);
    for (int i = 0; i < 4; ++i) {
        // Index order, relied on by the whole file: 0 is lower left, 1 upper left, 2 upper right,
        // 3 lower right as seen on an unrotated rectangle. The flip moves each point but keeps its
        // index, so the distance 0 to 3 is the width and 0 to 1 the height.
        out[i].y = Canvas::kDesignHeight - out[i].y;
    }
    return true;
}

float Distance(Vec2 a, Vec2 b) {
    return (a - b).Length();
}

Color Multiply(Color c, float k, float alpha = 1.0f) {
    return {c.r * k, c.g * k, c.b * k, c.a * alpha};
}

// The look a button gives its own image: darker while held, faded while it takes no press.
Color ButtonTint(const GameObject& object, Color c) {
    if (auto* button = object.GetComponent<Button>()) {
        // Tested before the press, so a button that takes no input looks faded even if it is being
        // held.
        if (!button->interactable) {
            return Multiply(c, 0.78f, 0.5f);
        }
        if (button->IsPressed()) {
            return Multiply(c, 0.72f);
        }
    }
    if (auto* toggle = object.GetComponent<Toggle>(); toggle != nullptr && !toggle->interactable) {
        return Multiply(c, 0.78f, 0.5f);
    }
    return c;
}

// The text without the rich-text tags (<b>, <color=...>, <size=...>, <i>) it may carry; a text without
// any is returned as it is, one with tags is written into `out`.
std::string_view StripTags(const std::string& s, std::string& out) {
    // The answer is a view into `s` or into `out`, so it holds only while that string is left
    // unchanged.
    if (s.find('<') == std::string::npos) {
        return s;
    }
    out.clear();
    const std::string_view all(s);
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i] == '<') {
            // A '<' that is never closed leaves `tag` empty and is copied as ordinary text, so "a
            // < b" survives whole.
            size_t close = all.find('>', i);
            std::string_view tag =
                close == std::string_view::npos ? std::string_view() : all.substr(i + 1, close - i - 1);
            if (!tag.empty() && tag[0] == '/') {
                tag.remove_prefix(1);
            }
            if (tag == "b" || tag == "i" || tag.starts_with("color") || tag.starts_with("size")) {
                // The loop's own ++i then steps past the '>'.
                i = close;
                continue;
            }
        }
        out.push_back(all[i]);
    }
    return out;
}

// An upright quad over the whole logical screen.
bool CoversScreen(const Vec2 c[4]) {
    float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    // The comparison is exact, so the slightest rotation fails it. The edges below are allowed
    // half a logical pixel of rounding.
    bool upright = c[0].x == c[1].x && c[2].x == c[3].x && c[1].y == c[2].y && c[0].y == c[3].y;
    return upright && x0 <= 0.5f && y0 <= 0.5f && x1 >= Canvas::kDesignWidth - 0.5f &&
           y1 >= Canvas::kDesignHeight - 0.5f;
}

} // namespace

void UiDrawer::Draw(World& world) {
    // DrawImage fills this list during the walk below. The bars are painted only after the last
    // canvas is done.
    screenFills_.clear();
    EventSystem::Of(world).CanvasesInDrawOrder(canvases_);
    for (Canvas* canvas : canvases_) {
        DrawTree(world, canvas->gameObject());
    }
    // A plain fill over the whole screen (the dimming under a panel) covers the bars beside it too.
    for (const Color& fill : screenFills_) {
        painter_.FillBars(fill);
    }
}

void UiDrawer::DrawTree(World& world, GameObject& object) {
    // Returning here skips the children too, so an inactive parent hides its whole subtree.
    if (!object.ActiveSelf() || object.IsDestroyed()) {
        return;
    }
    if (auto* image = object.GetComponent<Image>(); image != nullptr && image->IsDrawn()) {
        DrawImage(*image);
    }
    if (auto* text = object.GetComponent<Text>(); text != nullptr && text->IsDrawn()) {
        DrawText(*text);
    }
    if (object.GetComponent<InputField>() != nullptr) {
        DrawCaret(world, object);
    }
    object.ForEachComponent<ParticleSystem>([&](ParticleSystem& ps) {
        if (ps.IsPlaying()) {
            Vec3 p = object.transform().Position();
            Vec3 s = object.transform().LossyScale();
            effects_.DrawScreen(world.FindSubsystem<Looks>(), ps, {p.x, Canvas::kDesignHeight - p.y},
                                100.0f * std::max(s.x, s.y));
        }
    });
    // Children come after everything of their parent's own and in list order, so a child covers
    // its parent and a later sibling covers an earlier one.
    for (Transform* child : object.transform().Children()) {
        DrawTree(world, child->gameObject());
    }
}

void UiDrawer::DrawImage(Image& image) {
    Vec2 c[4];
    if (!CornersOf(image.gameObject(), c)) {
        return;
    }
    Color color = ButtonTint(image.gameObject(), image.color);
    // The longer side in output pixels, the measure ForFile picks a copy by: 100 x 40 logical
    // pixels at an output scale of 1.5 ask for 150.
    float drawn = std::max(Distance(c[0], c[3]), Distance(c[0], c[1])) * painter_.OutputScale();
    auto* rect = image.gameObject().GetComponent<RectTransform>();
    // SliceOf stands last because its first call for a file may read that file; the cheaper tests
    // rule out most other cases first.
    if (image.sprite != nullptr && !image.sprite->file.empty() && image.type != Image::Type::Filled &&
        !image.preserveAspect && rect != nullptr && rect->size.x > 0 && rect->size.y > 0 &&
        image.sprite->size.x > 0 && image.sprite->size.y > 0 && textures_.SliceOf(image.sprite->file) > 0) {
        // A nine-slice keeps its border at the picture's own scale in design units while the middle
        // stretches: it is rasterised for that scale, not for the stretched size.
        const Vec2 natural = image.sprite->size;
        // A picture 100 units wide on a rectangle of 300 design units that spans 600 logical
        // pixels gives 100 * 600 / 300 = 200, times the output scale. The stretched width would
        // have asked for 600.
        drawn = std::max(natural.x * Distance(c[0], c[3]) / rect->size.x,
                         natural.y * Distance(c[0], c[1]) / rect->size.y) *
                painter_.OutputScale();
    }
    const TextureCache::Entry* tex = image.sprite != nullptr && !image.sprite->file.empty()
                                         ? textures_.ForFile(image.sprite->file, drawn)
                                         : nullptr;
    // Only a sprite with no file is hidden. One whose file could not be loaded keeps its colour
    // and is drawn as a plain fill.
    if (image.sprite != nullptr && tex == nullptr && image.sprite->file.empty()) {
        color.a *= 0.0f; // a registered sprite without a picture: nothing to show
    }
    SDL_Texture* t = tex != nullptr ? tex->texture : nullptr; // no picture: a plain fill

    if (image.preserveAspect && tex != nullptr) {
        float w = Distance(c[0], c[3]), h = Distance(c[0], c[1]);
        float aspect = tex->size.x / std::max(1.0f, tex->size.y);
        float sx = 1, sy = 1;
        // Shrinks the side that is too long and centres the result. A square picture in a 200 x
        // 100 box has 2 > 1, so sx = 1 * 100 / 200 = 0.5 and the quad runs from 0.25 to 0.75 of
        // the width.
        if (w / std::max(1e-3f, h) > aspect) {
            sx = aspect * h / std::max(1e-3f, w);
        } else {
            sy = w / std::max(1e-3f, aspect * h);
        }
        Vec2 n[4] = {
            Painter::Lerp4(c, 0.5f - sx / 2, 0.5f - sy / 2), Painter::Lerp4(c, 0.5f - sx / 2, 0.5f + sy / 2),
            Painter::Lerp4(c, 0.5f + sx / 2, 0.5f + sy / 2), Painter::Lerp4(c, 0.5f + sx / 2, 0.5f - sy / 2)};
        std::copy(n, n + 4, c);
    }

    if (image.type == Image::Type::Filled) {
        float f = std::clamp(image.FillAmount(), 0.0f, 1.0f);
        if (f <= 0.0f) {
            return;
        }
        if (image.fillMethod == Image::FillMethod::Horizontal) {
            // The texture is cut at the same fraction as the quad, so the picture is uncovered
            // from the left instead of being squeezed.
            Vec2 n[4] = {c[0], c[1], Painter::Lerp4(c, f, 1), Painter::Lerp4(c, f, 0)};
            painter_.Quad(n, color, t, {0, 0}, {f, 1});
        } else if (image.fillMethod == Image::FillMethod::Vertical) {
            Vec2 n[4] = {c[0], Painter::Lerp4(c, 0, f), Painter::Lerp4(c, 1, f), c[3]};
            // Fills from the bottom. As v runs downwards, the lowest quarter of the picture (f =
            // 0.25) is v 0.75 to 1.
            painter_.Quad(n, color, t, {0, 1 - f}, {1, 1});
        } else {
            // Radial from the bottom, clockwise, as a fan of thin slices.
            std::vector<Vertex>& v = vertices_;
            v.clear();
            // A full turn takes 72 slices of 5 degrees and half a turn 36; a tiny amount still
            // gets 3.
            int steps = std::max(3, static_cast<int>(f * 72));
            auto at = [&](float angle) {
                float px = std::cos(angle), py = std::sin(angle);
                // Dividing by the larger component pushes the point from the circle out to the
                // edge of the square: at 45 degrees both become 1, the corner. The larger one is
                // at least about 0.7, so this never divides by zero.
                float m = std::max(std::fabs(px), std::fabs(py));
                px /= m;
                py /= m;
                float s = (px + 1) / 2, tt = (py + 1) / 2;
                return Vertex{Painter::Lerp4(c, s, tt), color, {s, 1 - tt}};
            };
            Vertex centre{Painter::Lerp4(c, 0.5f, 0.5f), color, {0.5f, 0.5f}};
            float start = -kPi / 2;
            for (int i = 0; i < steps; ++i) {
                float a0 = start - 2 * kPi * f * i / steps;
                float a1 = start - 2 * kPi * f * (i + 1) / steps;
                v.push_back(centre);
                v.push_back(at(a0));
                v.push_back(at(a1));
            }
            painter_.Triangles(v, t);
        }
        return;
    }

    if (tex != nullptr && tex->slice > 0 && !image.preserveAspect && rect != nullptr) {
        // Nine-slice: the border keeps its size in design units while the middle stretches.
        float bw = std::min(tex->slice, rect->size.x * 0.5f) / std::max(1.0f, rect->size.x);
        // The border takes at most half of the side: a slice of 20 is 0.2 of a height of 100, but
        // on a height of 30 it is cut to 15, or 0.5, and the middle row vanishes.
        float bh = std::min(tex->slice, rect->size.y * 0.5f) / std::max(1.0f, rect->size.y);
        // Texture fractions come from the file's own size, since the slice is in the file's units;
        // the size of the rasterised copy does not matter here.
        float uw = tex->slice / std::max(1.0f, tex->fileSize.x);
        float uh = tex->slice / std::max(1.0f, tex->fileSize.y);
        const float s[4] = {0, bw, 1 - bw, 1};
        const float tt[4] = {0, bh, 1 - bh, 1};
        const float u[4] = {0, uw, 1 - uw, 1};
        const float vv[4] = {1, 1 - uh, uh, 0}; // texture v runs downwards
        std::vector<Vertex>& v = vertices_;
        v.clear();
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                Vertex ll{Painter::Lerp4(c, s[i], tt[j]), color, {u[i], vv[j]}};
                Vertex ul{Painter::Lerp4(c, s[i], tt[j + 1]), color, {u[i], vv[j + 1]}};
                Vertex ur{Painter::Lerp4(c, s[i + 1], tt[j + 1]), color, {u[i + 1], vv[j + 1]}};
                Vertex lr{Painter::Lerp4(c, s[i + 1], tt[j]), color, {u[i + 1], vv[j]}};
                // Two triangles for each of the nine cells, sharing the diagonal from lower left
                // to upper right.
                v.insert(v.end(), {ll, ul, ur, ll, ur, lr});
            }
        }
        painter_.Triangles(v, t);
        return;
    }
    // The fill is only noted here for the bars; the quad below still paints the screen itself.
    if (t == nullptr && CoversScreen(c)) {
        screenFills_.push_back(color);
    }
    painter_.Quad(c, color, t);
}

void UiDrawer::DrawText(Text& text) {
    Vec2 c[4];
    auto* rect = text.gameObject().GetComponent<RectTransform>();
    if (!CornersOf(text.gameObject(), c) || rect == nullptr || text.GetText().empty()) {
        return;
    }
    float widthLogical = Distance(c[0], c[3]);
    float heightLogical = Distance(c[0], c[1]);
    float unit = widthLogical / std::max(1.0f, rect->size.x); // logical pixels per design unit
    // A rectangle without width gives no scale, so the height supplies it.
    if (rect->size.x <= 0.0f) {
        unit = heightLogical / std::max(1.0f, rect->size.y);
    }
    float out = painter_.OutputScale();
    // Glyphs are made in output pixels to stay sharp: size 24 at unit 1 and output scale 2 is
    // rendered at 48. Sizes measured from the font are divided by `out` to return to logical
    // pixels.
    int px = std::max(4, static_cast<int>(std::lround(text.fontSize * unit * out)));
    bool bold = text.bold || text.fontSize >= 36;
    // `body` may point into plain_, so plain_ must not be rewritten while it is in use.
    const std::string_view body = StripTags(text.GetText(), plain_);
    const auto& lines = fonts_.Wrap(body, px, bold, static_cast<int>(widthLogical * out) + 2);
    float lineH = fonts_.LineHeight(px, bold) * text.lineSpacing / out;
    float total = lineH * static_cast<float>(lines.size());

    // Unit vectors along the rectangle's own sides; placing lines with them makes the text turn
    // with a rotated rectangle.
    Vec2 ex = (c[3] - c[0]) * (1.0f / std::max(1e-3f, widthLogical));  // along the text
    Vec2 ey = (c[0] - c[1]) * (1.0f / std::max(1e-3f, heightLogical)); // downwards on the screen
    const int col = AnchorColumn(text.alignment);
    const int row = AnchorRow(text.alignment);
    // With a height of 100 and 60 of text, top is 0, 20 or 40. Text taller than its rectangle
    // gives a negative top in the last two cases and runs out above it.
    float top = row == 0 ? 0.0f : row == 1 ? (heightLogical - total) / 2 : heightLogical - total;
    // Perceived brightness, green weighing most. Only light, mostly opaque text gets a shadow:
    // white scores 1, a grey of 0.7 stays below the limit.
    float lum = 0.3f * text.color.r + 0.59f * text.color.g + 0.11f * text.color.b;
    bool shadow = lum > 0.72f && text.color.a > 0.5f;
    for (size_t i = 0; i < lines.size(); ++i) {
        const FontCache::Line* line = fonts_.Render(lines[i], px, bold);
        if (line == nullptr) {
            continue;
        }
        float w = line->width / out, h = line->height / out;
        float left = col == 0 ? 0.0f : col == 1 ? (widthLogical - w) / 2 : widthLogical - w;
        float y = top + lineH * static_cast<float>(i) + (lineH - h) / 2;
        Vec2 origin = c[1] + ex * left + ey * y; // upper left of this line
        Vec2 q[4] = {origin + ey * h, origin, origin + ex * w, origin + ex * w + ey * h};
        if (shadow) {
            // Seven hundredths of the font size, down the text's own axis: 48 pixels at output
            // scale 2 give 24 * 0.07, about 1.7 logical pixels. The shadow is drawn first so that
            // the text lies over it.
            Vec2 off = ey * (px / out * 0.07f);
            Vec2 s[4] = {q[0] + off, q[1] + off, q[2] + off, q[3] + off};
            painter_.Quad(s, {0.1f, 0.12f, 0.25f, 0.35f * text.color.a}, line->texture);
        }
        painter_.Quad(q, text.color, line->texture);
    }
}

void UiDrawer::DrawCaret(World& world, GameObject& object) {
    auto* field = object.GetComponent<InputField>();
    if (field == nullptr || EventSystem::Of(world).Focused() != field) {
        return;
    }
    if (SDL_GetTicks() % 1000 >= 500) { // the caret blinks
        return;
    }
    Text* shown = field->textComponent.Get();
    Vec2 c[4];
    if (shown == nullptr || !CornersOf(shown->gameObject(), c)) {
        return;
    }
    // Needs no null test: CornersOf has succeeded, which it does only for an object with a
    // RectTransform.
    auto* rect = shown->gameObject().GetComponent<RectTransform>();
    float unit = Distance(c[0], c[3]) / std::max(1.0f, rect->size.x);
    float out = painter_.OutputScale();
    // Size and boldness follow the same rules as in DrawText. If they differ, the measured width
    // no longer matches the drawn text and the caret drifts from its end.
    int px = std::max(4, static_cast<int>(std::lround(shown->fontSize * unit * out)));
    float w =
        fonts_.Measure(StripTags(shown->GetText(), plain_), px, shown->bold || shown->fontSize >= 36) / out;
    float width = Distance(c[0], c[3]);
    // Centred text ends half its width past the middle: 80 wide in a field of 300 puts the caret
    // at (300 + 80) / 2 = 190. Left-aligned text puts it at 80 + 2 = 82.
    float x = shown->alignment == TextAnchor::MiddleCenter || shown->alignment == TextAnchor::UpperCenter ||
                      shown->alignment == TextAnchor::LowerCenter
                  ? (width + w) / 2
                  : w + 2;
    Vec2 ex = (c[3] - c[0]) * (1.0f / std::max(1e-3f, width));
    Vec2 mid = Painter::Lerp4(c, 0, 0.5f) + ex * x;
    float h = px / out * 0.6f;
    // A bar 4 logical pixels wide, reaching 0.6 of the font size above and below the middle of the
    // field.
    Vec2 q[4] = {{mid.x, mid.y + h}, {mid.x, mid.y - h}, {mid.x + 4, mid.y - h}, {mid.x + 4, mid.y + h}};
    painter_.Quad(q, shown->color, nullptr);
}

} // namespace engine::sdl
