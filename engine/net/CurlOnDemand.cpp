// libcurl, loaded the first time a request is made. Linked at start it brings some thirty
// libraries (TLS, Kerberos, LDAP, ...) whose loading and relocation was most of the start of
// every run, tools and headless runs included, though few runs ever reach the network.
//
// These are the entry points the client uses, each forwarding to the library's own. Without
// the library, requests fail as curl reports a failed start; nothing else changes.

#define CURL_DISABLE_TYPECHECK 1
#include <curl/curl.h>

#include <cstdarg>
#include <cstdio>

#include "engine/core/SharedLibrary.h"

namespace {

template <class F>
F Entry(const char* name) {
    static const engine::SharedLibrary lib({"libcurl.so.4", "libcurl-gnutls.so.4", "libcurl.so"});
    static const bool told =
        lib.loaded() ||
        std::fprintf(stderr, "warning: libcurl could not be loaded (%s): no network\n", dlerror());
    (void)told;
    return lib.Entry<F>(name);
}

// The library's own `name`, looked up once.
#define CURL_ENTRY(name) static const auto real = Entry<decltype(&name)>(#name)

}  // namespace

extern "C" {

CURLcode curl_global_init(long flags) {
    CURL_ENTRY(curl_global_init);
    return real ? real(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init(void) {
    CURL_ENTRY(curl_easy_init);
    return real ? real() : nullptr;
}

void curl_easy_cleanup(CURL* curl) {
    CURL_ENTRY(curl_easy_cleanup);
    if (real) real(curl);
}

// Each option takes one argument whose kind its number tells (long, pointer, function,
// curl_off_t); it is passed on as that kind.
CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
    CURL_ENTRY(curl_easy_setopt);
    if (!real) return CURLE_FAILED_INIT;
    va_list ap;
    va_start(ap, option);
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        result = real(curl, option, va_arg(ap, long));
    } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
        result = real(curl, option, va_arg(ap, void*));
    } else if (option < CURLOPTTYPE_OFF_T) {
        result = real(curl, option, va_arg(ap, void (*)()));
    } else if (option < CURLOPTTYPE_BLOB) {
        result = real(curl, option, va_arg(ap, curl_off_t));
    } else {
        result = real(curl, option, va_arg(ap, void*));
    }
    va_end(ap);
    return result;
}

// Every query takes a pointer to where the answer goes.
CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
    CURL_ENTRY(curl_easy_getinfo);
    if (!real) return CURLE_FAILED_INIT;
    va_list ap;
    va_start(ap, info);
    CURLcode result = real(curl, info, va_arg(ap, void*));
    va_end(ap);
    return result;
}

const char* curl_easy_strerror(CURLcode code) {
    CURL_ENTRY(curl_easy_strerror);
    return real ? real(code) : "libcurl could not be loaded";
}

CURLM* curl_multi_init(void) {
    CURL_ENTRY(curl_multi_init);
    return real ? real() : nullptr;
}

CURLMcode curl_multi_cleanup(CURLM* multi) {
    CURL_ENTRY(curl_multi_cleanup);
    return real ? real(multi) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* curl) {
    CURL_ENTRY(curl_multi_add_handle);
    return real ? real(multi, curl) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* curl) {
    CURL_ENTRY(curl_multi_remove_handle);
    return real ? real(multi, curl) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_perform(CURLM* multi, int* running) {
    CURL_ENTRY(curl_multi_perform);
    if (running) *running = 0;
    return real ? real(multi, running) : CURLM_BAD_HANDLE;
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* left) {
    CURL_ENTRY(curl_multi_info_read);
    if (left) *left = 0;
    return real ? real(multi, left) : nullptr;
}

CURLMcode curl_multi_poll(CURLM* multi, struct curl_waitfd extra[], unsigned int count, int timeoutMs,
                          int* ret) {
    CURL_ENTRY(curl_multi_poll);
    return real ? real(multi, extra, count, timeoutMs, ret) : CURLM_BAD_HANDLE;
}

struct curl_slist* curl_slist_append(struct curl_slist* list, const char* text) {
    CURL_ENTRY(curl_slist_append);
    return real ? real(list, text) : list;
}

void curl_slist_free_all(struct curl_slist* list) {
    CURL_ENTRY(curl_slist_free_all);
    if (real) real(list);
}

}  // extern "C"
