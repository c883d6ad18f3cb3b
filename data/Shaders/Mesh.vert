// Every mesh program's vertex stage: world position, normal, vertex colour and uv for the
// fragment stage. A mesh without normals has zero normals, which stay zero.
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;

uniform mat4 u_model;
uniform mat3 u_normalMatrix;
uniform mat4 u_viewProj;

out vec4 v_color;
out vec2 v_uv;
out vec3 v_world;
out vec3 v_normal;

void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_color = a_color;
    v_uv = a_uv;
    v_normal = u_normalMatrix * a_normal;
    gl_Position = u_viewProj * world;
}
