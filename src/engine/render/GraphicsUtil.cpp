#include "engine/render/GraphicsUtil.h"

#include <algorithm>
#include <cmath>

namespace ZarnothUtils {

void GraphicsUtil::DrawTexture(const engine::Material* material, engine::Texture2D& destination,
                               float destinationWidth, float destinationHeight, const engine::Texture2D& source,
                               engine::Rect drawLocation) {
    if (destinationWidth <= 0 || destinationHeight <= 0) return;
    const engine::Color tint = material ? material->GetColor("_Color") : engine::Color::white();
    // The view's units to the target's pixels.
    const float sx = static_cast<float>(destination.width()) / destinationWidth;
    const float sy = static_cast<float>(destination.height()) / destinationHeight;
    const float left = drawLocation.x * destinationWidth * sx;
    const float top = drawLocation.y * destinationHeight * sy;
    const float width = drawLocation.width * destinationWidth * sx;
    const float height = drawLocation.height * destinationHeight * sy;
    if (!(width > 0) || !(height > 0)) return;
    const int x0 = std::max(0, static_cast<int>(std::floor(left)));
    const int x1 = std::min(destination.width(), static_cast<int>(std::ceil(left + width)));
    const int y0 = std::max(0, static_cast<int>(std::floor(top)));
    const int y1 = std::min(destination.height(), static_cast<int>(std::ceil(top + height)));
    for (int yTop = y0; yTop < y1; ++yTop) {
        const float cy = static_cast<float>(yTop) + 0.5f;
        if (cy < top || cy >= top + height) continue;
        // Texture rows count from the bottom: the view's top row is the last one.
        const int row = destination.height() - 1 - yTop;
        const float v = 1.0f - (cy - top) / height;
        for (int x = x0; x < x1; ++x) {
            const float cx = static_cast<float>(x) + 0.5f;
            if (cx < left || cx >= left + width) continue;
            engine::Color s = source.Sample((cx - left) / width, v);
            s = {s.r * tint.r, s.g * tint.g, s.b * tint.b, s.a * tint.a};
            const engine::Color d = destination.GetPixel(x, row);
            const float a = std::clamp(s.a, 0.0f, 1.0f);
            destination.SetPixel(x, row, {s.r * a + d.r * (1 - a), s.g * a + d.g * (1 - a), s.b * a + d.b * (1 - a),
                                          a + d.a * (1 - a)});
        }
    }
    destination.Apply();
}

}  // namespace ZarnothUtils
