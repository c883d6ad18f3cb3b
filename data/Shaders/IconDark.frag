// The part icons' dark sled: every part but the offered one in "_Color", lit a little from the
// upper left so its shape still reads.
uniform vec4 _Color;

const vec3 kLight = vec3(-0.35, 0.85, -0.4);

void main() {
    float l = HasNormal() ? 0.7 + 0.3 * max(0.0, dot(WorldNormal(), normalize(kLight))) : 1.0;
    fragColor = vec4(_Color.rgb * l, 1.0);
}
