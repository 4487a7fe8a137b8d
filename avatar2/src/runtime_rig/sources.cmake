list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/AimConstraintNode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BuiltinRetargeters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ChannelCurveNodes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ChannelMathExpressionConstraint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MaintainOffsetDirectMapNode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RigGraphCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RigGraphGenerator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RigGraphRetargeter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RigGraphVarBuffer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RigNodeDescription.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RigRotations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RigStringTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RigTypeNames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SplineConstraintNode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TwistConstraintNode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TwoJointIKConstraintNode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WristSpaceSwitch.cpp)
