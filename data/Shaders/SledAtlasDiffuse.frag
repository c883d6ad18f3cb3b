// One part's rectangle of the sled's diffuse atlas. The base colour, then the decal laid over it
// by its alpha times "_DecalOpaqueness": the decal's grey texels are shades of "_DecalColor", its
// coloured ones (brands) keep their own colour. Mud rises from the bottom of the rectangle, up to
// "_MudColor"'s alpha. The alpha written is the roughness: the texture's red when
// "_UseRoughnessTexture" is on, else "_RoughnessFactor".
uniform vec4 _BaseColor;
uniform sampler2D _DecalDiffuse;
uniform float _DecalOpaqueness;
uniform vec4 _DecalColor;
uniform vec4 _MudColor;
uniform sampler2D _Roughness;
uniform float _UseRoughnessTexture;
uniform float _RoughnessFactor;

void main() {
    vec3 c = _BaseColor.rgb;
    if (_DecalOpaqueness > 0.0) {
        vec4 d = texture(_DecalDiffuse, v_uv);
        float saturation = max(d.r, max(d.g, d.b)) - min(d.r, min(d.g, d.b));
        vec3 decal = mix(d.rgb * _DecalColor.rgb, d.rgb, clamp(saturation * 4.0, 0.0, 1.0));
        c = mix(c, decal, d.a * _DecalOpaqueness);
    }
    float mud = _MudColor.a * (1.0 - smoothstep(0.0, 0.6, v_uv.y));
    c = mix(c, _MudColor.rgb, mud);
    float roughness = _UseRoughnessTexture > 0.5 ? texture(_Roughness, v_uv).r : _RoughnessFactor;
    fragColor = vec4(c, roughness);
}
