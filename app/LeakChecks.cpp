// The window's libraries as the leak checker should see them: libdbus, which SDL opens for the
// screen saver and input methods, keeps a read buffer of its connection past every shutdown.
// Ours are still all reported.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
#endif
