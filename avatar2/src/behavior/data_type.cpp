/*
 * Keeps the process-wide table of value types, keyed by the string id of each name, and runs the
 * functions stored in a record. Registering and finding both hand out the address of the table's
 * own record, and the conversion maps use that address as their key, so types are compared by
 * pointer and not by name.
 */
#include "behavior/data_type.h"

#include "behavior/debug_break.h"
#include "behavior/string_ids.h"
#include "logger/logger.h"
#include "core/memory/allocator.h"
#include "platform/no_destructor.h"
#include "core/profiling/source_log.h"

namespace avatar::behavior {
namespace {

using DataTypeTable = std::unordered_map<StringTable::Id, std::unique_ptr<DataType>, IdHash>;

// Never destroyed; the records are made from the default heap, as they stay to the
// process's end whichever start-up registered them.
DataTypeTable& dataTypeTable() {
  static platform::NoDestructor<DataTypeTable> table;
  return *table;
}

}  // namespace

void DataType::convertTo(const void* from, void* to, const DataType* target) const {
  // The key is the target's address; at() throws std::out_of_range when no conversion to it was
  // entered.
  conversions.at(target)(from, to);
}

std::string DataType::toString(const void* value) const {
  if (value == nullptr) {
    KYX_LOG_AS(logger::Level::Critical, "DataType", "Assertion Failed (%s)", "from != nullptr");
    KYX_FATAL_AS("DataType", "Attempted to toString a null pointer!");
  }
  return toStringFunction ? toStringFunction(value) : std::string();
}

void DataType::checkConvertibleTo(const DataType* target) const {
  // The type itself passes even when it has no conversion entry to itself.
  if (target == this || canConvertTo(target)) return;
  debugBreak("Value type '%s' does not convert to '%s'", name.c_str(), target != nullptr ? target->name.c_str() : "");
}

void DataType::addConversion(const DataType* target, Conversion conversion) {
  conversions.insert_or_assign(target, std::move(conversion));
}

const DataType* registerDataType(const DataType& description) {
  const mem::UntrackedScope untracked;
  std::unique_ptr<DataType>& entry = dataTypeTable()[getStringId(description.name)];
  // The description is copied only the first time a name is seen. Records are held by pointer, so
  // their addresses survive growth of the table.
  if (!entry) entry = std::make_unique<DataType>(description);
  return entry.get();
}

const DataType* findDataType(std::string_view name) {
  const DataTypeTable& table = dataTypeTable();
  // Looking up with find keeps an unknown name from adding an empty entry.
  auto found = table.find(getStringId(name));
  return found != table.end() ? found->second.get() : nullptr;
}

}  // namespace avatar::behavior
