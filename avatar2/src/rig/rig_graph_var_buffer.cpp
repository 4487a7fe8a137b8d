/*
 * Stores the temporaries through which rig graph commands pass values. Names are queued by type,
 * and allocate turns the queue into typed arrays and an index from name to slot. Lookups call
 * allocate themselves, so register all names before taking the first pointer: a later registration
 * makes the next lookup rebuild the arrays from the newly queued names alone, which invalidates
 * earlier pointers and forgets earlier names.
 */
#include "rig/rig_graph_var_buffer.h"

#include <algorithm>
#include <string>

#include "core/profiling/source_log.h"
#include "rig/rig_string_table.h"
#include "rig/rig_type_names.h"

namespace runtime_rig {
namespace {

#define VAR_BUFFER_ERROR(...) KYX_LOG_AS(logger::Level::Error, "RigGraphVarBuffer", __VA_ARGS__)

std::string nameText(StringTable::Id id) { return std::string(getStringText(id)); }

}  // namespace

// A name registered twice under one type takes one slot; under two types it is queued in both
// lists, and allocate reports the clash.
void RigGraphVarBuffer::registerName(std::type_index type, StringTable::Id name) {
  auto list = std::find_if(pending_.begin(), pending_.end(), [&](const auto& entry) { return entry.first == type; });
  if (list == pending_.end()) list = pending_.insert(pending_.end(), {type, {}});
  if (std::find(list->second.begin(), list->second.end(), name) == list->second.end()) list->second.push_back(name);
}

std::int32_t RigGraphVarBuffer::layOut(std::type_index type, std::size_t count) {
  if (type == typeid(glm::vec4)) {
    vec4s_.resize(count, glm::vec4(0.0f));
  } else if (type == typeid(glm::quat)) {
    // glm::quat takes w first, so this is the identity rotation.
    quats_.resize(count, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  } else if (type == typeid(math::Transform)) {
    transforms_.resize(count, math::Transform::identity());
  } else if (type == typeid(float)) {
    floats_.resize(count, 0.0f);
  } else {
    return -1;
  }
  return static_cast<std::int32_t>(count);
}

void RigGraphVarBuffer::allocate() {
  // Keeps pointers already handed out valid: with nothing newly registered, a lookup moves
  // nothing.
  if (pending_.empty()) return;
  index_.clear();
  transforms_.clear();
  vec4s_.clear();
  quats_.clear();
  floats_.clear();
  for (const auto& [type, names] : pending_) {
    if (layOut(type, names.size()) < 0) {
      VAR_BUFFER_ERROR("RigGraphRetargeter:: Unsupported temporary type - %s registered", typeNameOf(type).c_str());
      continue;
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
      // The slot is the name's position in its own type's list. The first entry wins: if the float
      // list precedes the vec4 list, a name in both stays a float, and looking it up as a vec4
      // gives -1.
      if (!index_.try_emplace(names[i], IndexEntry{type, static_cast<std::int32_t>(i)}).second) {
        VAR_BUFFER_ERROR("Variable %s has been registered as another type, this will likely lead to a seg fault",
                         nameText(names[i]).c_str());
      }
    }
  }
  pending_.clear();
}

std::int32_t RigGraphVarBuffer::findIndexOf(std::type_index type, StringTable::Id name) {
  allocate();
  const auto found = index_.find(name);
  if (found == index_.end()) {
    VAR_BUFFER_ERROR("RigGraphRetargeter:: requested temporary: %s not registered type: %s", nameText(name).c_str(),
                     typeNameOf(type).c_str());
    return -1;
  }
  if (found->second.type == type) return found->second.index;
  VAR_BUFFER_ERROR("RigGraphRetargeter:: requested temporary: %s does not match type of %s", nameText(name).c_str(),
                   typeNameOf(type).c_str());
  return -1;
}

namespace {

// Turns the -1 of a failed lookup into null. The vector comes by reference because the lookup that
// supplies the index may itself resize it before this body runs.
template <typename T>
T* elementAt(std::vector<T>& values, std::int32_t index) {
  return index < 0 ? nullptr : &values[static_cast<std::size_t>(index)];
}

}  // namespace

float* RigGraphVarBuffer::getFloat(StringTable::Id name) { return elementAt(floats_, findIndex<float>(name)); }
glm::vec4* RigGraphVarBuffer::getVec4(StringTable::Id name) { return elementAt(vec4s_, findIndex<glm::vec4>(name)); }
glm::quat* RigGraphVarBuffer::getQuat(StringTable::Id name) { return elementAt(quats_, findIndex<glm::quat>(name)); }
math::Transform* RigGraphVarBuffer::getTransform(StringTable::Id name) {
  return elementAt(transforms_, findIndex<math::Transform>(name));
}

}  // namespace runtime_rig
