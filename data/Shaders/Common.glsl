// Shared by every fragment stage: the vertex outputs, the lit-normal helpers and fog.
// A texture property "_X" comes with "_X_Set", true when the material has a texture there.
in vec4 v_color;
in vec2 v_uv;
in vec3 v_world;
in vec3 v_normal;

out vec4 fragColor;

bool HasNormal() { return dot(v_normal, v_normal) > 1e-8; }
vec3 WorldNormal() { return normalize(v_normal); }

#ifdef FOG
uniform sampler2D _FogRamp;
uniform bool _FogRamp_Set;
uniform float _FogDist_Min;
uniform float _FogDist_Max;
#endif

// Blends towards the fog ramp by world depth: the ramp's alpha says how much.
vec4 ApplyFog(vec4 c) {
#ifdef FOG
    if (_FogRamp_Set) {
        float f = _FogDist_Max > _FogDist_Min ? clamp((v_world.z - _FogDist_Min) / (_FogDist_Max - _FogDist_Min), 0.0, 1.0) : 0.0;
        vec4 fog = texture(_FogRamp, vec2(0.5, f));
        c.rgb = mix(c.rgb, fog.rgb, fog.a);
    }
#endif
    return c;
}
