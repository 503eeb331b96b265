// A module for the loader's tests: one function, exported as a program's module exports its entry.
extern "C" __attribute__((visibility("default"))) int programModuleSampleTwice(int value) {
    return 2 * value;
}
