// One pass of a separable blur over "_Raw": nine taps a texel apart across (or, with
// BLUR_VERTICAL, up and down), weighted by a Gaussian of two texels; the second pass along the
// other axis makes it round. The picture is opaque.
uniform sampler2D _Raw;

const float kWeights[5] = float[5](1.0, 0.882497, 0.606531, 0.324652, 0.135335);

void main() {
#ifdef BLUR_VERTICAL
    vec2 texel = vec2(0.0, 1.0 / float(textureSize(_Raw, 0).y));
#else
    vec2 texel = vec2(1.0 / float(textureSize(_Raw, 0).x), 0.0);
#endif
    vec3 sum = texture(_Raw, v_uv).rgb * kWeights[0];
    float total = kWeights[0];
    for (int i = 1; i < 5; ++i) {
        vec2 offset = texel * float(i);
        sum += (texture(_Raw, v_uv - offset).rgb + texture(_Raw, v_uv + offset).rgb) * kWeights[i];
        total += 2.0 * kWeights[i];
    }
    fragColor = vec4(sum / total, 1.0);
}
