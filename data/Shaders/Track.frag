// The track: the vertex colour carries the surface mix (r packed, g powder, b ice, a water; the
// rest is ramp), lit through the baked "_Ramp" by how much the face looks up. The face towards
// the camera (v = depth below the snow's edge) shows the snow pack's layers. Riders' marks come
// from "_TraceMask": one row per rider, u = world x times "_TraceMask_Res".
uniform vec4 _PackedColor;
uniform vec4 _PowderColor;
uniform vec4 _IceColor;
uniform vec4 _RampColor;
uniform vec4 _WaterColor;
uniform sampler2D _Ramp;
uniform bool _Ramp_Set;
uniform sampler2D _TraceMask;
uniform bool _TraceMask_Set;
uniform float _TraceMask_Res;

float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }

// Wavy strata of packed snow under a bright edge: layers of differing shade parted by thin
// darker seams, darker and bluer with depth, with a faint grain.
vec3 SnowPack(vec3 c, float depth) {
    if (depth <= 0.0) return c;
    float x = v_world.x;
    float s = depth + 0.5 * sin(x * 0.19) + 0.3 * sin(x * 0.53 + 1.7);
    float band = floor(s / 1.8);
    float within = fract(s / 1.8);
    float shade = 0.80 + 0.2 * Hash(vec2(band, 3.0));
    float seam = 1.0 - 0.12 * (1.0 - smoothstep(0.0, 0.07, within)) * smoothstep(0.6, 1.2, depth);
    float grain = 0.985 + 0.03 * Hash(floor(vec2(x * 2.0, v_world.y * 3.0)));
    vec3 deep = vec3(0.42, 0.50, 0.66);
    vec3 layered = mix(c * shade, c * deep, smoothstep(1.5, 26.0, depth)) * seam * grain;
    return mix(c * 1.05, layered, smoothstep(0.2, 0.7, depth));
}

vec3 TraceMarks(vec3 c) {
    if (!_TraceMask_Set) return c;
    float u = v_world.x * _TraceMask_Res;
    if (!(u >= 0.0 && u <= 1.0)) return c;
    int rows = textureSize(_TraceMask, 0).y;
    vec4 mark = vec4(0.0);
    for (int row = 0; row < rows && row < 16; ++row)
        mark = max(mark, texture(_TraceMask, vec2(u, (float(row) + 0.5) / float(rows))));
    c *= clamp(1.0 - 0.25 * max(mark.r, mark.g) - 0.35 * mark.b, 0.0, 1.0);
    return mix(c, vec3(0.55, 0.04, 0.04), 0.6 * clamp(mark.a, 0.0, 1.0));
}

void main() {
    vec4 m = v_color;
    float ramp = clamp(1.0 - (m.r + m.g + m.b + m.a), 0.0, 1.0);
    vec3 c = _PackedColor.rgb * m.r + _PowderColor.rgb * m.g + _IceColor.rgb * m.b + _WaterColor.rgb * m.a +
             _RampColor.rgb * ramp;
    float light = HasNormal() ? clamp(0.5 + 0.5 * WorldNormal().y, 0.0, 1.0) : 0.75;
    c *= _Ramp_Set ? texture(_Ramp, vec2(0.5, light)).rgb : vec3(0.6 + 0.4 * light);
    c = SnowPack(c, v_uv.y);
    fragColor = ApplyFog(vec4(TraceMarks(c), 1.0));
}
