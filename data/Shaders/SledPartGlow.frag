// One part's glow: "_EmissionTexture" (black without one) times "_GlowColor".
uniform sampler2D _EmissionTexture;
uniform bool _EmissionTexture_Set;
uniform vec4 _GlowColor;

void main() {
    vec3 e = _EmissionTexture_Set ? texture(_EmissionTexture, v_uv).rgb : vec3(0.0);
    fragColor = vec4(e * _GlowColor.rgb, 1.0);
}
