#pragma once

#include <zip.h>

#include <memory>

// Owners of libzip's handles. An archive handle that is still owned when it goes is discarded:
// nothing of an unfinished archive is written.
namespace Zip {

struct ArchiveDiscard
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using ArchiveHandle = std::unique_ptr<zip_t, ArchiveDiscard>;

struct FileClose
{
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};
using FileHandle = std::unique_ptr<zip_file_t, FileClose>;

struct SourceFree
{
    void operator()(zip_source_t *source) const { zip_source_free(source); }
};
using SourceHandle = std::unique_ptr<zip_source_t, SourceFree>;

} // namespace Zip
