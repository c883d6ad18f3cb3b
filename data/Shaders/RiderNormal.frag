// The skin booth's normal pass, one gear slot: "_Base" (the normal map), flat without one.
uniform sampler2D _Base;
uniform bool _Base_Set;

void main() {
    fragColor = _Base_Set ? vec4(texture(_Base, v_uv).rgb, 1.0) : vec4(0.5, 0.5, 1.0, 1.0);
}
