// The skin booth's colour pass, one gear slot: "_Base" tinted by "_PrimaryColor" where the
// mask's red is and by "_SecondaryColor" where its green is, darkened by "_Shading" (ambient
// occlusion); the roughness's red goes into the alpha. A slot without a base draws its primary
// colour.
uniform sampler2D _Base;
uniform bool _Base_Set;
uniform sampler2D _BaseMask;
uniform bool _BaseMask_Set;
uniform sampler2D _Roughness;
uniform bool _Roughness_Set;
uniform sampler2D _Shading;
uniform bool _Shading_Set;
uniform vec4 _PrimaryColor;
uniform vec4 _SecondaryColor;

void main() {
    vec3 c = _Base_Set ? texture(_Base, v_uv).rgb : vec3(1.0);
    vec2 mask = _BaseMask_Set ? texture(_BaseMask, v_uv).rg : vec2(_Base_Set ? 0.0 : 1.0, 0.0);
    c = mix(c, c * _PrimaryColor.rgb, mask.x);
    c = mix(c, c * _SecondaryColor.rgb, mask.y);
    if (_Shading_Set) c *= texture(_Shading, v_uv).r;
    float roughness = _Roughness_Set ? texture(_Roughness, v_uv).r : 0.8;
    fragColor = vec4(c, roughness);
}
