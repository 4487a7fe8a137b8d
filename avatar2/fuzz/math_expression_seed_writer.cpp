// math_expression_seed_writer <folder>: writes expressions with every operator and
// built-in function, each after the digit that picks its variables' types, as seeds of
// the math-expression target.
#include "seed_files.h"

namespace {

constexpr fuzz::SeedFile kExpressions[] = {
    {"arithmetic.txt", "0clamp(a + b * 2.0, 0.0, 1.0) - -c / 4 ^ 2 + mod(a, 3)"},
    {"compare.txt", "6(a && !b) || (c == d) != (1 >= 2) && 3 < 4 && 5 <= 6 && 7 > 8"},
    {"vectors.txt", "2dot(v, cross(v, w)) * normalize(v) + abs(w)"},
    {"scalar_functions.txt", "0sqrt(abs(x)) + sin(x) * cos(x) + min(x, 1) + max(x, 2) + lerp(0, 1, x)"},
    {"quaternions.txt", "4rotate(slerp(q, quat(0, 0, 0, 1), 0.5), vec3(1, 0, 0))"},
    {"matrix.txt", "5mat4x4(vec4(1, 0, 0, 0), vec4(0, 1, 0, 0), vec4(0, 0, 1, 0), vec4(0, 0, 0, 1)) * m"},
    {"constructors.txt", "0vec4(vec3(vec2(x, 1), 2), 3) + vec4(vec3(x, 1, 2), 3) * x + quat(vec3(x, 0, 1)) * x"},
    {"mixed.txt", "1a * b + c - d / e"},
    {"nested.txt", "0((((((((((x))))))))))"},
    {"broken.txt", "0clamp(x,, 1"},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  return fuzz::writeSeedFiles(argv[1], kExpressions);
}
