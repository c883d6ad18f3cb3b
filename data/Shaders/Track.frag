// The track: the vertex colour carries the surface mix (r packed, g powder, b ice, a water; the
// rest is ramp), lit through the baked "_Ramp" by how much the face looks up, with the riders'
// marks (all worked out per vertex by Track.vert). The FRONT variant, the face towards the
// camera (v = depth below the snow's edge), shows the snow pack's layers instead of marks.
in vec3 v_lit;  // Track.vert: the lit surface mix, with the riders' marks off the front face

// A cheap value in [0, 1) from a cell (no trigonometry: this runs for every pixel of the face).
float Hash(vec2 p) {
    vec3 q = fract(vec3(p.xyx) * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}

// Strata of packed snow under a bright edge: layers of differing shade parted by thin darker
// seams, waving along the track, darker and bluer with depth, with a faint grain. The wave is
// worked out here: a flat stretch of the face is one quad, too wide to carry it in its vertices.
vec3 SnowPack(vec3 c, float depth) {
    float wave = 0.5 * sin(v_world.x * 0.19) + 0.3 * sin(v_world.x * 0.53 + 1.7);
    float s = (depth + wave) * (1.0 / 1.8);
    float band = floor(s);
    float within = s - band;
    float shade = 0.80 + 0.2 * Hash(vec2(band, 3.0));
    float seam = 1.0 - 0.12 * (1.0 - smoothstep(0.0, 0.07, within)) * smoothstep(0.6, 1.2, depth);
    float grain = 0.985 + 0.03 * Hash(floor(vec2(v_world.x * 2.0, v_world.y * 3.0)));
    vec3 deep = vec3(0.42, 0.50, 0.66);
    vec3 layered = mix(c * shade, c * deep, smoothstep(1.5, 26.0, depth)) * seam * grain;
    return mix(c * 1.05, layered, smoothstep(0.2, 0.7, depth));
}

void main() {
#ifdef FRONT
    vec3 c = SnowPack(v_lit, v_uv.y);
#else
    vec3 c = v_lit;
#endif
    fragColor = ApplyFog(vec4(c, 1.0));
}
