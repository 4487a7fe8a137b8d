/*
 * Pulls the pose toward a mixture of components, each with a mean and an inverse covariance,
 * loaded from a binary block. setPosePrior has to come first: it takes the model and matches its
 * names to the model parameters. bestComponent then picks the component that scores highest for
 * the current parameters, and the results are derived from that single component, not from a sum
 * over the mixture. The log constants influence the choice but not the returned energy.
 */
#include "kinetra/pose_prior_error_function.h"

#include "kinetra/span_stream.h"

#include <Eigen/Cholesky>

#include <cmath>
#include <cstring>

namespace kinetra {
namespace {

constexpr double kPriorFactor = 0.0010000000474974513;  // the float 0.001, widened

template <typename Value>
Value readValue(std::istream& in) {
  Value value{};
  in.read(reinterpret_cast<char*>(&value), sizeof(value));
  return value;
}

void readFloats(std::istream& in, float* out, size_t count) {
  in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(count * sizeof(float)));
}

}  // namespace

PosePriorModel loadPosePrior(const uint8_t* bytes, size_t length) {
  ispanstream in(reinterpret_cast<const char*>(bytes), length);
  PosePriorModel model;
  const auto dimension = readValue<uint64_t>(in);
  // The bound below counts values, not bytes, and is only a coarse filter: with length 1000 and
  // dimension 10 it allows 1000 / 110 = 9 components. Data that ends too soon is caught by the
  // stream checks further down.
  const auto components = readValue<uint64_t>(in);
  // Counts that the data cannot hold are refused before anything is allocated.
  if (!in || dimension > length || components > length ||
      (dimension > 0 && components > length / (dimension * dimension + dimension)))
    return {};
  model.dimension = dimension;
  model.componentCount = components;
  const auto d = static_cast<Eigen::Index>(dimension);
  const auto p = static_cast<Eigen::Index>(components);
  for (uint64_t i = 0; i < dimension && in; ++i) {
    const auto size = readValue<uint64_t>(in);
    if (!in || size > length) return {};
    std::string name(size, '\0');
    in.read(name.data(), static_cast<std::streamsize>(size));
    model.names.push_back(std::move(name));
  }
  model.logConstants.resize(p);
  readFloats(in, model.logConstants.data(), components);
  for (Eigen::Index k = 0; k < p; ++k) {
    MatrixXf inverse(d, d);
    readFloats(in, inverse.data(), dimension * dimension);
    // With W = L * L^T, the transpose is stored because the squared length of L^T * r equals r^T *
    // W * r; getJacobian relies on that.
    MatrixXf lower = inverse.llt().matrixL();
    model.inverseCovarianceFactors.push_back(lower.transpose());
    model.inverseCovariances.push_back(std::move(inverse));
  }
  model.means.resize(p, d);
  readFloats(in, model.means.data(), components * dimension);
  // A failed read leaves the stream in error, so this one test covers the floats read above.
  if (!in) return {};
  return model;
}

template <typename T>
PosePriorErrorFunctionT<T>::PosePriorErrorFunctionT(const Skeleton& skeleton, const ParameterTransform& transform)
    : Base(skeleton, transform) {}

// Takes over the model and leaves the caller's object empty. Both maps are rebuilt from the names
// as they are now; an entry without a partner stays kInvalidIndex, and if a name occurs twice the
// last match is kept.
template <typename T>
void PosePriorErrorFunctionT<T>::setPosePrior(PosePriorModel&& model) {
  posePrior = std::move(model);
  model = PosePriorModel{};
  priorToModel.assign(posePrior.dimension, kInvalidIndex);
  modelToPrior.assign(this->parameterTransform.numAllModelParameters(), kInvalidIndex);
  const std::vector<std::string>& modelNames = this->parameterTransform.name;
  for (size_t i = 0; i < posePrior.names.size(); ++i)
    for (size_t j = 0; j < modelNames.size(); ++j)
      if (posePrior.names[i] == modelNames[j]) {
        priorToModel[i] = j;
        modelToPrior[j] = i;
      }
}

