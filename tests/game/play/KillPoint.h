#pragma once
// Kills the process at the n-th write the store makes, half-way through that write, as a
// power cut or a kill -9 would catch it. A shim over the default SQLite file system: every
// call passes through, and writes are counted once armed. Install it in a child process
// before the store is opened; only that process dies.

#include <signal.h>
#include <sqlite3.h>

#include <cstring>

namespace kill_point {

inline sqlite3_vfs* g_real = nullptr;
inline int g_killAt = 0;  // 0: never
inline int g_writes = 0;
inline sqlite3_io_methods g_methods{};

struct File {
    sqlite3_file base;
    sqlite3_file* real;  // lives right after this struct
};

inline sqlite3_file* Real(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->real;
}

inline int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    if (g_killAt > 0 && ++g_writes >= g_killAt) {
        // A torn write: half of it reaches the file.
        Real(f)->pMethods->xWrite(Real(f), data, amount / 2, offset);
        raise(SIGKILL);
    }
    return Real(f)->pMethods->xWrite(Real(f), data, amount, offset);
}

inline int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* f = reinterpret_cast<File*>(file);
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    const int rc = g_real->xOpen(g_real, name, f->real, flags, outFlags);
    if (rc != SQLITE_OK || !f->real->pMethods) {
        f->base.pMethods = nullptr;
        return rc;
    }
    const sqlite3_io_methods* r = f->real->pMethods;
    g_methods = *r;
    g_methods.xClose = [](sqlite3_file* s) { return Real(s)->pMethods->xClose(Real(s)); };
    g_methods.xRead = [](sqlite3_file* s, void* d, int n, sqlite3_int64 o) {
        return Real(s)->pMethods->xRead(Real(s), d, n, o);
    };
    g_methods.xWrite = Write;
    g_methods.xTruncate = [](sqlite3_file* s, sqlite3_int64 n) {
        return Real(s)->pMethods->xTruncate(Real(s), n);
    };
    g_methods.xSync = [](sqlite3_file* s, int fl) { return Real(s)->pMethods->xSync(Real(s), fl); };
    g_methods.xFileSize = [](sqlite3_file* s, sqlite3_int64* n) {
        return Real(s)->pMethods->xFileSize(Real(s), n);
    };
    g_methods.xLock = [](sqlite3_file* s, int l) { return Real(s)->pMethods->xLock(Real(s), l); };
    g_methods.xUnlock = [](sqlite3_file* s, int l) { return Real(s)->pMethods->xUnlock(Real(s), l); };
    g_methods.xCheckReservedLock = [](sqlite3_file* s, int* o) {
        return Real(s)->pMethods->xCheckReservedLock(Real(s), o);
    };
    g_methods.xFileControl = [](sqlite3_file* s, int op, void* a) {
        return Real(s)->pMethods->xFileControl(Real(s), op, a);
    };
    g_methods.xSectorSize = [](sqlite3_file* s) { return Real(s)->pMethods->xSectorSize(Real(s)); };
    g_methods.xDeviceCharacteristics = [](sqlite3_file* s) {
        return Real(s)->pMethods->xDeviceCharacteristics(Real(s));
    };
    if (r->iVersion >= 2) {
        g_methods.xShmMap = [](sqlite3_file* s, int pg, int sz, int ext, void volatile** p) {
            return Real(s)->pMethods->xShmMap(Real(s), pg, sz, ext, p);
        };
        g_methods.xShmLock = [](sqlite3_file* s, int off, int n, int fl) {
            return Real(s)->pMethods->xShmLock(Real(s), off, n, fl);
        };
        g_methods.xShmBarrier = [](sqlite3_file* s) { Real(s)->pMethods->xShmBarrier(Real(s)); };
        g_methods.xShmUnmap = [](sqlite3_file* s, int del) {
            return Real(s)->pMethods->xShmUnmap(Real(s), del);
        };
    }
    if (r->iVersion >= 3) {
        g_methods.xFetch = [](sqlite3_file* s, sqlite3_int64 o, int n, void** p) {
            return Real(s)->pMethods->xFetch(Real(s), o, n, p);
        };
        g_methods.xUnfetch = [](sqlite3_file* s, sqlite3_int64 o, void* p) {
            return Real(s)->pMethods->xUnfetch(Real(s), o, p);
        };
    }
    f->base.pMethods = &g_methods;
    (void)vfs;
    return SQLITE_OK;
}

// Makes the shim the default file system; writes are not counted until Arm.
inline void Install() {
    static sqlite3_vfs vfs;
    g_real = sqlite3_vfs_find(nullptr);
    vfs = *g_real;
    vfs.zName = "killpoint";
    vfs.szOsFile = int(sizeof(File)) + g_real->szOsFile;
    vfs.pAppData = nullptr;
    vfs.xOpen = Open;
    sqlite3_vfs_register(&vfs, 1);
}

// The n-th write from now kills the process (n >= 1).
inline void Arm(int n) {
    g_writes = 0;
    g_killAt = n;
}

}  // namespace kill_point
