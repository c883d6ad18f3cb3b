// Water: "_Color", lighter towards the far edge (v) as the sky reflects in it. The edge variant
// fades in from "_WorldLeftBound" to "_WorldRightBound" along world x.
uniform vec4 _Color;
#ifdef EDGE
uniform float _WorldLeftBound;
uniform float _WorldRightBound;
#endif

void main() {
    vec4 c = _Color;
    c = mix(c, mix(c, vec4(1.0, 1.0, 1.0, c.a), 0.35), clamp(v_uv.y, 0.0, 1.0));
#ifdef EDGE
    float l = _WorldLeftBound, r = _WorldRightBound;
    c.a *= r != l ? clamp((v_world.x - l) / (r - l), 0.0, 1.0) : 1.0;
#endif
    fragColor = ApplyFog(c);
}
