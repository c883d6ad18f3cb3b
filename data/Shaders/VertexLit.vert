// Background props and silhouettes: Mesh.vert's outputs, with the colour lit softly from above
// (v_lit) and the fog (v_fog: its colour, and in alpha how much) worked out per vertex. Their
// faces are flat and each lies at one depth, so every fragment of a face would compute the same
// light and fog: the fragments only interpolate them.
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;

uniform mat4 u_model;
uniform mat3 u_normalMatrix;
uniform mat4 u_viewProj;
uniform vec4 _Color;

#ifdef FOG
uniform sampler2D _FogRamp;
uniform bool _FogRamp_Set;
uniform float _FogDist_Min;
uniform float _FogDist_Max;
#endif

out vec4 v_color;
out vec2 v_uv;
out vec3 v_world;
out vec3 v_normal;
out vec4 v_lit;
out vec4 v_fog;

const vec3 kLight = vec3(-0.3, 0.9, -0.3);

void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_color = a_color;
    v_uv = a_uv;
    v_normal = u_normalMatrix * a_normal;
    vec4 c = a_color * _Color;
    if (dot(v_normal, v_normal) > 1e-8) c.rgb *= 0.7 + 0.3 * max(0.0, dot(normalize(v_normal), normalize(kLight)));
    v_lit = c;
    v_fog = vec4(0.0);
#ifdef FOG
    // As ApplyFog blends by world depth.
    if (_FogRamp_Set) {
        float f = _FogDist_Max > _FogDist_Min ? clamp((world.z - _FogDist_Min) / (_FogDist_Max - _FogDist_Min), 0.0, 1.0) : 0.0;
        v_fog = textureLod(_FogRamp, vec2(0.5, f), 0.0);
    }
#endif
    gl_Position = u_viewProj * world;
}
