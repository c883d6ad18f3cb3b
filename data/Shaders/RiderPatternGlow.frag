// The skin booth's glow pass, one gear slot: "_Base" (the glow map) times "_PrimaryColor".
uniform sampler2D _Base;
uniform vec4 _PrimaryColor;

void main() {
    fragColor = vec4(texture(_Base, v_uv).rgb * _PrimaryColor.rgb, 1.0);
}
