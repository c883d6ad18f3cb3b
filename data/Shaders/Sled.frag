// The sled: one atlas for every part. "_Diffuse" holds the colour with the roughness in its
// alpha, "_Normal" the atlas of normal maps (menus only; flat without one). Lit from the upper
// left over "_AmbientColor"; smooth surfaces mirror "_Environment" (a latitude-longitude map)
// and every edge facing away from the view catches "_RimColor".
uniform sampler2D _Diffuse;
uniform sampler2D _Normal;
uniform bool _Normal_Set;
uniform sampler2D _Environment;
uniform bool _Environment_Set;
uniform vec4 _RimColor;
uniform vec4 _AmbientColor;
uniform float _DiffuseIntensity;

const vec3 kLight = vec3(-0.35, 0.85, -0.4);
const vec3 kView = vec3(0.0, 0.0, -1.0);

void main() {
    vec4 d = texture(_Diffuse, v_uv);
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
    float rim = pow(1.0 - abs(dot(n, kView)), 3.0);
    c += _RimColor.rgb * _RimColor.a * rim;
    fragColor = ApplyFog(vec4(c, 1.0));
}
