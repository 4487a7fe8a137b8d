#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/math/expressions/expression.h"
#include "rig/rig_node.h"
#include "rig/value_ref.h"

namespace runtime_rig {

// Computes a float channel from named float inputs through a math expression; the
// result is assigned, and a failure leaves the channel as it is.
class ChannelMathExpressionConstraint final : public RigNode {
 public:
  using Inputs = std::map<std::string, ValueRef<const float>>;

  ChannelMathExpressionConstraint(IndexedValueRef<float> output, Inputs inputs,
                                  math::expressions::Expression expression);
  void execute() override;
  std::string describe(const animation::Pose& source, const animation::Pose& target) const override;

 private:
  IndexedValueRef<float> output_;
  Inputs inputs_;
  math::expressions::Expression expression_;
  // Each input's variable in the expression, found once.
  std::vector<std::pair<math::expressions::Variable*, const float*>> bindings_;
};

}  // namespace runtime_rig
