/*
 * Turns parameter limits into squared-residual penalties: the distance beyond a min or max bound,
 * the deviation from a linear relation between two parameters, or a point's offset from an
 * ellipsoid surface. getError, getGradient and getJacobian walk the limits in order and switch on
 * the type, sharing the same helpers for index checks and residuals. Model parameters come from
 * the vector argument, joint parameters and transforms from the SkeletonState, so both must
 * describe the same pose. getJacobian and getJacobianSize take their row counts from limitRows,
 * which keeps the used and the reserved rows equal.
 */
#include "kinetra/limit_error_function.h"

#include <gsl/narrow>

#include <cmath>
#include <stdexcept>

namespace kinetra {
namespace {

// Scales the penalty of the whole function, on top of the function's weight and each limit's own
// weight.
constexpr double kLimitFactor = 10.0;
constexpr float kEllipsoidFactor = 0.0001f;
// Twice kEllipsoidFactor, because the derivative of a squared length carries a factor of 2.
constexpr float kEllipsoidGradientFactor = 0.0002f;
// About kLimitFactor * kEllipsoidFactor (10 * 0.0001), so the ellipsoid rows must not be
// multiplied by kLimitFactor again.
constexpr float kEllipsoidJacobianFactor = 0.0009999999f;

[[noreturn]] void unknownLimitType() { throw std::runtime_error("Unknown parameter type for joint limit"); }

// Number of Jacobian rows a limit reserves, whether or not it is violated at the moment. A passive
// joint limit reserves none, and a type outside the enumeration throws.
int limitRows(LimitType type) {
  switch (type) {
    case LimitType::MinMax:
    case LimitType::MinMaxJoint:
    case LimitType::Linear:
      return 1;
    case LimitType::MinMaxJointPassive:
      return 0;
    case LimitType::Ellipsoid:
      return 3;
  }
  unknownLimitType();
}

// Calls visit(value - bound) for each bound the value lies beyond (min, then max).
template <typename Visit>
void forEachViolation(const Vector2f& limits, float value, Visit&& visit) {
  // The difference is negative below the minimum and positive above the maximum, so its sign gives
  // the gradient direction. With limits (-1, 1), a value of 1.5 visits 0.5, a value of -3 visits
  // -2, and a value on a bound visits nothing.
  if (limits[0] > value) visit(value - limits[0]);
  if (value > limits[1]) visit(value - limits[1]);
}

// The bound that value violates (min tested first), or none.
const float* violatedBound(const Vector2f& limits, float value) {
  if (limits[0] > value) return &limits[0];
  if (value > limits[1]) return &limits[1];
  return nullptr;
}

}  // namespace

template <typename T>
LimitErrorFunctionT<T>::LimitErrorFunctionT(const Skeleton& skeleton, const ParameterTransform& transform,
                                            const ParameterLimits& limits_)
    : Base(skeleton, transform), limits(limits_) {}

template <typename T>
void LimitErrorFunctionT<T>::checkParameterIndex(size_t index, const VectorX& params, const char* text) const {
  XRLOG_CHECK_AS(index < static_cast<size_t>(params.size()), text, "");
}

template <typename T>
size_t LimitErrorFunctionT<T>::jointParameterIndex(const LimitMinMaxJoint& data, const SkeletonState& state,
                                                   const char* text) const {
  // Joint parameters are stored joint after joint, kParametersPerJoint entries each.
  const size_t index = data.jointIndex * kParametersPerJoint + data.jointParameter;
  // Both parts are checked as well as the sum: a jointParameter equal to kParametersPerJoint would
  // otherwise quietly address the first parameter of the next joint.
  const bool valid = data.jointIndex < this->skeleton.joints.size() && data.jointParameter < kParametersPerJoint &&
                     index < static_cast<size_t>(state.jointParameters.size());
  XRLOG_CHECK_AS(valid, text, "");
  return index;
}

template <typename T>
const float* LimitErrorFunctionT<T>::boundedParameter(const LimitMinMax& d, const VectorX& params) const {
  // The index is checked before it is used to test the enabled set, so an index beyond the
  // parameters is caught for disabled ones too.
  checkParameterIndex(d.parameterIndex, params, "data.parameterIndex <= static_cast<size_t>(params.size())");
  if (!this->enabledParameters.test(d.parameterIndex)) return nullptr;
  return &params[static_cast<Eigen::Index>(d.parameterIndex)];
}

// Residual of target * scale - offset = reference. With target 2, scale 3, offset 1 and reference
// 4 it is 6 - 1 - 4 = 1. The derivative is scale for the target and -1 for the reference, which
// the gradient and the Jacobian rely on.
template <typename T>
float LimitErrorFunctionT<T>::linearResidual(const LimitLinear& d, const VectorX& params) const {
  checkParameterIndex(d.referenceIndex, params, "data.referenceIndex <= static_cast<size_t>(params.size())");
  checkParameterIndex(d.targetIndex, params, "data.targetIndex <= static_cast<size_t>(params.size())");
  return params[static_cast<Eigen::Index>(d.targetIndex)] * d.scale - d.offset -
         params[static_cast<Eigen::Index>(d.referenceIndex)];
}

// Also hands the world point back through point, because the callers need it to differentiate
// along the joint chain. The difference is non-zero on either side of the surface, so a point
// inside the ellipsoid is penalised just like one outside.
template <typename T>
Vector3f LimitErrorFunctionT<T>::ellipsoidDifference(const LimitEllipsoid& data, const SkeletonState& state,
                                                     Vector3f& point) const {
  XRLOG_CHECK_AS(data.parent < this->skeleton.joints.size() && data.ellipsoidParent < this->skeleton.joints.size(),
                 "jointIndex < this->skeleton.joints.size()", "");
  const Affine3f& frame = state.jointState[data.ellipsoidParent].transformation;
  point = state.jointState[data.parent].transformation * data.offset;
  // Moves the point into the ellipsoid's joint frame and then into the space where the ellipsoid
  // is a unit sphere. Normalising there and mapping back gives the surface point.
  Vector3f unit = data.ellipsoidInv * (frame.inverse(Eigen::Affine) * point);
  // A point exactly at the centre has no direction. It stays zero, so surface becomes the
  // ellipsoid's centre instead of a NaN.
  if (unit.squaredNorm() > 0.0f) unit.normalize();
  const Vector3f surface = frame * (data.ellipsoid * unit);
  return point - surface;
}

template <typename T>
double LimitErrorFunctionT<T>::getError(const VectorX& params, const SkeletonState& state) {
  // The joint parameters are indexed through the skeleton's layout below, so the state must have
  // been built for a skeleton of the same joint count.
  XRLOG_CHECK_AS(
      state.jointParameters.size() == gsl::narrow<Eigen::Index>(this->skeleton.joints.size() * kParametersPerJoint),
      "state.jointParameters.size() == gsl::narrow<Eigen::Index>(this->skeleton.joints.size() * kParametersPerJoint)",
      "");
  double sum = 0.0;
  for (const ParameterLimit& limit : limits) {
    const float w = limit.weight;
    switch (limit.type) {
      case LimitType::MinMax: {
        const LimitMinMax& d = limit.data.minMax;
        const float* parameter = boundedParameter(d, params);
        // This break leaves the switch, not the loop; a disabled parameter simply contributes
        // nothing.
        if (parameter == nullptr) break;
        forEachViolation(d.limits, *parameter, [&](float diff) { sum += diff * diff * w; });
        break;
      }
      case LimitType::MinMaxJoint: {
        const LimitMinMaxJoint& d = limit.data.minMaxJoint;
        const size_t k = jointParameterIndex(d, state, "parameterIndex <= (size_t)state.jointParameters.size()");
        if (this->activeJointParameters[k] == 0) break;
        forEachViolation(d.limits, state.jointParameters[static_cast<Eigen::Index>(k)],
                         [&](float diff) { sum += diff * diff * w; });
        break;
      }
      case LimitType::MinMaxJointPassive:
        break;
      case LimitType::Linear: {
        const LimitLinear& d = limit.data.linear;
        const float v = linearResidual(d, params);
        // The limit counts as soon as one of its two parameters is free to move.
        if (!this->enabledParameters.test(d.targetIndex) && !this->enabledParameters.test(d.referenceIndex)) break;
        sum += v * v * w;
        break;
      }
      case LimitType::Ellipsoid: {
        Vector3f point;
        sum += ellipsoidDifference(limit.data.ellipsoid, state, point).squaredNorm() * kEllipsoidFactor * w;
        break;
      }
      default:
        unknownLimitType();
    }
  }
  // The function's weight and kLimitFactor are applied once here, whereas the gradient and the
  // Jacobian fold them into each term.
  return this->weight * (sum * kLimitFactor);
}

// Adds to gradient without clearing it, so contributions from several error functions can be
// summed; the caller supplies the starting values.
template <typename T>
double LimitErrorFunctionT<T>::getGradient(const VectorX& params, const SkeletonState& state, VectorRef gradient) {
  const float o = static_cast<float>(this->weight * kLimitFactor);
  double err = 0.0;
  // Receives the model-parameter columns and values that distribute produces from one
  // joint-parameter derivative.
  auto add = [&gradient](Eigen::Index col, T value) { gradient[col] += value; };
  for (const ParameterLimit& limit : limits) {
    const float w = limit.weight;
    switch (limit.type) {
      case LimitType::MinMax: {
        const LimitMinMax& d = limit.data.minMax;
        const float* parameter = boundedParameter(d, params);
        if (parameter == nullptr) break;
        forEachViolation(d.limits, *parameter, [&](float diff) {
          // Derivative of diff * diff * o * w. With maximum 1, value 1.5, w = 1 and o = 10, diff
          // is 0.5, the gradient grows by 10 and the error by 2.5.
          gradient[static_cast<Eigen::Index>(d.parameterIndex)] += diff * 2.0f * o * w;
          err += diff * diff * o * w;
        });
        break;
      }
      case LimitType::MinMaxJoint: {
        const LimitMinMaxJoint& d = limit.data.minMaxJoint;
        const size_t k = jointParameterIndex(d, state, "parameterIndex <= (size_t)state.jointParameters.size()");
        if (this->activeJointParameters[k] == 0) break;
        forEachViolation(d.limits, state.jointParameters[static_cast<Eigen::Index>(k)], [&](float diff) {
          err += diff * diff * o * w;
          // The bound applies to a joint parameter while the gradient is indexed by model
          // parameter, so the derivative has to go through distribute.
          this->distribute(k, diff * 2.0f * o * w, add);
        });
        break;
      }
      case LimitType::MinMaxJointPassive:
        break;
      case LimitType::Linear: {
        const LimitLinear& d = limit.data.linear;
        const float v = linearResidual(d, params);
        const auto target = static_cast<Eigen::Index>(d.targetIndex);
        const auto reference = static_cast<Eigen::Index>(d.referenceIndex);
        err += v * v * w * o;
        // A disabled parameter receives no gradient, even when the other one of the pair does.
        if (this->enabledParameters.test(d.targetIndex)) gradient[target] += d.scale * 2.0f * v * o * w;
        if (this->enabledParameters.test(d.referenceIndex)) gradient[reference] -= 2.0f * v * o * w;
        break;
      }
      case LimitType::Ellipsoid: {
        const LimitEllipsoid& d = limit.data.ellipsoid;
        Vector3f point;
        const Vector3f diff = ellipsoidDifference(d, state, point);
        err += diff.squaredNorm() * kEllipsoidFactor * o * w;
        const float factor = w * kEllipsoidGradientFactor * o;
        // Walks the joints from the point's parent, with the ellipsoid's parent given as the other
        // end of the chain. Each channel's effect on the point is projected onto diff.
        this->forEachChainDerivative(state, d.parent, d.ellipsoidParent, point, [&](const ChainDerivative& cd) {
          this->distribute(cd.row, diff.dot(cd.value) * factor, add);
        });
        break;
      }
      default:
        unknownLimitType();
    }
  }
  return err;
}

template <typename T>
double LimitErrorFunctionT<T>::getJacobian(const VectorX& params, const SkeletonState& state, MatrixRef jacobian,
                                           VectorRef residual, int& usedRows) {
  // Limits that are satisfied or disabled write nothing below, so their rows have to be zero
  // already.
  jacobian.setZero();
  residual.setZero();
  const float o = static_cast<float>(this->weight * kLimitFactor);
  double error = 0.0;
  Eigen::Index row = 0;
  for (const ParameterLimit& limit : limits) {
    const float w = limit.weight;
    // Residuals and derivatives are scaled by the square root so that squaring a residual gives
    // the weighted error. For weight 1, w = 1 and an excess of 0.5, e is about 3.162, the residual
    // 1.581 and its square 2.5. The product under the root must not be negative.
    const float e = std::sqrt(static_cast<float>(this->weight * kLimitFactor * w));
    switch (limit.type) {
      case LimitType::MinMax: {
        const LimitMinMax& d = limit.data.minMax;
        if (boundedParameter(d, params) == nullptr) break;
        const auto i = static_cast<Eigen::Index>(d.parameterIndex);
        if (const float* bound = violatedBound(d.limits, params[i])) {
          jacobian(row, i) = e;
          residual[row] = (params[i] - *bound) * e;
          error += (params[i] - *bound) * (params[i] - *bound) * w * o;
        }
        break;
      }
      case LimitType::MinMaxJoint: {
        const LimitMinMaxJoint& d = limit.data.minMaxJoint;
        const size_t k = jointParameterIndex(d, state, "jointIndex <= (size_t)state.jointParameters.size()");
        const float x = state.jointParameters[static_cast<Eigen::Index>(k)];
        const float* bound = violatedBound(d.limits, x);
        if (this->activeJointParameters[k] == 0 || bound == nullptr) break;
        // Several calls may hit the same column, hence the addition instead of an assignment.
        this->distribute(k, e, [&](Eigen::Index col, T value) { jacobian(row, col) += value; });
        residual[row] = (x - *bound) * e;
        error += (x - *bound) * (x - *bound) * w * o;
        break;
      }
      case LimitType::MinMaxJointPassive:
        break;
      case LimitType::Linear: {
        const LimitLinear& d = limit.data.linear;
        const float v = linearResidual(d, params);
        const bool target = this->enabledParameters.test(d.targetIndex);
        const bool reference = this->enabledParameters.test(d.referenceIndex);
        if (!target && !reference) break;
        const auto ti = static_cast<Eigen::Index>(d.targetIndex);
        const auto ri = static_cast<Eigen::Index>(d.referenceIndex);
        residual[row] = v * e;
        if (target) jacobian(row, ti) = e * d.scale;
        if (reference) jacobian(row, ri) = -e;
        error += v * v * w * o;
        break;
      }
      case LimitType::Ellipsoid: {
        // The three rows hold the x, y and z components of the difference.
        auto block = jacobian.middleRows(row, 3);
        XRLOG_CHECK_AS(block.cols() == static_cast<Eigen::Index>(this->parameterTransform.transform.cols()),
                       "jac.cols() == static_cast<Eigen::Index>(parameterTransform.transform.cols())", "");
        const LimitEllipsoid& d = limit.data.ellipsoid;
        // Already contains the factor 10 through kEllipsoidJacobianFactor, which is why e is not
        // used for this type.
        const float f = std::sqrt(this->weight * kEllipsoidJacobianFactor * w);
        Vector3f point;
        const Vector3f diff = ellipsoidDifference(d, state, point);
        this->forEachChainDerivative(state, d.parent, d.ellipsoidParent, point, [&](const ChainDerivative& cd) {
          // Joints along the chain can depend on the same model parameter, so their contributions
          // are summed per column.
          this->distribute(cd.row, f, [&](Eigen::Index col, T value) { block.col(col) += value * cd.value; });
        });
        residual.segment(row, 3) = f * diff;
        error += diff.squaredNorm() * f * f;
        break;
      }
      default:
        unknownLimitType();
    }
    // Advances even when the limit wrote nothing. A limit's row therefore depends only on the
    // types before it and not on the current pose.
    row += limitRows(limit.type);
  }
  usedRows = static_cast<int>(row);
  return error;
}

// Depends only on the types in limits, so it must be asked again after limits are added or
// removed.
template <typename T>
size_t LimitErrorFunctionT<T>::getJacobianSize() const {
  size_t rows = 0;
  for (const ParameterLimit& limit : limits) rows += static_cast<size_t>(limitRows(limit.type));
  return rows;
}

// The member definitions live in this source file, so float is the one instantiation other sources
// can link against.
template class LimitErrorFunctionT<float>;

}  // namespace kinetra
