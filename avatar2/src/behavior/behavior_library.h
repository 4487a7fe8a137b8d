#pragma once

namespace avatar::behavior {

// Starts the behaviour library: its string table, the built-in and animation value
// types, the built-in node types and the graph value type. Registries are filled here
// and only read afterwards; a second start finds everything registered.
void initializeBehaviorLibrary();
// Registered types and the string table live until the process ends.
void shutdownBehaviorLibrary();

}  // namespace avatar::behavior
