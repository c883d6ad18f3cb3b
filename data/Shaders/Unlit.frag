// Vertex colour times "_Color" times "_MainTex" (white when none is set).
uniform vec4 _Color;
uniform sampler2D _MainTex;

void main() {
    fragColor = ApplyFog(v_color * _Color * texture(_MainTex, v_uv));
}
