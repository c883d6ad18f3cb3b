// The track's vertex stage: Mesh.vert's outputs, the lit surface colour (v_lit) with the riders'
// marks at the vertex's track x read from "_TraceMask" (one row per rider, u = world x times
// "_TraceMask_Res"; the strongest mark of any rider counts). The vertices lie closer along the
// track than the mask's texels, so working the marks out here keeps them and spares every
// fragment the work.
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;

uniform mat4 u_model;
uniform mat3 u_normalMatrix;
uniform mat4 u_viewProj;
uniform sampler2D _TraceMask;
uniform bool _TraceMask_Set;
uniform float _TraceMask_Res;
uniform vec4 _PackedColor;
uniform vec4 _PowderColor;
uniform vec4 _IceColor;
uniform vec4 _RampColor;
uniform vec4 _WaterColor;
uniform sampler2D _Ramp;
uniform bool _Ramp_Set;

out vec4 v_color;
out vec2 v_uv;
out vec3 v_world;
out vec3 v_normal;
out vec3 v_lit;

vec4 TraceMark(float x) {
    vec4 mark = vec4(0.0);
#ifndef FRONT
    float u = x * _TraceMask_Res;
    if (_TraceMask_Set && u >= 0.0 && u <= 1.0) {
        int rows = textureSize(_TraceMask, 0).y;
        for (int row = 0; row < rows && row < 16; ++row)
            mark = max(mark, textureLod(_TraceMask, vec2(u, (float(row) + 0.5) / float(rows)), 0.0));
    }
#endif
    return mark;
}

// The surface mix in the palette, lit through the ramp by how much the face looks up. The mix
// and the light change smoothly between vertices, so the fragments only interpolate them.
vec3 LitSurface(vec4 m, vec3 n) {
    float ramp = clamp(1.0 - (m.r + m.g + m.b + m.a), 0.0, 1.0);
    vec3 c = _PackedColor.rgb * m.r + _PowderColor.rgb * m.g + _IceColor.rgb * m.b + _WaterColor.rgb * m.a +
             _RampColor.rgb * ramp;
    float light = dot(n, n) > 1e-8 ? clamp(0.5 + 0.5 * normalize(n).y, 0.0, 1.0) : 0.75;
    return c * (_Ramp_Set ? textureLod(_Ramp, vec2(0.5, light), 0.0).rgb : vec3(0.6 + 0.4 * light));
}

// Ski and band furrows darken the snow, crash marks more so, blood tints it red.
vec3 TraceMarks(vec3 c, vec4 mark) {
    c *= clamp(1.0 - 0.25 * max(mark.r, mark.g) - 0.35 * mark.b, 0.0, 1.0);
    return mix(c, vec3(0.55, 0.04, 0.04), 0.6 * clamp(mark.a, 0.0, 1.0));
}

void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_color = a_color;
    v_uv = a_uv;
    v_normal = u_normalMatrix * a_normal;
#ifdef FRONT
    v_lit = LitSurface(a_color, v_normal);
#else
    v_lit = TraceMarks(LitSurface(a_color, v_normal), TraceMark(world.x));
#endif
    gl_Position = u_viewProj * world;
}
