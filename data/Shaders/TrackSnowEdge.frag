// The cut edge of ploughed snow: an upright band "_EdgeHeight" high on the track. The rider's
// row ("_PlayerIndex") of the snow trace "_TraceMask" (one texel per 1 / "_TraceMaskResolutionInverseX"
// of the track's "_TrackLength", read unfiltered) says how deep the sled cut at this x: the band
// shows "_Color" up to that share of its height, a little darker towards the bottom.
uniform vec4 _Color;
uniform sampler2D _TraceMask;
uniform bool _TraceMask_Set;
uniform float _TrackLength;
uniform float _EdgeHeight;
uniform float _TraceMaskResolutionInverseX;
uniform float _PlayerIndex;

void main() {
    if (!_TraceMask_Set || _TrackLength <= 0.0 || _TraceMaskResolutionInverseX <= 0.0) discard;
    float column = floor(v_world.x / _TrackLength / _TraceMaskResolutionInverseX);
    float u = (column + 0.5) * _TraceMaskResolutionInverseX;
    if (u < 0.0 || u > 1.0) discard;
    float rows = float(textureSize(_TraceMask, 0).y);
    vec4 trace = textureLod(_TraceMask, vec2(u, (_PlayerIndex + 0.5) / rows), 0.0);
    float cut = max(trace.r, trace.g);
    // Nothing where the rider has not cut: the base's edge pixels, their centres just under the
    // band, would otherwise pass as "below the cut".
    if (cut <= 0.0 || v_uv.y >= cut) discard;
    float shade = 0.8 + 0.2 * (cut > 0.0 ? v_uv.y / cut : 0.0);
    fragColor = ApplyFog(vec4(_Color.rgb * shade, _Color.a));
}
