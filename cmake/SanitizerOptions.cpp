// The sanitizers' settings of the sanitizer build (TRELVANI_SANITIZE), compiled into every program:
// they also hold where a test starts a program or lists its tests, whatever the environment says.
// Settings given in ASAN_OPTIONS, LSAN_OPTIONS or UBSAN_OPTIONS still win.

extern "C" {

// Tests preload a library into some child programs (to cut them short at a chosen write): that
// library then comes before the runtime of AddressSanitizer, which is harmless.
const char* __asan_default_options()
{
    return "verify_asan_link_order=0:detect_stack_use_after_return=1:strict_string_checks=1";
}

// Leaks of the libraries we use (not ours) are listed in the suppressions file.
const char* __lsan_default_options()
{
    return "suppressions=" TRELVANI_SANITIZER_SUPPRESSIONS ":print_suppressions=0";
}

const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
}
