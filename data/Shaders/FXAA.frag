// Anti-aliasing of the finished scene (FXAA): one pass that finds contrast edges by their luma
// and moves each edge pixel's sample towards its neighbour across the edge, by how near the
// pixel lies to the end of the edge's stair step (long shallow steps blend most), or by how much
// the pixel stands out from all its neighbours (single-pixel detail), whichever is more.
// _MainTex is the scene's picture, sampled bilinearly; u_invScreen is one pixel in uv.
uniform sampler2D _MainTex;
uniform vec2 u_invScreen;

// An edge needs this much luma contrast among the pixel and its four neighbours, relative to the
// brightest of them, and at least the absolute floor (so dark areas' noise stays as it is).
const float kEdgeThreshold = 0.125;
const float kEdgeThresholdMin = 0.0312;
// How strongly single-pixel detail is softened (0 none, 1 fully).
const float kSubpixel = 0.75;
// The walk along the edge to both ends of its step: pixels per step, growing with the distance.
const int kSteps = 10;
const float kStepSize[kSteps] = float[](1.0, 1.0, 1.0, 1.0, 1.5, 2.0, 2.0, 2.0, 4.0, 8.0);

float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
float LumaAt(vec2 uv) { return Luma(textureLod(_MainTex, uv, 0.0).rgb); }
// A neighbour's luma, whole pixels away (texel offsets must be constants).
#define LUMA_NEAR(dx, dy) Luma(textureLodOffset(_MainTex, uv, 0.0, ivec2(dx, dy)).rgb)

void main() {
    vec2 uv = gl_FragCoord.xy * u_invScreen;
    vec3 centre = textureLod(_MainTex, uv, 0.0).rgb;
    float lumaM = Luma(centre);
    float lumaN = LUMA_NEAR(0, 1);
    float lumaS = LUMA_NEAR(0, -1);
    float lumaE = LUMA_NEAR(1, 0);
    float lumaW = LUMA_NEAR(-1, 0);
    float lumaMax = max(lumaM, max(max(lumaN, lumaS), max(lumaE, lumaW)));
    float lumaMin = min(lumaM, min(min(lumaN, lumaS), min(lumaE, lumaW)));
    float range = lumaMax - lumaMin;
    if (range < max(kEdgeThresholdMin, lumaMax * kEdgeThreshold)) {
        fragColor = vec4(centre, 1.0);
        return;
    }
    float lumaNE = LUMA_NEAR(1, 1);
    float lumaNW = LUMA_NEAR(-1, 1);
    float lumaSE = LUMA_NEAR(1, -1);
    float lumaSW = LUMA_NEAR(-1, -1);

    // A horizontal edge changes from row to row: its second differences across the rows are the
    // larger ones.
    float across = abs(lumaNW + lumaSW - 2.0 * lumaW) + 2.0 * abs(lumaN + lumaS - 2.0 * lumaM) +
                   abs(lumaNE + lumaSE - 2.0 * lumaE);
    float along = abs(lumaNW + lumaNE - 2.0 * lumaN) + 2.0 * abs(lumaW + lumaE - 2.0 * lumaM) +
                  abs(lumaSW + lumaSE - 2.0 * lumaS);
    bool horizontal = across >= along;

    // The side of the pixel the edge lies on: towards the steeper neighbour.
    float luma1 = horizontal ? lumaS : lumaW;
    float luma2 = horizontal ? lumaN : lumaE;
    float gradient1 = luma1 - lumaM;
    float gradient2 = luma2 - lumaM;
    bool towards1 = abs(gradient1) >= abs(gradient2);
    float gradientScaled = 0.25 * max(abs(gradient1), abs(gradient2));
    float stepLength = horizontal ? u_invScreen.y : u_invScreen.x;
    float lumaLocal = 0.5 * ((towards1 ? luma1 : luma2) + lumaM);
    if (towards1) stepLength = -stepLength;

    // Walk both ways along the edge, half a pixel towards it, until the luma leaves the edge's.
    vec2 onEdge = uv;
    if (horizontal) onEdge.y += 0.5 * stepLength;
    else onEdge.x += 0.5 * stepLength;
    vec2 dir = horizontal ? vec2(u_invScreen.x, 0.0) : vec2(0.0, u_invScreen.y);
    vec2 uv1 = onEdge - dir;
    vec2 uv2 = onEdge + dir;
    float end1 = LumaAt(uv1) - lumaLocal;
    float end2 = LumaAt(uv2) - lumaLocal;
    bool done1 = abs(end1) >= gradientScaled;
    bool done2 = abs(end2) >= gradientScaled;
    for (int i = 1; i < kSteps && !(done1 && done2); ++i) {
        if (!done1) {
            uv1 -= dir * kStepSize[i];
            end1 = LumaAt(uv1) - lumaLocal;
            done1 = abs(end1) >= gradientScaled;
        }
        if (!done2) {
            uv2 += dir * kStepSize[i];
            end2 = LumaAt(uv2) - lumaLocal;
            done2 = abs(end2) >= gradientScaled;
        }
    }
    float distance1 = horizontal ? uv.x - uv1.x : uv.y - uv1.y;
    float distance2 = horizontal ? uv2.x - uv.x : uv2.y - uv.y;
    bool nearer1 = distance1 < distance2;
    float nearest = min(distance1, distance2);
    float edgeOffset = 0.5 - nearest / (distance1 + distance2);
    // Only the end where the luma turns the other way from the centre's closes this step.
    bool centreDarker = lumaM < lumaLocal;
    bool closes = ((nearer1 ? end1 : end2) < 0.0) != centreDarker;
    float offset = closes ? edgeOffset : 0.0;

    // Single-pixel detail: the centre against the weighted average of its eight neighbours.
    float average = (2.0 * (lumaN + lumaS + lumaE + lumaW) + lumaNE + lumaNW + lumaSE + lumaSW) / 12.0;
    float stand = clamp(abs(average - lumaM) / range, 0.0, 1.0);
    float smoothStand = (3.0 - 2.0 * stand) * stand * stand;
    offset = max(offset, smoothStand * smoothStand * kSubpixel);

    vec2 at = uv;
    if (horizontal) at.y += offset * stepLength;
    else at.x += offset * stepLength;
    fragColor = vec4(textureLod(_MainTex, at, 0.0).rgb, 1.0);
}
