// Anti-aliasing of the finished scene (FXAA, in its light form for slow rasterisers): one pass
// that finds contrast edges from the luma of the pixel and of its four corners, and blurs each
// edge pixel along the edge (never across it) with two pairs of taps, the far pair dropped where
// it would pull in a colour from beyond the local contrast. Flat areas keep their pixels.
// _MainTex is the scene's picture, sampled bilinearly (a tap on a pixel corner is the mean of the
// four pixels around it); u_invScreen is one pixel in uv. Every pixel pays for every tap on a
// software rasteriser, early exit or not, so the taps are few and there is no search loop.
uniform sampler2D _MainTex;
uniform vec2 u_invScreen;

// An edge needs this much luma contrast around the pixel, relative to the brightest luma there,
// and at least the absolute floor (so dark areas' noise stays as it is).
const float kEdgeThreshold = 0.125;
const float kEdgeThresholdMin = 0.0312;
// How far the far taps may reach along shallow edges: the tangent's shorter component times this
// decides (8 reaches the full two pixels for edges flatter than about 1 in 8).
const float kSharpness = 8.0;

float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
vec3 At(vec2 uv) { return textureLod(_MainTex, uv, 0.0).rgb; }

void main() {
    vec2 uv = gl_FragCoord.xy * u_invScreen;
    vec2 half_ = 0.5 * u_invScreen;
    // The four corners (y up: north is +y).
    float lumaSW = Luma(At(uv + vec2(-half_.x, -half_.y)));
    float lumaSE = Luma(At(uv + vec2(half_.x, -half_.y)));
    float lumaNW = Luma(At(uv + vec2(-half_.x, half_.y)));
    float lumaNE = Luma(At(uv + vec2(half_.x, half_.y)));
    vec3 centre = At(uv);
    float lumaM = Luma(centre);
    float lumaMin = min(lumaM, min(min(lumaSW, lumaSE), min(lumaNW, lumaNE)));
    float lumaMax = max(lumaM, max(max(lumaSW, lumaSE), max(lumaNW, lumaNE)));
    if (lumaMax - lumaMin < max(kEdgeThresholdMin, lumaMax * kEdgeThreshold)) {
        fragColor = vec4(centre, 1.0);
        return;
    }
    // The luma gradient; the edge runs across it.
    float gx = (lumaNE + lumaSE) - (lumaNW + lumaSW);
    float gy = (lumaNW + lumaNE) - (lumaSW + lumaSE);
    vec2 along = normalize(vec2(-gy, gx) + 1e-6);
    // Near pair half a pixel either way along the edge; far pair up to two pixels, longer the
    // shallower the edge.
    vec3 nearSum = At(uv - along * half_) + At(uv + along * half_);
    float shortest = max(min(abs(along.x), abs(along.y)) * kSharpness, 1e-4);
    vec2 reach = clamp(along / shortest, -2.0, 2.0) * u_invScreen;
    vec3 wide = 0.25 * nearSum + 0.25 * (At(uv - reach) + At(uv + reach));
    float lumaWide = Luma(wide);
    fragColor = vec4(lumaWide < lumaMin || lumaWide > lumaMax ? 0.5 * nearSum : wide, 1.0);
}
