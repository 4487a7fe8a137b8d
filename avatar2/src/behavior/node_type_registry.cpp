/*
 * Keeps one descriptor per node type name for the whole process and finds it by name, deprecated
 * name or C++ class. Registration moves the caller's descriptor into an entry owned by the name
 * map, indexes it, then builds a throwaway prototype node and reads the property defaults from it.
 * The free functions at the end all go through one shared registry, which takes no lock of its
 * own.
 */
#include "behavior/node_type_registry.h"

#include <memory>
#include <typeindex>
#include <unordered_map>

#include "behavior/data_type.h"
#include "behavior/node_ref.h"
#include "behavior/string_ids.h"
#include "core/profiling/source_log.h"

namespace avatar::behavior {
namespace {

constexpr const char* kSource = "Libraries/behavior/src/Node";

class NodeTypeRegistry {
 public:
  const NodeType* registerType(NodeType& type, const std::type_info& nodeClass);
  const NodeType* findType(std::string_view name) const;
  const NodeType* findByClass(const std::type_info& nodeClass) const {
    auto found = byClass_.find(nodeClass);
    return found != byClass_.end() ? found->second : nullptr;
  }
  const std::vector<const NodeType*>& inOrder() const { return inOrder_; }

 private:
  // Owns the descriptors; the other containers hold plain pointers into it, so an entry must not
  // be erased or replaced while they refer to it.
  std::unordered_map<StringTable::Id, std::unique_ptr<NodeType>, IdHash> byName_;
  std::unordered_map<std::type_index, NodeType*> byClass_;
  std::unordered_map<StringTable::Id, NodeType*, IdHash> byDeprecatedName_;
  std::vector<const NodeType*> inOrder_;
};

NodeTypeRegistry& registry() {
  static NodeTypeRegistry* shared = new NodeTypeRegistry();  // kept until the process ends
  return *shared;
}

// Walks the properties and the prototype's bytes in step, storing a shared copy of each typed
// value as its default. Compound properties have no value of their own, so the walk goes on into
// their members.
void takeDefaults(const NodeRef& view, std::vector<NodeTypeProperty>& properties) {
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(properties.size()); ++i) {
    NodeTypeProperty& property = properties[static_cast<std::size_t>(i)];
    const bool isArray = property.array.isArray();
    // An array may start empty, so it is given one default-initialised element to read. For an
    // array property the defaults are therefore those of element 0.
    if (isArray) view.resizePropertyArray(i, 1);
    const std::int32_t element = isArray ? 0 : NodeRef::kNoIndex;
    if (property.isCompound()) {
      if (NodeRef group = view.propertyGroup(i, element)) takeDefaults(group, property.properties);
      continue;
    }
    if (PropertyValue value = view.property(i, element))
      property.defaultValue = value.type->makeShared ? value.type->makeShared(value.data) : nullptr;
  }
}

const NodeType* NodeTypeRegistry::registerType(NodeType& type, const std::type_info& nodeClass) {
  const StringTable::Id id = getStringId(type.name);
  // Creates an empty entry for an unknown name, so a null pointer here means a first registration.
  // A repeated name skips the block and leaves the caller's descriptor unmoved.
  std::unique_ptr<NodeType>& entry = byName_[id];
  if (!entry) {
    if (byDeprecatedName_.contains(id)) {
      KYX_LOG_AS(logger::Level::Warn, kSource,
                   "Registering type name %s which is already the deprecated name of another type", type.name.c_str());
    }
    entry = std::make_unique<NodeType>();
    // Only the shared members are moved; each remaining field is copied by hand, so a field added
    // to NodeType must be added here too.
    static_cast<NodeTypeMembers&>(*entry) = std::move(static_cast<NodeTypeMembers&>(type));
    entry->evaluate = type.evaluate;
    entry->evaluateFloat = type.evaluateFloat;
    entry->evaluateFloatOutput = type.evaluateFloatOutput;
    entry->instanceSize = type.instanceSize;
    entry->instanceAlignment = type.instanceAlignment;
    entry->create = type.create;
    entry->destroy = type.destroy;
    entry->stateSize = type.stateSize;
    entry->stateAlignment = type.stateAlignment;
    entry->stateOffsetMember = type.stateOffsetMember;
    entry->constructState = type.constructState;
    entry->destroyState = type.destroyState;
    entry->afterPropertiesParsed = type.afterPropertiesParsed;
    // The first descriptor registered for a class stays the one found by class, even if the class
    // is registered again under another name.
    byClass_.try_emplace(nodeClass, entry.get());
    inOrder_.push_back(entry.get());
    for (const std::string& deprecated : entry->deprecatedNames) {
      const StringTable::Id deprecatedId = getStringId(deprecated);
      if (byName_.contains(deprecatedId) && byName_.at(deprecatedId)) {
        KYX_LOG_AS(logger::Level::Warn, kSource,
                     "Registering deprecated type name %s which is already the name of a type", deprecated.c_str());
      }
      byDeprecatedName_.try_emplace(deprecatedId, entry.get());
    }
  }
  NodeType& registered = *entry;
  // Also runs for a repeated name, using the create function already registered. A type with a
  // create function needs a destroy function as well, since the prototype is handed to it without
  // a check.
  if (registered.create != nullptr) {
    NodeInstance* prototype = registered.create();
    if (prototype != nullptr) {
      prototype->setNodeType(&registered);
      takeDefaults(NodeRef(*prototype), registered.properties);
      registered.destroy(prototype);
    }
  }
  return &registered;
}

const NodeType* NodeTypeRegistry::findType(std::string_view name) const {
  const StringTable::Id id = getStringId(name);
  // Current names are tried first, so a type's own name wins over the same text used as another
  // type's deprecated name.
  if (auto found = byName_.find(id); found != byName_.end() && found->second) return found->second.get();
  if (auto found = byDeprecatedName_.find(id); found != byDeprecatedName_.end()) {
    KYX_LOG_AS(logger::Level::Warn, kSource, "Node type found using deprecated name \"%.*s\", use name \"%s\" instead",
                 static_cast<int>(name.size()), name.data(), found->second->name.c_str());
    return found->second;
  }
  return nullptr;
}

}  // namespace

const NodeType* registerNodeType(NodeType& type, const std::type_info& nodeClass) {
  return registry().registerType(type, nodeClass);
}

const NodeType* findNodeType(std::string_view name) { return registry().findType(name); }

const NodeType* findNodeTypeByTypeInfo(const std::type_info& nodeClass) { return registry().findByClass(nodeClass); }

const std::vector<const NodeType*>& registeredNodeTypes() { return registry().inOrder(); }

}  // namespace avatar::behavior
