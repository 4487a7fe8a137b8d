/*
 * Exercises the matrix product, QR factorisation, inverse and pseudo-inverse on small matrices.
 * Results are mostly checked by multiplying back: Q times R must give the input, and a matrix
 * times its inverse must give the identity. The helpers build row-major matrices from literals or
 * seeded noise. Failure is reported in two ways, by a false return or by an empty result, and the
 * tests fix which one applies.
 */
#include <gtest/gtest.h>

#include <random>

#include "direct_renderer/dense_linear_algebra.h"

namespace {

kyxa::FloatMatrix matrix(std::uint64_t rows, std::uint64_t columns, std::initializer_list<float> values) {
  kyxa::FloatMatrix m;
  EXPECT_TRUE(m.resize(rows, columns));
  // The number of values must equal rows * columns, since the copy does not compare them.
  std::copy(values.begin(), values.end(), m.data());
  return m;
}

kyxa::FloatMatrix randomMatrix(std::uint64_t rows, std::uint64_t columns, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> d(-1, 1);
  kyxa::FloatMatrix m;
  EXPECT_TRUE(m.resize(rows, columns));
  for (std::uint64_t i = 0; i < rows * columns; ++i) m.data()[i] = d(random);
  return m;
}

void expectIdentity(const kyxa::FloatMatrix& m, float tolerance) {
  ASSERT_EQ(m.rows(), m.columns());
  for (std::uint64_t i = 0; i < m.rows(); ++i)
    for (std::uint64_t j = 0; j < m.columns(); ++j) EXPECT_NEAR(m.row(i)[j], i == j ? 1.0f : 0.0f, tolerance) << i << " " << j;
}

TEST(DenseLinearAlgebra, ProductAndShapeMismatch) {
  auto a = matrix(2, 3, {1, 2, 3, 4, 5, 6});
  auto b = matrix(3, 2, {7, 8, 9, 10, 11, 12});
  kyxa::FloatMatrix c;
  ASSERT_TRUE(kyxa::multiplyMatrices(a, b, c));
  ASSERT_EQ(c.rows(), 2u);
  ASSERT_EQ(c.columns(), 2u);
  // The first entry is 1*7 + 2*9 + 3*11 = 58.
  const float expected[] = {58, 64, 139, 154};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(c.data()[i], expected[i]);
  // Mismatched shapes still return true and signal the error by an empty result, so callers must
  // look at the output as well as the return value.
  ASSERT_TRUE(kyxa::multiplyMatrices(a, a, c));
  EXPECT_TRUE(c.empty());
  EXPECT_EQ(c.rows(), 0u);
}

TEST(DenseLinearAlgebra, QRReproducesTheMatrixAndSurvivesAZeroColumn) {
  auto a = randomMatrix(5, 4, 1);
  // A zero column has no length to normalise by, which a Householder step must handle without
  // dividing by zero.
  for (std::uint64_t i = 0; i < 5; ++i) a.row(i)[1] = 0;  // a zero column
  kyxa::FloatMatrix q, r, product, qt, qtq;
  kyxa::QRDecomposition qr;
  ASSERT_TRUE(qr.factor(a, q, r));
  for (std::uint64_t i = 1; i < 5; ++i)
    for (std::uint64_t j = 0; j < std::min<std::uint64_t>(i, 4); ++j) EXPECT_EQ(r.row(i)[j], 0.0f);
  ASSERT_TRUE(kyxa::multiplyMatrices(q, r, product));
  for (std::uint64_t i = 0; i < 20; ++i) EXPECT_NEAR(product.data()[i], a.data()[i], 1e-5f) << i;
  kyxa::transposeMatrix(q, qt);
  ASSERT_TRUE(kyxa::multiplyMatrices(qt, q, qtq));
  expectIdentity(qtq, 1e-5f);
  EXPECT_FALSE(qr.factor(kyxa::FloatMatrix(), q, r));
}

TEST(DenseLinearAlgebra, PivotedQROrdersColumnsByNorm) {
  auto a = matrix(3, 3, {1, 0, 10, 0, 2, 0, 0, 0, 1});
  float tau[3], norms1[3], norms2[3];
  std::int32_t permutation[3];
  kyxa::householderQR(3, 3, a, tau, norms1, norms2, permutation);
  // The column norms are 1, 2 and √101, so column 2 moves to the front. The matrix is overwritten
  // in place, and its first diagonal entry holds that norm with either sign.
  EXPECT_EQ(permutation[0], 2);
  EXPECT_NEAR(std::fabs(a.row(0)[0]), std::sqrt(101.0f), 1e-4f);
}

TEST(DenseLinearAlgebra, InversesOfIdentityAndAGramMatrix) {
  auto identity = matrix(3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1});
  kyxa::FloatMatrix inverse, at, gram, product;
  ASSERT_TRUE(kyxa::invertMatrix(identity, inverse));
  expectIdentity(inverse, 1e-6f);
  auto a = randomMatrix(4, 6, 2);
  kyxa::transposeMatrix(a, at);
  // A 4 x 6 random matrix times its transpose is square, symmetric and, for independent rows,
  // invertible.
  ASSERT_TRUE(kyxa::multiplyMatrices(a, at, gram));
  ASSERT_TRUE(kyxa::invertMatrix(gram, inverse));
  ASSERT_TRUE(kyxa::multiplyMatrices(inverse, gram, product));
  expectIdentity(product, 1e-4f);
  EXPECT_FALSE(kyxa::invertMatrix(a, inverse));
  // The second row is twice the first, so the determinant is 1*4 − 2*2 = 0.
  EXPECT_FALSE(kyxa::invertMatrix(matrix(2, 2, {1, 2, 2, 4}), inverse));
}

TEST(DenseLinearAlgebra, PseudoInverseOfTheSixDirectionEncoder) {
  // First-order encodings (W, Y, Z, X) of the six axis directions, one per column.
  const float directions[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  kyxa::FloatMatrix a, p, ap;
  ASSERT_TRUE(a.resize(4, 6));
  for (int d = 0; d < 6; ++d) {
    a.row(0)[d] = 1;
    a.row(1)[d] = -directions[d][0];
    a.row(2)[d] = directions[d][1];
    a.row(3)[d] = -directions[d][2];
  }
  ASSERT_TRUE(kyxa::pseudoInverse(a, p));
  ASSERT_EQ(p.rows(), 6u);
  // The product is taken in this order because the encoder has more columns than rows: A P is the
  // 4 x 4 identity, while P A has rank 4 at most and cannot be the 6 x 6 one.
  ASSERT_TRUE(kyxa::multiplyMatrices(a, p, ap));
  expectIdentity(ap, 1e-5f);
}

}  // namespace
