// A fading image: "_MainTex" tiled over the rectangle ("_Scaling" tiles, shifted by "_Offset"),
// its alpha stepped smoothly from "_StepMin" (clear) to "_StepMax" (solid), times the vertex
// colour.
uniform sampler2D _MainTex;
uniform bool _MainTex_Set;
uniform vec4 _Offset;
uniform vec4 _Scaling;
uniform float _StepMin;
uniform float _StepMax;

void main() {
    vec2 uv = fract(v_uv * _Scaling.xy + _Offset.xy);
    vec4 t = _MainTex_Set ? texture(_MainTex, uv) : vec4(1.0);
    float a = _StepMax > _StepMin ? smoothstep(_StepMin, _StepMax, t.a) : step(_StepMin, t.a);
    fragColor = vec4(t.rgb * v_color.rgb, a * v_color.a);
}
