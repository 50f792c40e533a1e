#pragma once
// The heap the process has in use, in bytes (0 where the C library cannot
// tell): what a test measures a step's allocations by.

#include <QtGlobal>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

inline qint64 heapInUse()
{
#if defined(__GLIBC__)
    return qint64(mallinfo2().uordblks);
#else
    return 0;
#endif
}
