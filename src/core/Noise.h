#pragma once
// Smooth gradient noise for slow, organic motion (breathing, drifting): two-dimensional Perlin
// noise over a fixed permutation, so the same point always gives the same value.
namespace engine {

// In [0, 1], 0.5 on every integer lattice point; continuous with a continuous slope.
float PerlinNoise(float x, float y);

}  // namespace engine
