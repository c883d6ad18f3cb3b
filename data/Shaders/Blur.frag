// One pass of a separable blur over "_Raw": nine taps a texel apart across (or, with
// BLUR_VERTICAL, up and down), weighted by a Gaussian of two texels; the second pass along the
// other axis makes it round. Each pair of neighbouring taps on a side is one bilinear fetch
// between them, placed and weighted so it gives their weighted sum: five fetches for nine taps.
// The picture is opaque.
uniform sampler2D _Raw;

// The centre, then taps 1 and 2, then 3 and 4 (weights exp(-i*i/8)).
const float kCentre = 1.0;
const float kWeight12 = 1.489028, kOffset12 = 1.407334;
const float kWeight34 = 0.459987, kOffset34 = 3.294215;
const float kTotal = 4.898030;

void main() {
#ifdef BLUR_VERTICAL
    vec2 texel = vec2(0.0, 1.0 / float(textureSize(_Raw, 0).y));
#else
    vec2 texel = vec2(1.0 / float(textureSize(_Raw, 0).x), 0.0);
#endif
    vec3 sum = texture(_Raw, v_uv).rgb * kCentre;
    sum += (texture(_Raw, v_uv - texel * kOffset12).rgb + texture(_Raw, v_uv + texel * kOffset12).rgb) * kWeight12;
    sum += (texture(_Raw, v_uv - texel * kOffset34).rgb + texture(_Raw, v_uv + texel * kOffset34).rgb) * kWeight34;
    fragColor = vec4(sum / kTotal, 1.0);
}
