// Sanitizer settings for this suite.
#if defined(__SANITIZE_ADDRESS__)
// SDL, D-Bus and the GL driver keep allocations past exit, and their stacks cannot be told apart
// from ours (no frame pointers, code generated at run time), so this suite skips the leak check
// at exit. Memory errors are still caught; the engine's own leaks are checked by the other suites.
extern "C" const char* __asan_default_options() {
    return "leak_check_at_exit=0";
}
#endif
