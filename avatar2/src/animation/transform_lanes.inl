// The interpolation's lane arithmetic on a vector type V with the operations +, -, *, /,
// ^, &, greater, less, select, minimum, squareRoot and splat. transform_kernels.cpp
// includes it once per instruction set, each time inside its own namespace.

// acos of c in [0, 1]: above one half as 2 asin(sqrt((1 - c) / 2)), below as
// pi/2 - asin(c), asin from its odd minimax polynomial on [0, 1/2].
KYX_KERNEL V arcCosine(V c) {
  const V half = splat(c, 0.5f);
  const V upper = greater(c, half);
  const V z = select(upper, half * (splat(c, 1.0f) - c), c * c);
  const V x = select(upper, squareRoot(z), c);
  // The polynomial in z by Estrin's scheme: short dependency chains.
  const V z2 = z * z;
  const V low = splat(c, 7.4953002686e-2f) * z + splat(c, 1.6666752422e-1f);
  const V middle = splat(c, 2.4181311049e-2f) * z + splat(c, 4.5470025998e-2f);
  const V p = (splat(c, 4.2163199048e-2f) * z2 + middle) * z2 + low;
  const V arcSine = x * z * p + x;
  const V below = (splat(c, 1.57079637f) - arcSine) + splat(c, -4.37113883e-8f);
  return select(upper, arcSine + arcSine, below);
}

// sin of x in [0, pi/2]: its Taylor polynomial to the 13th power, below half an ulp there.
KYX_KERNEL V sine(V x) {
  const V x2 = x * x;
  const V x4 = x2 * x2;
  const V a = splat(x, 8.3333333333333333e-3f) * x2 + splat(x, -1.6666666666666667e-1f);
  const V b = splat(x, 2.7557319223985893e-6f) * x2 + splat(x, -1.9841269841269841e-4f);
  const V c = splat(x, 1.6059043836821613e-10f) * x2 + splat(x, -2.5052108385441720e-8f);
  const V p = (c * x4 + b) * x4 + a;
  return x * x2 * p + x;
}

// glm::slerp on lanes: a and b hold x, y, z and w of a rotation per lane, r receives the
// result. The dot is summed as glm sums it, b flips for the shorter arc, and near equal
// rotations take glm's linear branch: a (1 - t) + b t, which the same operations give
// bit for bit. Elsewhere each component is a sin((1 - t) angle) / sin(angle) +
// b sin(t angle) / sin(angle).
KYX_KERNEL void slerpLanes(const V* a, V* b, V t, V* r) {
  const V rest = splat(t, 1.0f) - t;
  const V dot = (a[3] * b[3] + a[0] * b[0]) + (a[1] * b[1] + a[2] * b[2]);
  const V flip = less(dot, splat(t, 0.0f)) & splat(t, -0.0f);
  _Pragma("GCC unroll 8")
  for (int c = 0; c < 4; ++c) b[c] = b[c] ^ flip;
  const V cosine = dot ^ flip;
  const V linear = greater(cosine, splat(t, 1.0f - std::numeric_limits<float>::epsilon()));
  const V angle = arcCosine(minimum(cosine, splat(t, 1.0f)));
  const V inverseSine = splat(t, 1.0f) / sine(angle);
  const V k0 = select(linear, rest, sine(rest * angle) * inverseSine);
  const V k1 = select(linear, t, sine(t * angle) * inverseSine);
  _Pragma("GCC unroll 8")
  for (int c = 0; c < 4; ++c) r[c] = a[c] * k0 + b[c] * k1;
}