template <typename T>
typename PosePriorErrorFunctionT<T>::Best PosePriorErrorFunctionT<T>::bestComponent(const VectorX& parameters) const {
  const auto d = static_cast<Eigen::Index>(posePrior.dimension);
  VectorX x = VectorX::Zero(d);
  // A prior dimension without a model parameter enters as 0, so it still counts through its
  // distance from the mean.
  for (Eigen::Index i = 0; i < d; ++i)
    if (priorToModel[i] != kInvalidIndex) x[i] = parameters[static_cast<Eigen::Index>(priorToModel[i])];
  Best best;
  float bestScore = -3.4028235e38f;
  for (size_t k = 0; k < posePrior.componentCount; ++k) {
    VectorX r = x - posePrior.means.row(static_cast<Eigen::Index>(k)).transpose();
    const float energy = r.dot(T(0.5) * (posePrior.inverseCovariances[k] * r));
    // Log constants 1 and 3 with energies 0.5 and 4 score 0.5 and -1, so the first component wins;
    // on a tie the earlier one stays.
    const float score = posePrior.logConstants[static_cast<Eigen::Index>(k)] - energy;
    if (bestScore < score) {
      bestScore = score;
      best.residual = std::move(r);
      best.energy = energy;
      best.component = k;
    }
  }
  return best;
}

template <typename T>
double PosePriorErrorFunctionT<T>::getError(const VectorX& parameters, const SkeletonState&) {
  if (!fits(parameters)) return 0.0;
  return this->weight * kPriorFactor * bestComponent(parameters).energy;
}

template <typename T>
double PosePriorErrorFunctionT<T>::getGradient(const VectorX& parameters, const SkeletonState&, VectorRef gradient) {
  if (!fits(parameters)) return 0.0;
  const Best best = bestComponent(parameters);
  if (best.component == kInvalidIndex) return 0.0;
  const MatrixXf& w = posePrior.inverseCovariances[best.component];
  for (size_t i = 0; i < priorToModel.size(); ++i) {
    if (priorToModel[i] == kInvalidIndex) continue;
    // Reads column i where W * r calls for row i, which relies on W being symmetric.
    const float g = w.rows() == 0 ? 0.0f : w.col(static_cast<Eigen::Index>(i)).dot(best.residual);
    gradient[static_cast<Eigen::Index>(priorToModel[i])] += g * 0.001f * this->weight;
  }
  return this->weight * kPriorFactor * best.energy;
}

template <typename T>
double PosePriorErrorFunctionT<T>::getJacobian(const VectorX& parameters, const SkeletonState&, MatrixRef jacobian,
                                               VectorRef residual, int& usedRows) {
  usedRows = 0;
  if (!fits(parameters)) return 0.0;
  const Best best = bestComponent(parameters);
  if (best.component == kInvalidIndex) return 0.0;
  const auto d = static_cast<Eigen::Index>(posePrior.dimension);
  // 0.0005 is half the prior factor, since the energy already contains a half: with weight 2 and
  // energy 3, the squared residuals sum to 2 * 0.0005 * 6 = 0.006, the same as the returned 3 *
  // 0.001 * 2.
  const MatrixXf a = std::sqrt(this->weight * 0.0005f) * posePrior.inverseCovarianceFactors[best.component];
  // Columns of parameters outside the prior are not written below, so old values have to be
  // cleared here.
  jacobian.topRows(d).setZero();
  residual.head(d) = a * best.residual;
  for (size_t j = 0; j < modelToPrior.size(); ++j)
    if (modelToPrior[j] != kInvalidIndex)
      jacobian.col(static_cast<Eigen::Index>(j)).head(d) = a.col(static_cast<Eigen::Index>(modelToPrior[j]));
  usedRows = static_cast<int>(d);
  return best.energy * kPriorFactor * this->weight;
}

// Leaves out weight, prior factor and log constant; 0 also comes back when the parameters do not
// fit.
template <typename T>
double PosePriorErrorFunctionT<T>::logProbability(const VectorX& parameters) const {
  if (!fits(parameters)) return 0.0;
  return -static_cast<double>(bestComponent(parameters).energy);
}

// Gives the mean of the chosen component in model parameter order; parameters unknown to the prior
// stay 0.
template <typename T>
typename PosePriorErrorFunctionT<T>::VectorX PosePriorErrorFunctionT<T>::priorPose(const VectorX& parameters) const {
  VectorX pose = VectorX::Zero(static_cast<Eigen::Index>(this->parameterTransform.numAllModelParameters()));
  const Best best = bestComponent(parameters);
  if (best.component == kInvalidIndex) return pose;
  for (size_t j = 0; j < modelToPrior.size() && j < static_cast<size_t>(pose.size()); ++j)
    if (modelToPrior[j] != kInvalidIndex)
      pose[static_cast<Eigen::Index>(j)] =
          posePrior.means(static_cast<Eigen::Index>(best.component), static_cast<Eigen::Index>(modelToPrior[j]));
  return pose;
}

template class PosePriorErrorFunctionT<float>;

}  // namespace kinetra
