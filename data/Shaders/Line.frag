// Lap and finish strips: "_Color" and "_Color2" in alternating bands along u.
uniform vec4 _Color;
uniform vec4 _Color2;

void main() {
    float u = clamp(v_uv.x, 0.0, 1.0);
    fragColor = ApplyFog(mod(u * 4.0, 2.0) < 1.0 ? _Color : _Color2);
}
