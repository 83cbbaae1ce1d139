// One seedable random generator for the whole program.
#pragma once

void SeedRnd(int seed);
int RndSeed();
// A value from the lower bound up to but never the upper one; the bounds may come in
// either order, so Rnd() is a fraction from 0 up to 1. Equal bounds give that value.
double Rnd(double a = 1.0, double b = 0.0);
