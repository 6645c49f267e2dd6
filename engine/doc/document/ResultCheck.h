#pragma once

#include "engine/doc/container/CompoundFile.h"
#include "engine/doc/document/WordBinary.h"
#include "engine/shared/Status.h"

#include <string>

namespace doc {

// The changed streams read back: the same pieces and text of every story, the same
// paragraphs, and every character page within the bytes the FIB says have meaning.
docx::Status checkWordBinary(const WordBinary& source, const std::u16string& sourceText, const WordBinary& result);

// The patched file read back: the same entries, every stream but the two the engine owns
// byte-identical, and those two as written.
docx::Status checkContainer(const cfb::CompoundFile& source, const cfb::Bytes& result, const WordBinary& written);

} // namespace doc
