// The address sanitizer's defaults for every executable of the sanitized build; the sanitizer reads them
// only from the executable itself, so each one links this object.
//
// GCC 12's sanitizer, tracking the thread-local blocks of libraries loaded at run time (the AutoFill
// extension and the libraries it brings), guesses a block's bounds from a header that older C libraries
// wrote before it. With today's C library about one block in 256 happens to sit where that header would,
// and the leak checker at exit then reads an address near zero and crashes. Those blocks are ordinary
// heap blocks, reachable from the thread's own list of them, so the leak checker still finds what they
// point to without the tracking.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
