// The race rider: the skin booth's textures on the combined gear mesh. "_Diffuse" holds the
// colour with the roughness in its alpha (until it comes, the gear's first colours on the
// vertices), "_Normal" the photographed normal map, "_EmissionTexture" the glow tinted by
// "_GlowColor". Lit like the sled: from the upper left over "_AmbientColor"; smooth gear mirrors
// "_Environment" (a latitude-longitude map) and edges facing away catch "_RimColor".
uniform sampler2D _Diffuse;
uniform bool _Diffuse_Set;
uniform sampler2D _Normal;
uniform bool _Normal_Set;
uniform sampler2D _Environment;
uniform bool _Environment_Set;
uniform sampler2D _EmissionTexture;
uniform bool _EmissionTexture_Set;
uniform vec4 _RimColor;
uniform vec4 _GlowColor;
uniform vec4 _AmbientColor;
uniform float _DiffuseIntensity;
uniform float _RimPower;
uniform float _EmissionStrength;

const vec3 kLight = vec3(-0.35, 0.85, -0.4);
const vec3 kView = vec3(0.0, 0.0, -1.0);

void main() {
    vec4 d = _Diffuse_Set ? texture(_Diffuse, v_uv) : vec4(v_color.rgb, 1.0);
    float roughness = d.a;
    vec3 n = HasNormal() ? WorldNormal() : vec3(0.0, 0.0, -1.0);
    if (_Normal_Set) {
        vec2 t = texture(_Normal, v_uv).xy * 2.0 - 1.0;
        n = normalize(n + vec3(t.x, t.y, 0.0));
    }
    float lambert = max(0.0, dot(n, normalize(kLight)));
    vec3 c = d.rgb * (_AmbientColor.rgb + _DiffuseIntensity * lambert);
    if (_Environment_Set) {
        vec3 r = reflect(-kView, n);
        vec2 ll = vec2(atan(r.z, r.x) / 6.2831853 + 0.5, asin(clamp(r.y, -1.0, 1.0)) / 3.1415927 + 0.5);
        c = mix(c, c + texture(_Environment, ll).rgb * 0.5, 1.0 - roughness);
    }
    float rim = pow(1.0 - abs(dot(n, kView)), max(_RimPower, 0.01));
    c += _RimColor.rgb * _RimColor.a * rim;
    if (_EmissionTexture_Set) c += texture(_EmissionTexture, v_uv).rgb * _GlowColor.rgb * _EmissionStrength;
    fragColor = ApplyFog(vec4(c, 1.0));
}
