// The sky quad: "_SkyTexture" by the quad's height (v), else the vertex colours; tinted.
uniform vec4 _Color;
uniform sampler2D _SkyTexture;
uniform bool _SkyTexture_Set;

void main() {
    vec4 c = _SkyTexture_Set ? texture(_SkyTexture, vec2(0.5, v_uv.y)) : v_color;
    fragColor = ApplyFog(c * _Color);
}
