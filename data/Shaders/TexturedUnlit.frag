// Copies "_Texture" (or "_MainTex" when the material has none there), opaque.
uniform sampler2D _Texture;
uniform bool _Texture_Set;
uniform sampler2D _MainTex;

void main() {
    vec3 c = _Texture_Set ? texture(_Texture, v_uv).rgb : texture(_MainTex, v_uv).rgb;
    fragColor = vec4(c, 1.0);
}
