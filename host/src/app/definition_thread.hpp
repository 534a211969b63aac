#pragma once
// Builds the application definition on a thread of its own with an 8 MiB
// stack, and waits for it. Failures end the process with the fatal exit code.
#include "app/definition.hpp"

namespace pelbrook {

AppDefinition build_definition_on_own_thread(const EmbeddedTable& frontend);

}  // namespace pelbrook
