// Every mesh program's vertex stage: world position, normal, vertex colour and uv for the
// fragment stage. A mesh without normals has zero normals, which stay zero. Built with SKINNED,
// each vertex is first blended by its four bone weights through the skin matrices (bone world
// matrix x bind pose), which already place it in the world: u_model is then the identity.
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;
#ifdef SKINNED
layout(location = 4) in uvec4 a_bones;
layout(location = 5) in vec4 a_weights;
uniform mat4 u_bones[MAX_BONES];
#endif

uniform mat4 u_model;
uniform mat3 u_normalMatrix;
uniform mat4 u_viewProj;

out vec4 v_color;
out vec2 v_uv;
out vec3 v_world;
out vec3 v_normal;

void main() {
    vec4 local = vec4(a_position, 1.0);
    vec3 normal = a_normal;
#ifdef SKINNED
    mat4 skin = a_weights.x * u_bones[a_bones.x] + a_weights.y * u_bones[a_bones.y] +
                a_weights.z * u_bones[a_bones.z] + a_weights.w * u_bones[a_bones.w];
    local = skin * local;
    normal = mat3(skin) * normal;
#endif
    vec4 world = u_model * local;
    v_world = world.xyz;
    v_color = a_color;
    v_uv = a_uv;
    v_normal = u_normalMatrix * normal;
    gl_Position = u_viewProj * world;
}
