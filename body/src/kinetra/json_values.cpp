/*
 * Converts parsed JSON into floats, small vectors, 4x4 matrices and strings. Numeric elements pass
 * through numberFromJson, and a value of the wrong shape ends in an exception rather than a partly
 * filled result.
 */
#include "kinetra/json_values.h"

#include <stdexcept>

namespace kinetra {

float numberFromJson(const nlohmann::json& value) {
  if (value.is_boolean()) return value.get<bool>() ? 1.0f : 0.0f;
  return value.get<float>();
}

template <int N>
Eigen::Matrix<float, N, 1> vectorFromJson(const nlohmann::json& value) {
  Eigen::Matrix<float, N, 1> result = Eigen::Matrix<float, N, 1>::Zero();
  if (value.is_null()) return result;
  // On a non-array this conversion throws, so its discarded result is never missed.
  if (!value.is_array()) value.get<std::vector<float>>();  // raises the library's type error
  if (value.empty()) return result;
  // For N = 3, [1,2,3] is read as it stands, while [[1,2,3]] and [[1,2,3],[4,5,6],[7,8,9]] both
  // yield their first inner array.
  const nlohmann::json& numbers = value.size() == N && !value.front().is_array() ? value : value.front();
  if (!numbers.is_array()) numbers.get<std::vector<float>>();
  if (numbers.size() != static_cast<size_t>(N))
    throw std::invalid_argument("expected " + std::to_string(N) + " numbers but found " + std::to_string(numbers.size()));
  for (int i = 0; i < N; ++i) result[i] = numberFromJson(numbers[static_cast<size_t>(i)]);
  return result;
}

template Eigen::Matrix<float, 2, 1> vectorFromJson<2>(const nlohmann::json&);
template Eigen::Matrix<float, 3, 1> vectorFromJson<3>(const nlohmann::json&);

Matrix4f matrix4FromJson(const nlohmann::json& value) {
  if (!value.is_array()) value.get<std::vector<float>>();
  if (value.size() != 4) throw std::invalid_argument("a matrix needs four columns of four numbers");
  Matrix4f matrix;
  // The outer index is the column: value[1][2] lands in matrix(2, 1).
  for (int column = 0; column < 4; ++column) {
    const nlohmann::json& numbers = value[static_cast<size_t>(column)];
    if (!numbers.is_array()) numbers.get<std::vector<float>>();
    if (numbers.size() != 4) throw std::invalid_argument("a matrix needs four columns of four numbers");
    for (int row = 0; row < 4; ++row) matrix(row, column) = numberFromJson(numbers[static_cast<size_t>(row)]);
  }
  return matrix;
}

// Raises the library's type error if object is not a JSON object or the key holds a non-string.
std::string stringOr(const nlohmann::json& object, const char* key) {
  return object.value(key, std::string());
}

}  // namespace kinetra
