/*
 * Measures how far points, planes and axes attached to joints are from their targets, and
 * differentiates that with respect to the model parameters. getError, getGradient and getJacobian
 * first refresh worldPositions from the skeleton state and then visit the constraints in order.
 * The latter two delegate to constraintGradient and constraintJacobian, which walk the joint chain
 * and pass channel derivatives through distribute to parameter columns. worldPositions and
 * gradientScratch are overwritten by these calls, so calls on one object must not overlap. The
 * residual formulas are repeated in all three paths, so a change to a constraint type has to be
 * made in each.
 */
#include "kinetra/marker_error_function.h"

#include <algorithm>
#include <cmath>

namespace kinetra::research {
namespace {

constexpr float kPointFactor = 0.0001f;
constexpr float kFrameFactor = 0.1f;

// Residuals made of rotation entries or angles get the larger factor, those made of positions the
// smaller one. The gradient code uses the two constants directly and must stay in step with this
// choice.
float typeFactor(MarkerConstraintType type) {
  return type == MarkerConstraintType::Orientation || type == MarkerConstraintType::Direction ? kFrameFactor
                                                                                               : kPointFactor;
}

// Accepts the underlying values 0 to 6. It guards against a type that was set from a raw number.
bool knownType(MarkerConstraintType type) {
  return static_cast<int32_t>(type) >= 0 && static_cast<int32_t>(type) <= 6;
}

// Matrix form of the cross product: crossMatrix(a) * b equals a.cross(b). For a = (0, 0, 1) the
// first column is (0, 1, 0), which is z cross x.
Matrix3f crossMatrix(const Vector3f& a) {
  Matrix3f m;
  m << 0, -a.z(), a.y(), a.z(), 0, -a.x(), -a.y(), a.x(), 0;
  return m;
}

// The world direction of a Direction constraint, from its normalised local direction.
Vector3f worldDirection(const MarkerConstraint& c, const JointState& joint) {
  Vector3f local = c.data.direction.direction;
  // A zero direction is left at zero. Its dot product with the target is then 0 and the angle
  // comes out as about 1.571.
  if (local.squaredNorm() > 0.0f) local.normalize();
  return joint.rotation * local;
}

// Also returns the marker's world rotation, which the derivatives need. For unit quaternions that
// differ by an angle a, the squared norm of the result is 4 - 4 cos(a), so 90 degrees gives 4 and
// 180 degrees gives 8.
Matrix3f orientationDifference(const MarkerConstraint& c, const JointState& joint, Matrix3f& rotation) {
  rotation = (joint.rotation * c.data.orientation.offsetRotation).toRotationMatrix();
  return rotation - c.data.orientation.target.toRotationMatrix();
}

// Keeps the value before the divide next to the divided point, because the derivative needs the
// divisor as well.
struct Projected {
  Vector4f homogeneous;
  Vector2f point;
};

Projected project(const MarkerConstraint& c, const Vector3f& world) {
  Projected p;
  p.homogeneous = c.data.projection.projection * world.homogeneous();
  // The divisor is component 2, not the last one, which goes unused. The projection has to keep it
  // away from zero for the points it is given.
  p.point = Vector2f(p.homogeneous[0] / p.homogeneous[2], p.homogeneous[1] / p.homogeneous[2]);
  return p;
}

}  // namespace

// Orientation uses all nine entries of the matrix difference. A type outside the enumeration
// yields 0 and so reserves nothing.
int markerConstraintRows(MarkerConstraintType type) {
  switch (type) {
    case MarkerConstraintType::Position:
      return 3;
    case MarkerConstraintType::Plane:
    case MarkerConstraintType::HalfPlane:
    case MarkerConstraintType::JointPlane:
    case MarkerConstraintType::Direction:
      return 1;
    case MarkerConstraintType::Projection:
      return 2;
    case MarkerConstraintType::Orientation:
      return 9;
  }
  return 0;
}

// The scratch list starts with one vector, which getGradient takes with front().
template <typename T>
MarkerErrorFunctionT<T>::MarkerErrorFunctionT(const Skeleton& skeleton, const ParameterTransform& transform)
    : Base(skeleton, transform), gradientScratch(1) {}

// Keeps worldPositions[i] paired with constraints[i]. Resizing on each call lets the public
// constraints list change between evaluations.
template <typename T>
void MarkerErrorFunctionT<T>::updateWorldPositions(const SkeletonState& state) {
  worldPositions.resize(constraints.size());
  for (size_t i = 0; i < constraints.size(); ++i)
    worldPositions[i] = state.jointState[constraints[i].parent].transformation * constraints[i].offset;
}

template <typename T>
double MarkerErrorFunctionT<T>::getError(const VectorX&, const SkeletonState& state) {
  updateWorldPositions(state);
  double sum = 0.0;
  for (size_t i = 0; i < constraints.size(); ++i) {
    const MarkerConstraint& c = constraints[i];
    const Vector3f& w = worldPositions[i];
    const JointState& joint = state.jointState[c.parent];
    float e = 0.0f;
    switch (c.type) {
      case MarkerConstraintType::Position:
        e = (w - c.data.position.target).squaredNorm();
        break;
      case MarkerConstraintType::Plane:
      case MarkerConstraintType::HalfPlane: {
        // Signed distance for a unit normal. With normal (0, 1, 0) and d = 1, a point at height
        // 0.5 gives -0.5, costing 0.25 before scaling for both types. At height 2 the plane costs
        // 1 and the half plane nothing.
        const float h = c.data.plane.normal.dot(w) - c.data.plane.d;
        e = c.type == MarkerConstraintType::HalfPlane && h >= 0.0f ? 0.0f : h * h;
        break;
      }
      case MarkerConstraintType::JointPlane: {
        // The normal turns with the joint, while the plane's point is taken directly as a world
        // position.
        const float h = (w - c.data.jointPlane.point).dot(joint.rotation * c.data.jointPlane.normal);
        e = h * h;
        break;
      }
      case MarkerConstraintType::Projection:
        e = (project(c, w).point - c.data.projection.target).squaredNorm();
        break;
      case MarkerConstraintType::Orientation: {
        Matrix3f rotation;
        e = orientationDifference(c, joint, rotation).squaredNorm();
        break;
      }
      case MarkerConstraintType::Direction: {
        // Rounding can push the dot product of two unit vectors slightly past 1, where acos
        // returns NaN; the clamp prevents that.
        const float m = std::acos(std::clamp(worldDirection(c, joint).dot(c.data.direction.target), -1.0f, 1.0f));
        e = m * m;
        break;
      }
      default:
        // Skips the sum below for a type without a formula.
        continue;
    }
    sum += e * c.weight * typeFactor(c.type);
  }
  return this->weight * sum;
}

// Adds one constraint's gradient to g and returns its error. Neither includes the function's own
// weight, which getGradient applies afterwards. w is the constraint's entry in worldPositions.
template <typename T>
double MarkerErrorFunctionT<T>::constraintGradient(const MarkerConstraint& c, const Vector3f& w,
                                                   const SkeletonState& state, VectorX& g) const {
  const JointState& joint = state.jointState[c.parent];
  const float wc = c.weight;
  auto add = [&g](Eigen::Index col, T value) { g[col] += value; };
  switch (c.type) {
    case MarkerConstraintType::Position: {
      const Vector3f diff = w - c.data.position.target;
      const float factor = wc * 2.0f * kPointFactor;
      // kInvalidIndex is passed where the limit code names a second joint, as marker targets do
      // not belong to any joint.
      this->forEachChainDerivative(state, c.parent, kInvalidIndex, w, [&](const ChainDerivative& d) {
        this->distribute(d.row, diff.dot(d.value) * factor, add);
      });
      return diff.squaredNorm() * wc * kPointFactor;
    }
    case MarkerConstraintType::Plane:
    case MarkerConstraintType::HalfPlane: {
      const float h = c.data.plane.normal.dot(w) - c.data.plane.d;
      // On the allowed side both the error and the slope are zero, so the chain need not be
      // walked.
      if (c.type == MarkerConstraintType::HalfPlane && h >= 0.0f) return 0.0;
      const float factor = wc * 2.0f * h * kPointFactor;
      this->forEachChainDerivative(state, c.parent, kInvalidIndex, w, [&](const ChainDerivative& d) {
        this->distribute(d.row, c.data.plane.normal.dot(d.value) * factor, add);
      });
      return h * h * wc * kPointFactor;
    }
    case MarkerConstraintType::JointPlane: {
      const Vector3f normal = joint.rotation * c.data.jointPlane.normal;
      const Vector3f fromPoint = w - c.data.jointPlane.point;
      const float h = fromPoint.dot(normal);
      const float factor = wc * 2.0f * kPointFactor * h;
      this->forEachChainDerivative(state, c.parent, kInvalidIndex, w, [&](const ChainDerivative& d) {
        // Product rule on fromPoint.dot(normal): this is the part from the moving point, and
        // rotation channels add the part from the turning normal.
        float s = normal.dot(d.value);
        // A rotation also turns the plane's normal.
        if (d.kind == ChannelKind::Rotation)
          s += fromPoint.dot(state.jointState[d.joint].rotationAxis.col(d.axis).cross(normal));
        this->distribute(d.row, s * factor, add);
      });
      return h * h * wc * kPointFactor;
    }
    case MarkerConstraintType::Projection: {
      const Projected p = project(c, w);
      const Vector2f r = p.point - c.data.projection.target;
      const float z = p.homogeneous[2];
      // The 1 / z common to both quotient derivatives is pulled out here, so s below leaves it
      // out.
      const float factor = (1.0f / z) * (2.0f * wc) * kPointFactor;
      // A derivative is a direction rather than a point, so the projection's translation column
      // must not be applied to it.
      const Matrix3f linear = c.data.projection.projection.topLeftCorner<3, 3>();
      this->forEachChainDerivative(state, c.parent, kInvalidIndex, w, [&](const ChainDerivative& d) {
        const Vector3f dv = linear * d.value;
        // Quotient rule: the change of x / z is (dx - (x / z) * dz) / z. With x / z = 2, dx = 3,
        // dz = 1 and z = 4 that is (3 - 2) / 4 = 0.25.
        const float s = (dv[0] - p.point[0] * dv[2]) * r[0] + (dv[1] - p.point[1] * dv[2]) * r[1];
        this->distribute(d.row, s * factor, add);
      });
      return r.squaredNorm() * wc * kPointFactor;
    }
    case MarkerConstraintType::Orientation: {
      Matrix3f rotation;
      const Matrix3f difference = orientationDifference(c, joint, rotation);
      const float factor = 2.0f * wc * kFrameFactor;
      this->forEachChainDerivative(state, c.parent, kInvalidIndex, w, [&](const ChainDerivative& d) {
        // Translating or scaling a joint does not change the marker's rotation, so only rotation
        // channels contribute.
        if (d.kind != ChannelKind::Rotation) return;
        // Turning about a world axis changes a rotation matrix by the axis's cross matrix times
        // that matrix. The entrywise product with difference, summed, is then the slope of the
        // squared norm up to the factor 2.
        const Matrix3f dR = crossMatrix(state.jointState[d.joint].rotationAxis.col(d.axis)) * rotation;
        this->distribute(d.row, dR.cwiseProduct(difference).sum() * factor, add);
      });
      return wc * kFrameFactor * difference.squaredNorm();
    }
    case MarkerConstraintType::Direction: {
      const Vector3f direction = worldDirection(c, joint);
      const Vector3f& target = c.data.direction.target;
      const float cosine = std::clamp(direction.dot(target), -1.0f, 1.0f);
      const float m = std::acos(cosine);
      const float t = std::sqrt(1.0f - cosine * cosine);
      // Derivative of the squared angle with respect to the cosine, -2m / sin(m). As m approaches
      // 0 the ratio m / sin(m) approaches 1, so 2 replaces the quotient where the sine is too
      // small to divide by. At 90 degrees the quotient is about 3.142.
      const float factor = -(wc * (t > 1e-7f ? 2.0f * m / t : 2.0f) * kFrameFactor);
      this->forEachChainDerivative(state, c.parent, kInvalidIndex, w, [&](const ChainDerivative& d) {
        if (d.kind != ChannelKind::Rotation) return;
        // Change of the cosine when the direction turns about this channel's axis.
        const float s = state.jointState[d.joint].rotationAxis.col(d.axis).cross(direction).dot(target);
        this->distribute(d.row, s * factor, add);
      });
      return wc * m * m * kFrameFactor;
    }
  }
  return 0.0;
}

// Adds to gradient instead of overwriting it, and returns the weighted error.
template <typename T>
double MarkerErrorFunctionT<T>::getGradient(const VectorX&, const SkeletonState& state, VectorRef gradient) {
  updateWorldPositions(state);
  VectorX& scratch = gradientScratch.front();
  // The scratch vector is reused between calls, so it has to be cleared and given the current
  // number of model parameters.
  scratch.setZero(this->parameterTransform.transform.cols());
  double sum = 0.0;
  // Constraints with zero weight are passed over, which saves the chain walk without changing the
  // sum.
  for (size_t i = 0; i < constraints.size(); ++i)
    if (constraints[i].weight != 0.0f) sum += constraintGradient(constraints[i], worldPositions[i], state, scratch);
  gradient += this->weight * scratch;
  return this->weight * sum;
}

// Fills the rows of one constraint and returns its error. Unlike constraintGradient, the result
// already includes the function's weight. Derivatives are added to jac and some paths write
// nothing, so both blocks must arrive zeroed.
template <typename T>
double MarkerErrorFunctionT<T>::constraintJacobian(const MarkerConstraint& c, const Vector3f& w,
                                                   const SkeletonState& state, Eigen::Block<MatrixRef> jac,
                                                   Eigen::VectorBlock<VectorRef> res) const {
  XRLOG_CHECK_AS(jac.cols() == static_cast<Eigen::Index>(this->parameterTransform.transform.cols()),
                 "jac.cols() == static_cast<Eigen::Index>(parameterTransform.transform.cols())", "");
  const JointState& joint = state.jointState[c.parent];
  // The square root of the combined weight goes on residual and derivative alike, so the squared
  // residual equals the weighted error. None of the three factors may make the product negative.
  const float s = std::sqrt(c.weight * typeFactor(c.type) * this->weight);
  switch (c.type) {
    case MarkerConstraintType::Position: {
      XRLOG_CHECK(jac.rows() == 3, "");
      const Vector3f diff = w - c.data.position.target;
      res = s * diff;
      this->forEachChainDerivative(state, c.parent, kInvalidIndex, w, [&](const ChainDerivative& d) {
        this->distribute(d.row, s, [&](Eigen::Index col, T value) { jac.col(col) += value * d.value; });
      });
      return diff.squaredNorm() * s * s;
    }
    case MarkerConstraintType::Plane:
    case MarkerConstraintType::HalfPlane: {
      XRLOG_CHECK(jac.rows() == 1, "");
      const float h = c.data.plane.normal.dot(w) - c.data.plane.d;
      // Leaves the reserved row untouched, so it still counts as a row but carries no residual.
      if (c.type == MarkerConstraintType::HalfPlane && h >= 0.0f) return 0.0;
      res[0] = s * h;
      this->forEachChainDerivative(state, c.parent, kInvalidIndex, w, [&](const ChainDerivative& d) {
        this->distribute(d.row, s * c.data.plane.normal.dot(d.value),
                         [&](Eigen::Index col, T value) { jac(0, col) += value; });
      });
      return (s * h) * (s * h);
    }
    case MarkerConstraintType::JointPlane: {
      XRLOG_CHECK(jac.rows() == 1, "");
      const Vector3f normal = joint.rotation * c.data.jointPlane.normal;
      const Vector3f fromPoint = w - c.data.jointPlane.point;
      const float h = fromPoint.dot(normal);
      res[0] = s * h;
      this->forEachChainDerivative(state, c.parent, kInvalidIndex, w, [&](const ChainDerivative& d) {
        float derivative = normal.dot(d.value);
        if (d.kind == ChannelKind::Rotation)
          derivative += fromPoint.dot(state.jointState[d.joint].rotationAxis.col(d.axis).cross(normal));
        this->distribute(d.row, s * derivative, [&](Eigen::Index col, T value) { jac(0, col) += value; });
      });
      return (s * h) * (s * h);
    }
    case MarkerConstraintType::Projection: {
      XRLOG_CHECK(jac.rows() == 2, "");
      const Projected p = project(c, w);
      const Vector2f r = p.point - c.data.projection.target;
      const float z = p.homogeneous[2];
      const Matrix3f linear = c.data.projection.projection.topLeftCorner<3, 3>();
      res = s * r;
      this->forEachChainDerivative(state, c.parent, kInvalidIndex, w, [&](const ChainDerivative& d) {
        const Vector3f dv = linear * d.value;
        // The same quotient rule as in the gradient, but kept as two separate rows, so here the
        // division by z happens per component.
        const Vector2f rowValue((dv[0] - p.point[0] * dv[2]) / z, (dv[1] - p.point[1] * dv[2]) / z);
        this->distribute(d.row, s, [&](Eigen::Index col, T value) { jac.col(col) += value * rowValue; });
      });
      return r.squaredNorm() * s * s;
    }
    case MarkerConstraintType::Orientation: {
      Matrix3f rotation;
      const Matrix3f difference = orientationDifference(c, joint, rotation);
      // reshaped() lists the matrix column by column. The derivative below uses the same call,
      // which keeps each of the nine rows on the same matrix entry.
      res = s * difference.reshaped();
      this->forEachChainDerivative(state, c.parent, kInvalidIndex, w, [&](const ChainDerivative& d) {
        if (d.kind != ChannelKind::Rotation) return;
        const Matrix3f dR = crossMatrix(state.jointState[d.joint].rotationAxis.col(d.axis)) * rotation;
        this->distribute(d.row, s, [&](Eigen::Index col, T value) { jac.col(col) += value * dR.reshaped(); });
      });
      return s * s * difference.squaredNorm();
    }
    case MarkerConstraintType::Direction: {
      XRLOG_CHECK(jac.rows() == 1, "");
      const Vector3f direction = worldDirection(c, joint);
      const Vector3f& target = c.data.direction.target;
      const float m = std::acos(std::clamp(direction.dot(target), -1.0f, 1.0f));
      // Unit axis about which a turn increases the angle fastest. The angle's derivative for a
      // channel is then just the dot product of n with that channel's axis, with no division by
      // the sine as in the gradient. When direction and target are parallel, n stays zero and so
      // do the derivatives.
      Vector3f n = target.cross(direction);
      if (n.squaredNorm() > 0.0f) n.normalize();
      res[0] = s * m;
      this->forEachChainDerivative(state, c.parent, kInvalidIndex, w, [&](const ChainDerivative& d) {
        if (d.kind != ChannelKind::Rotation) return;
        const float along = n.dot(state.jointState[d.joint].rotationAxis.col(d.axis));
        this->distribute(d.row, along * s, [&](Eigen::Index col, T value) { jac(0, col) += value; });
      });
      return (s * m) * (s * m);
    }
  }
  return 0.0;
}

// Does not clear jacobian or residual, so the caller must pass them zeroed and with at least
// getJacobianSize() rows.
template <typename T>
double MarkerErrorFunctionT<T>::getJacobian(const VectorX&, const SkeletonState& state, MatrixRef jacobian,
                                            VectorRef residual, int& usedRows) {
  updateWorldPositions(state);
  double error = 0.0;
  Eigen::Index row = 0;
  for (size_t i = 0; i < constraints.size(); ++i) {
    const MarkerConstraint& c = constraints[i];
    // Skipped constraints take no rows, so the remaining ones are packed together and a row number
    // does not follow from the constraint's index alone.
    if (c.weight == 0.0f || !knownType(c.type)) continue;
    const int rows = markerConstraintRows(c.type);
    error += constraintJacobian(c, worldPositions[i], state, jacobian.middleRows(row, rows),
                                residual.segment(row, rows));
    row += rows;
  }
  // Reports the full height of the matrix passed in, including trailing rows that no constraint
  // has filled.
  usedRows = static_cast<int>(jacobian.rows());
  return error;
}

template <typename T>
size_t MarkerErrorFunctionT<T>::getJacobianSize() const {
  size_t rows = 0;
  // Zero-weight constraints are counted too, which makes this an upper bound on the rows
  // getJacobian fills.
  for (const MarkerConstraint& c : constraints) rows += static_cast<size_t>(markerConstraintRows(c.type));
  return rows;
}

template class MarkerErrorFunctionT<float>;

}  // namespace kinetra::research
