// A skill-school track marking: its lit picture, or its grey one while the rider is not doing
// what it asks ("_gray" 1), times the vertex colour and "_Color".
uniform vec4 _Color;
uniform sampler2D _Lit;
uniform sampler2D _Unlit;
uniform float _gray;

void main() {
    vec4 lit = texture(_Lit, v_uv);
    vec4 grey = texture(_Unlit, v_uv);
    fragColor = ApplyFog(v_color * _Color * mix(lit, grey, clamp(_gray, 0.0, 1.0)));
}
