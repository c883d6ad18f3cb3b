// The unlit colour, lit from the upper left: never darker than 0.55. UNTEXTURED: colours alone.
uniform vec4 _Color;
uniform sampler2D _MainTex;

const vec3 kLight = vec3(-0.35, 0.85, -0.4);

void main() {
#ifdef UNTEXTURED
    vec4 c = v_color * _Color;
#else
    vec4 c = v_color * _Color * texture(_MainTex, v_uv);
#endif
    if (HasNormal()) c.rgb *= 0.55 + 0.45 * max(0.0, dot(WorldNormal(), normalize(kLight)));
    fragColor = ApplyFog(c);
}
