/*
 * A test build keeps one armed point name and a countdown. Each call of due() at that point counts
 * down and is true only on the count-th call. bytesBeforeCut() then halves the write, and
 * reached() kills the process at once.
 */
#include "core/dbf/FaultPoints.h"

#ifdef GLOSSARION_DBF_FAULTS

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace dbf::FaultPoints {

namespace {

const char *g_point = nullptr;
int g_remaining = 0;

bool due(const char *point)
{
    // Point names are compared by content, so separately defined copies of the same text match.
    if (!g_point || std::strcmp(point, g_point) != 0)
        return false;
    return --g_remaining == 0;
}

} // namespace

void arm(const char *point, int count)
{
    g_point = point;
    g_remaining = count;
}

void disarm()
{
    g_point = nullptr;
    g_remaining = 0;
}

std::int64_t bytesBeforeCut(const char *point, std::int64_t length)
{
    return due(point) ? length / 2 : length;
}

void reached(const char *point)
{
    if (due(point))
        cut();
}

void cut()
{
    ::kill(::getpid(), SIGKILL);
    ::_exit(137); // not reached
}

} // namespace dbf::FaultPoints

#endif
