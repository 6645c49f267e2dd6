#pragma once

#include "engine/doc/binary/Fib.h"
#include "engine/doc/binary/LittleEndian.h"

namespace doc {

// The protection the document properties (DOP) turn on, as Word's ProtectionType
// (wdNoProtection when none).
int protectionTypeOf(const Fib& fib, const Bytes& table);

} // namespace doc
