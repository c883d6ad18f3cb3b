// A pattern-based rider skin: "_Base" tinted by the mask's red ("_PrimaryColor") and green
// ("_SecondaryColor"), with "_Pattern" laid over it in "_PatternColor". The pattern's lookup is
// turned by "_PatternRotation" (radians) about the centre, then scaled and moved by
// "_Pattern_ST" (x, y scale; z, w offset).
uniform sampler2D _Base;
uniform bool _Base_Set;
uniform sampler2D _BaseMask;
uniform bool _BaseMask_Set;
uniform sampler2D _Pattern;
uniform bool _Pattern_Set;
uniform vec4 _Pattern_ST;
uniform vec4 _PrimaryColor;
uniform vec4 _SecondaryColor;
uniform vec4 _PatternColor;
uniform float _PatternRotation;

void main() {
    vec3 c = _Base_Set ? texture(_Base, v_uv).rgb : vec3(1.0);
    vec2 mask = _BaseMask_Set ? texture(_BaseMask, v_uv).rg : vec2(1.0, 0.0);
    c = mix(c, c * _PrimaryColor.rgb, mask.x);
    c = mix(c, c * _SecondaryColor.rgb, mask.y);
    if (_Pattern_Set) {
        float s = sin(_PatternRotation), k = cos(_PatternRotation);
        vec2 p = v_uv - 0.5;
        p = vec2(k * p.x - s * p.y, s * p.x + k * p.y) + 0.5;
        vec4 pattern = texture(_Pattern, p * _Pattern_ST.xy + _Pattern_ST.zw);
        c = mix(c, _PatternColor.rgb, pattern.a * _PatternColor.a * mask.x);
    }
    fragColor = vec4(c, 1.0);
}
