/*
 * Answers from NDEBUG as set when this source was compiled.
 */
#include "BuildFlavor.h"

bool BuildFlavor::isDebug() {
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}
