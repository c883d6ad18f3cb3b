// The rewind view's background: the game camera's picture from its off-screen target, faded
// from colour (0) to greyscale (1) by "_Amount".
uniform vec4 _Color;
uniform sampler2D _FrameTex;
uniform float _Amount;

void main() {
    vec3 c = texture(_FrameTex, v_uv).rgb;
    float grey = dot(c, vec3(0.299, 0.587, 0.114));
    fragColor = vec4(mix(c, vec3(grey), clamp(_Amount, 0.0, 1.0)), 1.0) * v_color * _Color;
}
