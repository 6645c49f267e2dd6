// libFuzzer target: any bytes as a package file.

#include "FuzzOperations.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzing::exercise("fuzz.docx", std::vector<char>(data, data + size));
    return 0;
}
