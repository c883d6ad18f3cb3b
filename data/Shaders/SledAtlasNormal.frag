// One part's rectangle of the sled's normal atlas: its normal map, or flat without one.
uniform sampler2D _Normal;
uniform bool _Normal_Set;

void main() {
    fragColor = _Normal_Set ? vec4(texture(_Normal, v_uv).rgb, 1.0) : vec4(0.5, 0.5, 1.0, 1.0);
}
