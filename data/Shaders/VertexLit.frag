// Background props and silhouettes: vertex colour times "_Color", lit softly from above.
uniform vec4 _Color;

const vec3 kLight = vec3(-0.3, 0.9, -0.3);

void main() {
    vec4 c = v_color * _Color;
    if (HasNormal()) c.rgb *= 0.7 + 0.3 * max(0.0, dot(WorldNormal(), normalize(kLight)));
    fragColor = ApplyFog(c);
}
