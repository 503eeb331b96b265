// Compiled into each program that loads modules, in the sanitizers' builds only.
//
// For a loaded module's thread-local block, the address sanitizer of this tool chain (GCC 12) records where
// the block lies so the leak check can read it. When the block starts 16 bytes into a page, it takes it for
// the layout of a C library older than ours and reads the allocator's own chunk header in front of it as the
// block's bounds: the leak check at exit then reads from near address zero and dies ("Tracer caught signal
// 11"). Untracked, such a block is still reached the usual way, through the thread's vector of blocks.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
