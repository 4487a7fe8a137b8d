#pragma once

#include "kinetra/error_function.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace kinetra {

// The objective a solver minimises over a vector of model parameters.
template <typename T>
class SolverFunctionT {
 public:
  using VectorX = Eigen::Matrix<T, Eigen::Dynamic, 1>;
  using MatrixX = Eigen::Matrix<T, Eigen::Dynamic, Eigen::Dynamic>;
  using SparseMatrix = Eigen::SparseMatrix<T>;
  using History = std::unordered_map<std::string, MatrixX>;

  virtual ~SolverFunctionT() = default;
  virtual double getError(const VectorX& parameters) = 0;
  virtual double getGradient(const VectorX& parameters, VectorX& gradient) = 0;
  virtual double getJacobian(const VectorX& parameters, MatrixX& jacobian, VectorX& residual, size_t& actualRows) = 0;
  virtual void getHessian(const VectorX& parameters, MatrixX& hessian) = 0;
  virtual double getJtJR(const VectorX& parameters, MatrixX& jtj, VectorX& jtr) = 0;
  virtual double getSparseJtJR(const VectorX& parameters, SparseMatrix& jtj, VectorX& jtr) = 0;
  virtual double getSolverDerivatives(const VectorX& parameters, MatrixX& hessian, VectorX& gradient) = 0;
  virtual void updateParameters(VectorX& parameters, const VectorX& delta) = 0;
  virtual void setEnabledParameters(const ParameterSet& set) = 0;
  virtual void storeHistory(History& history, size_t iteration, size_t maxIterations) = 0;

  virtual size_t getNumParameters() const = 0;
  virtual size_t getActiveParameterEnd() const = 0;
};

// Weighted sum of error terms over one character's skeleton and parameter transform.
template <typename T>
class SkeletonSolverFunctionT : public SolverFunctionT<T> {
 public:
  using typename SolverFunctionT<T>::VectorX;
  using typename SolverFunctionT<T>::MatrixX;
  using typename SolverFunctionT<T>::SparseMatrix;
  using typename SolverFunctionT<T>::History;

  SkeletonSolverFunctionT(const Skeleton& skeleton, const ParameterTransform& parameterTransform);

  double getError(const VectorX& parameters) override;
  double getGradient(const VectorX& parameters, VectorX& gradient) override;
  double getJacobian(const VectorX& parameters, MatrixX& jacobian, VectorX& residual, size_t& actualRows) override;
  void getHessian(const VectorX& parameters, MatrixX& hessian) override;
  double getJtJR(const VectorX& parameters, MatrixX& jtj, VectorX& jtr) override;
  // The sparse normal equations are not formed here: returns 0, outputs unchanged.
  double getSparseJtJR(const VectorX& parameters, SparseMatrix& jtj, VectorX& jtr) override;
  double getSolverDerivatives(const VectorX& parameters, MatrixX& hessian, VectorX& gradient) override;
  void updateParameters(VectorX& parameters, const VectorX& delta) override;
  void setEnabledParameters(const ParameterSet& set) override;
  void storeHistory(History&, size_t, size_t) override {}

  size_t getNumParameters() const override { return numParameters; }
  size_t getActiveParameterEnd() const override { return activeParameterEnd; }

  // Not owned: the term must outlive this function.
  void addErrorFunction(SkeletonErrorFunctionT<T>* errorFunction) { errorFunctions.push_back(errorFunction); }
  const SkeletonState& skeletonState() const { return state; }

 private:
  void evaluate(const VectorX& parameters);
  // Rows of each term (0 for inactive ones) and the padded total.
  size_t rowCounts(std::vector<size_t>& rows) const;
  // Grows the stacked Jacobian and residual to at least rows, never shrinking them.
  static void growStack(Eigen::Index rows, Eigen::Index columns, MatrixX& jacobian, VectorX& residual);
  // Lets every active term fill its row block; afterTerm(offset, rows, usedRows) follows each.
  template <typename AfterTerm>
  double stackJacobians(const VectorX& parameters, const std::vector<size_t>& rows, MatrixX& jacobian,
                        VectorX& residual, AfterTerm&& afterTerm);
  static bool active(const SkeletonErrorFunctionT<T>* term) { return term->weight > 0.0f; }

  size_t numParameters;
  size_t activeParameterEnd;
  const Skeleton* skeleton;
  const ParameterTransform* parameterTransform;
  SkeletonState state;
  std::vector<int32_t> activeJointParameters;
  MatrixX jacobianScratch;
  VectorX residualScratch;
  std::vector<SkeletonErrorFunctionT<T>*> errorFunctions;
};

extern template class SkeletonSolverFunctionT<float>;
using SolverFunction = SolverFunctionT<float>;
using SkeletonSolverFunction = SkeletonSolverFunctionT<float>;

}  // namespace kinetra
