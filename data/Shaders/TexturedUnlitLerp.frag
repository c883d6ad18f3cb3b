// A popup's backdrop: "_MainTex" tinted by "_Color", whose alpha says how much of it covers what
// is behind (the image's colour carries the same value, so the vertex colour is left out).
uniform sampler2D _MainTex;
uniform vec4 _Color;

void main() {
    fragColor = vec4(texture(_MainTex, v_uv).rgb * _Color.rgb, _Color.a);
}
