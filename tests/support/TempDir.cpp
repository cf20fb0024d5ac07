/*
 * Fails loudly with an exception when no temporary folder can be made.
 */
#include "support/TempDir.h"

#include <stdexcept>

TempDir::TempDir()
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
}
