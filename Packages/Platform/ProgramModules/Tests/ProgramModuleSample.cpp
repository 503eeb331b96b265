// A module for the loader's tests: functions exported as a program's module exports its entry.
extern "C" __attribute__((visibility("default"))) int programModuleSampleTwice(int value) {
    return 2 * value;
}

namespace {
// The module's only thread-local storage, so its address is where the calling thread's block starts.
thread_local char threadBlock[16];
} // namespace

// Where the calling thread's block of this module's thread-local storage starts.
extern "C" __attribute__((visibility("default"))) void* programModuleSampleThreadBlock() {
    return threadBlock;
}
