// Particles and trails, camera-facing for whichever camera draws them. Billboards: the position
// is the particle's centre and the normal its corner's offset along the camera's right and up.
// Ribbons (RIBBON): the position is a point of the trail, the normal its direction there scaled
// by half the width, and v says which side; the ribbon spreads across the direction as the
// camera sees it.
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;

uniform mat4 u_model;
uniform mat4 u_viewProj;
uniform vec3 u_cameraRight;
uniform vec3 u_cameraUp;
uniform vec3 u_cameraPosition;
uniform vec3 u_cameraForward;
uniform vec4 u_depthParams;  // near, far, orthographic, depth copy present

out vec4 v_color;
out vec2 v_uv;
out vec3 v_world;
out vec3 v_normal;

void main() {
    vec3 centre = (u_model * vec4(a_position, 1.0)).xyz;
#ifdef RIBBON
    float half_width = length(a_normal);
    vec3 along = half_width > 0.0 ? a_normal / half_width : vec3(1.0, 0.0, 0.0);
    vec3 toCamera = u_depthParams.z > 0.5 ? -u_cameraForward : normalize(u_cameraPosition - centre);
    vec3 side = cross(along, toCamera);
    float l = length(side);
    side = l > 1e-6 ? side / l : u_cameraUp;
    vec3 world = centre + side * half_width * (a_uv.y * 2.0 - 1.0);
#else
    vec3 world = centre + u_cameraRight * a_normal.x + u_cameraUp * a_normal.y;
#endif
    v_world = world;
    v_color = a_color;
    v_uv = a_uv;
    v_normal = vec3(0.0);
    gl_Position = u_viewProj * vec4(world, 1.0);
}
