// The one record of counted work, in a build that counts it.
#include "base/work_counts.h"

#ifdef TAVORN_COUNT_WORK
WORK_COUNTS work_counts;
#endif
