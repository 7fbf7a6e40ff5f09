// What the desktop platform lets through to the user's programs, and how it names languages.

#include <gtest/gtest.h>

#include "engine/render/SdlPlatform.h"

using engine::SdlPlatform;

// An allowed scheme is not enough by itself: the address with a line break inside is refused
// although it starts with https, while capitals in the scheme make no difference.
TEST(SdlPlatform, OnlyWebAndMailAddressesAreOpened) {
    for (const char* ok : {"https://store.example/app?id=x", "http://127.0.0.1:8080/x", "HTTPS://A.B",
                           "mailto:a@b.c?subject=x"})
        EXPECT_TRUE(SdlPlatform::SchemeAllowed(ok)) << ok;
    for (const char* bad :
         {"file:///etc/passwd", "javascript:alert(1)", "steam://run/1", "", "https://a\nb", "/usr/bin/x"})
        EXPECT_FALSE(SdlPlatform::SchemeAllowed(bad)) << bad;
    // The refusal has to reach the call that opens addresses, not only the static check above.
    SdlPlatform p;
    EXPECT_FALSE(p.OpenURL("file:///etc/passwd"));
}

TEST(SdlPlatform, LanguagesAreNamedAsOneEnglishWord) {
    EXPECT_EQ(SdlPlatform::LanguageName("fr", "CA"), "French");
    EXPECT_EQ(SdlPlatform::LanguageName("pt", "BR"), "Portuguese");
    // The region decides between the two Chinese names, while for French a region of CA changes
    // nothing.
    EXPECT_EQ(SdlPlatform::LanguageName("zh", "CN"), "ChineseSimplified");
    EXPECT_EQ(SdlPlatform::LanguageName("zh", "TW"), "ChineseTraditional");
    EXPECT_EQ(SdlPlatform::LanguageName("sr", ""), "SerboCroatian");
    EXPECT_EQ(SdlPlatform::LanguageName("xx", ""), "Unknown");
}
