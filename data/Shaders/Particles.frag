// Particles and trails: vertex colour times "_Color" times "_MainTex". A billboard without a
// texture is a soft round dot. With "_InvFade" above 0 the colour fades out where the opaque
// geometry behind lies closer than 1 / "_InvFade" (soft edges).
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform bool _MainTex_Set;
uniform float _InvFade;
uniform sampler2D u_sceneDepth;
uniform vec4 u_depthParams;  // near, far, orthographic, depth copy present
uniform vec2 u_invScreen;

// Window depth (0..1) to the distance in front of the camera.
float EyeDepth(float d) {
    float n = u_depthParams.x, f = u_depthParams.y;
    float z = d * 2.0 - 1.0;
    if (u_depthParams.z > 0.5) return (z * (f - n) + (f + n)) * 0.5;
    return 2.0 * n * f / ((f + n) - z * (f - n));
}

void main() {
    vec4 tex = texture(_MainTex, v_uv);
#ifndef RIBBON
    if (!_MainTex_Set) {
        vec2 d = v_uv * 2.0 - 1.0;
        float r = clamp(1.0 - dot(d, d), 0.0, 1.0);
        tex = vec4(1.0, 1.0, 1.0, r * r * (3.0 - 2.0 * r));
    }
#endif
    vec4 c = v_color * _Color * tex;
    if (_InvFade > 0.0 && u_depthParams.w > 0.5) {
        float scene = EyeDepth(texture(u_sceneDepth, gl_FragCoord.xy * u_invScreen).r);
        c.a *= clamp((scene - EyeDepth(gl_FragCoord.z)) * _InvFade, 0.0, 1.0);
    }
    if (c.a < 0.002) discard;  // nothing to blend
    fragColor = ApplyFog(c);
}
