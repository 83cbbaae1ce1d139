// One seedable random generator for the whole program.
#pragma once

void SeedRnd(int seed);
int RndSeed();
// A value from a up to but never b (the bounds may come in either order).
double Rnd(double a = 1.0, double b = 0.0);
