// The track's vertex stage: Mesh.vert's outputs plus the riders' marks at the vertex's track x,
// read from "_TraceMask" (one row per rider, u = world x times "_TraceMask_Res"; the strongest
// mark of any rider counts), and the wave of the snow pack's layers on the front face. The
// vertices lie closer along the track than the mask's texels and the waves' detail, so reading
// them here keeps both and spares every fragment the work.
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

out vec4 v_color;
out vec2 v_uv;
out vec3 v_world;
out vec3 v_normal;
out vec4 v_mark;
out float v_wave;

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

void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_color = a_color;
    v_uv = a_uv;
    v_normal = u_normalMatrix * a_normal;
    v_mark = TraceMark(world.x);
    v_wave = 0.5 * sin(world.x * 0.19) + 0.3 * sin(world.x * 0.53 + 1.7);
    gl_Position = u_viewProj * world;
}
