// Background props and silhouettes: vertex colour times "_Color", lit softly from above, fogged
// (both worked out per vertex by VertexLit.vert).
in vec4 v_lit;
in vec4 v_fog;

void main() {
    fragColor = vec4(mix(v_lit.rgb, v_fog.rgb, v_fog.a), v_lit.a);
}
