#pragma once

#include "kinetra/solver_function.h"

#include <Eigen/SparseCholesky>

#include <string>

namespace kinetra {

struct SolverOptions {
  virtual ~SolverOptions() = default;
  size_t minIterations = 0;
  size_t maxIterations = 0;
  float threshold = 0.0f;  // in units of 2^-23, of the relative change of the error
  bool diagnosticFlag = false;
};

struct GaussNewtonSolverOptions : SolverOptions {
  float regularization = 0.05f;
  bool useLineSearch = false;
};

struct SubsetGaussNewtonSolverOptions : SolverOptions {
  float regularization = 0.05f;
  bool useLineSearch = false;
};

// Iteration loop, stopping rule and history shared by the solvers.
template <typename T>
class SolverT {
 public:
  using VectorX = typename SolverFunctionT<T>::VectorX;
  using MatrixX = typename SolverFunctionT<T>::MatrixX;
  using History = typename SolverFunctionT<T>::History;

  SolverT(const SolverOptions& options, SolverFunctionT<T>* solverFunction);
  virtual ~SolverT() = default;

  virtual void setOptions(const SolverOptions& options);
  virtual void setEnabledParameters(const ParameterSet& set);

  // Solves from params and writes the result back; returns the error at the start
  // of the last iteration done.
  double solve(VectorX& params);
  size_t getMaxIterations() const { return maxIterations; }

  void setHistoryEnabled(bool enabled) { historyEnabled = enabled; }
  const History& getHistory() const { return history; }
  const std::string& getName() const { return name; }

 protected:
  virtual void prepareSolve() = 0;
  virtual void iterate() = 0;
  // parameters = saved - alpha x delta for alpha = 1, 1/2, ... until accept(error at trial, alpha).
  template <typename Accept>
  void lineSearch(const VectorX& delta, Accept&& accept);

  std::string name;
  size_t numParameters;
  SolverFunctionT<T>* solverFunction;
  VectorX parameters;
  ParameterSet activeParameters = ParameterSet::all();
  int activeParameterEnd;
  bool sparsityPatternDirty = true;
  size_t iteration = 0;
  double error = 0.0;
  double lastError = 0.0;
  bool historyEnabled = false;
  History history;
  bool diagnosticFlag = false;
  size_t minIterations = 0;
  size_t maxIterations = 0;
  float threshold = 0.0f;
};

// Regularised normal equations up to the function's activeParameterEnd: dense
// Cholesky below 200 parameters, sparse Cholesky from 200 on.
template <typename T>
class GaussNewtonSolverT : public SolverT<T> {
 public:
  using typename SolverT<T>::VectorX;
  using typename SolverT<T>::MatrixX;
  using SparseMatrix = Eigen::SparseMatrix<T>;

  GaussNewtonSolverT(const SolverOptions& options, SolverFunctionT<T>* solverFunction, bool jtjFromFunction = true,
                     bool sparseJtjFromFunction = false);

  void setOptions(const SolverOptions& options) override;

  static constexpr size_t kSparseThreshold = 200;

 protected:
  void prepareSolve() override;
  void iterate() override;

 private:
  bool solveDense(VectorX& step);
  bool solveSparse(VectorX& step);

  bool jtjFromFunction;
  bool sparseJtjFromFunction;
  bool useLineSearch = false;
  Eigen::SimplicialLLT<SparseMatrix, Eigen::Lower, Eigen::AMDOrdering<int>> sparseSolver;
  SparseMatrix sparseJtj;
  SparseMatrix sparseIdentity;
  MatrixX jacobian;
  MatrixX jtj;
  VectorX jtr;
  VectorX residual;
  float regularization = 0.05f;
  float regularizationInForce = 0.05f;
};

// Solves only for the enabled parameters, whose Jacobian columns it moves to the front.
template <typename T>
class SubsetGaussNewtonSolverT : public SolverT<T> {
 public:
  using typename SolverT<T>::VectorX;
  using typename SolverT<T>::MatrixX;

  SubsetGaussNewtonSolverT(const SolverOptions& options, SolverFunctionT<T>* solverFunction);

  void setOptions(const SolverOptions& options) override;

 protected:
  void prepareSolve() override {}
  void iterate() override;

 private:
  MatrixX jacobian;
  VectorX residual;
  MatrixX jtj;
  VectorX jtr;
  float regularization = 0.05f;
  bool useLineSearch = false;
  std::vector<int> enabledIndices;
};

extern template class SolverT<float>;
extern template class GaussNewtonSolverT<float>;
extern template class SubsetGaussNewtonSolverT<float>;
using Solver = SolverT<float>;
using GaussNewtonSolver = GaussNewtonSolverT<float>;
using SubsetGaussNewtonSolver = SubsetGaussNewtonSolverT<float>;

}  // namespace kinetra
