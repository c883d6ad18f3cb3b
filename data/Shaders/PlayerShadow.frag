// A soft ground shadow: "_Color" (its alpha the darkness) fading out towards the strip's four
// edges, times the vertex alpha (a prop under the shadow may fade it).
uniform vec4 _Color;

void main() {
    float across = 1.0 - abs(v_uv.y * 2.0 - 1.0);
    float along = smoothstep(0.0, 0.3, v_uv.x) * smoothstep(0.0, 0.3, 1.0 - v_uv.x);
    float a = _Color.a * v_color.a * smoothstep(0.0, 0.6, across) * along;
    fragColor = vec4(_Color.rgb, a);
}
