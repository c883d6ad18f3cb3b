// Particles: vertex colour (the rim fades out) times "_Color" times "_MainTex".
uniform vec4 _Color;
uniform sampler2D _MainTex;

void main() {
    vec4 c = v_color * _Color * texture(_MainTex, v_uv);
    if (c.a < 0.002) discard;  // nothing to blend
    fragColor = ApplyFog(c);
}
