#include "net/threadpriority.h"

#include <sys/resource.h>
#include <unistd.h>

void ApplyThreadPriority(EThreadPriority priority)
{
    // On Linux a nice value belongs to the thread, not to the whole process.
    const int niceValue = priority == EThreadPriority::Lowest ? 19 : 0;
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), niceValue);
}
