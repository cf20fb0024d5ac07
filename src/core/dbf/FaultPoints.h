#pragma once

#include <cstdint>

namespace dbf {

// Places in the engine where a test can cut the process off, to see what a crash at exactly that
// moment leaves on disk. They exist only in the engine built for those tests (glossarion_dbf with
// GLOSSARION_DBF_FAULTS defined, see glossarion_add_dbf_library); in the program every call below
// is an inline no-op.
//
//     dbf::FaultPoints::arm(dbf::FaultPoints::TableWrite, 3); // the third table write of a commit
//
// An armed point lets half of the bytes of its write through and then kills the process with
// SIGKILL, as an unexpected end would.
namespace FaultPoints {

// Each write of a committed change to the table.
inline constexpr const char *TableWrite = "table write";
// After the journal is on disk, before the table is touched.
inline constexpr const char *JournalWritten = "journal written";
// A change of several tables (TableSetReplacement::commit): every new table and the folder are on
// disk, the record is not written yet.
inline constexpr const char *ChangeCopiesWritten = "change copies written";
// The write of the change's record (half of it goes out before the cut).
inline constexpr const char *ChangeRecordWrite = "change record write";
// Before each rename (or removal) of the change, the record being on disk.
inline constexpr const char *ChangeRename = "change rename";
// Every rename is done and on disk, the record is about to be removed.
inline constexpr const char *ChangeRecordRemoval = "change record removal";

#ifdef GLOSSARION_DBF_FAULTS

// Cuts the process off at the `count`-th time (from 1) that `point` is reached.
void arm(const char *point, int count = 1);
void disarm();
// How many of `length` bytes go out at `point` before the cut: `length` unless the point is due.
std::int64_t bytesBeforeCut(const char *point, std::int64_t length);
// Kills the process when `point` is due (a point without a write).
void reached(const char *point);
// Kills the process; called after bytesBeforeCut() let fewer bytes through than were asked for.
[[noreturn]] void cut();

#else

inline std::int64_t bytesBeforeCut(const char *, std::int64_t length)
{
    return length;
}
inline void reached(const char *) { }
[[noreturn]] inline void cut()
{
    __builtin_unreachable();
}

#endif

} // namespace FaultPoints

} // namespace dbf
