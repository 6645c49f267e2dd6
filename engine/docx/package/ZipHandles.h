#pragma once

#include "engine/docx/package/Handle.h"

#include <zip.h>

namespace docx {

// Owning handles for libzip objects. An archive handle discards (never writes) unless
// its owner commits it with zip_close and releases it on success.
using ZipArchive = Handle<zip_t, zip_discard>;
using ZipFile = Handle<zip_file_t, zip_fclose>;
using ZipSource = Handle<zip_source_t, zip_source_free>;

} // namespace docx
