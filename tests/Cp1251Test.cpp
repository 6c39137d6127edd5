/*
 * Checks the Windows-1251 conversions in cp1251 byte by byte against the C library's iconv
 * converter, then against fixed Russian text, characters the code page lacks, malformed UTF-8 and
 * upper-casing. Error messages are checked only by substring: the offending character with its
 * code point, the code page's name, and for bad UTF-8 the position in bytes. Upper-casing is
 * compared with towupper under a C.UTF-8 locale that is set for this thread only and then
 * restored.
 */
#include "base/Cp1251.h"

#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <climits>
#include <cwchar>
#include <string>

#include <gtest/gtest.h>

#include "base/Error.h"

namespace kw {
namespace {

// Builds a one-byte string from b in 0..255; the cast keeps the byte's bits whatever the
// signedness of char.
std::string Byte(int b) {
    return std::string(1, static_cast<char>(b));
}

// The C library's own Windows-1251 converter, as an independent reference.
std::string IconvToUtf8(const std::string& cp1251) {
    // Returns an empty string both when the converter is missing and when it refuses the input, so
    // the first test checks "A" first to rule out a missing converter.
    const iconv_t cd = iconv_open("UTF-8", "CP1251");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return {};
    }
    std::string in = cp1251;
    // Four output bytes per input byte is more than one character needs in UTF-8, so a single
    // iconv call never runs out of room.
    std::string out(in.size() * 4, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    size_t inLeft = in.size();
    size_t outLeft = out.size();
    // iconv moves both pointers forward and lowers both counts, so outLeft ends as the unused part
    // of the buffer.
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1)) {
        return {};
    }
    // Trims to what was written: for "A" the buffer holds 4 bytes, outLeft ends at 3 and the
    // result keeps 1.
    out.resize(out.size() - outLeft);
    return out;
}

TEST(Cp1251, EveryByteMatchesTheSystemConverterAndRoundTrips) {
    // An ASSERT here stops the test once, instead of failing 256 separate comparisons, when the
    // system lacks the converter.
    ASSERT_FALSE(IconvToUtf8("A").empty()) << "the system has no CP1251 converter";
    for (int b = 0; b < 256; ++b) {
        const std::string utf8 = cp1251::ToUtf8(Byte(b));
        if (b != 0x98) {  // no character in the code page
            EXPECT_EQ(utf8, IconvToUtf8(Byte(b))) << "byte " << b;
        }
        // Even 0x98 must be encodable and come back as the same byte, so every one of the 256
        // bytes round-trips.
        EXPECT_TRUE(cp1251::CanEncode(utf8)) << "byte " << b;
        EXPECT_EQ(cp1251::FromUtf8(utf8), Byte(b)) << "byte " << b;
    }
    // 0x98 becomes the C1 control U+0098, which UTF-8 writes as C2 98.
    EXPECT_EQ(cp1251::ToUtf8("\x98"), "\xC2\x98");
}

TEST(Cp1251, ConvertsRussianText) {
    const std::string utf8 = "Привет, Ёж №5 € «»";
    const std::string bytes = cp1251::FromUtf8(utf8);
    EXPECT_EQ(bytes, "\xCF\xF0\xE8\xE2\xE5\xF2\x2C\x20\xA8\xE6\x20\xB9\x35\x20\x88\x20\xAB\xBB");
    EXPECT_EQ(cp1251::ToUtf8(bytes), utf8);
    // The string is built with its length so the zero byte is kept; FromUtf8 must pass it through
    // rather than stop at it.
    EXPECT_EQ(cp1251::FromUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(Cp1251, RefusesWhatTheCodePageCannotHoldNamingIt) {
    struct Case {
        std::string text;
        std::string named;
    };
    const Case cases[] = {
        {"Дä", "\"ä\" (U+00E4)"},
        {"漢字", "\"漢\" (U+6F22)"},
        {"ok 😀", "\"😀\" (U+1F600)"},
        {"\xC2\x81", "(U+0081)"},  // a C1 control other than the one 0x98 stands for
    };
    // CanEncode and FromUtf8 must agree on each case, and the message names the first character
    // the code page lacks: for "Дä" that is ä, since Д is encodable.
    for (const Case& c : cases) {
        EXPECT_FALSE(cp1251::CanEncode(c.text)) << c.text;
        try {
            cp1251::FromUtf8(c.text);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("Windows-1251"), std::string::npos);
        }
    }
}

TEST(Cp1251, RefusesMalformedUtf8) {
    const std::string cases[] = {
        "\x80",              // continuation byte without a lead
        "\xD0",              // sequence cut short at the end
        "\xD0\x41",          // lead byte followed by a non-continuation
        "\xC0\xAF",          // overlong '/'
        "\xE0\x80\xAF",      // overlong, three bytes
        "\xED\xA0\x80",      // UTF-16 surrogate
        "\xF4\x90\x80\x80",  // above U+10FFFF
        "\xFF",
    };
    // A four-byte character is valid UTF-8 even though Windows-1251 cannot hold it, so IsValidUtf8
    // answers a different question from CanEncode.
    EXPECT_TRUE(cp1251::IsValidUtf8("ok \xF0\x9F\x98\x80 \xD0\x96"));
    for (const std::string& text : cases) {
        EXPECT_FALSE(cp1251::CanEncode(text));
        // The "ok" prefix puts the bad sequence at the third byte, and the message must count from
        // one, reading "байте 3".
        EXPECT_FALSE(cp1251::IsValidUtf8("ok" + text));
        try {
            cp1251::FromUtf8("ok" + text);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find("UTF-8"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("байте 3"), std::string::npos) << e.what();
        }
    }
}

// Every byte upper-cases to the Windows-1251 byte of its Unicode capital when the code page has
// that capital, and stays as it is otherwise (µ, whose capital is Greek, for one).
TEST(Cp1251, UpperCaseFollowsUnicodeWithinTheCodePage) {
    // C.UTF-8 gives mbrtowc, towupper and wcrtomb a UTF-8 multibyte encoding whatever the
    // environment's locale; uselocale changes only this thread.
    const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    if (utf8 == nullptr) {
        GTEST_SKIP() << "no C.UTF-8 locale";
    }
    const locale_t previous = uselocale(utf8);
    // Starts at 1 because byte 0 converts to the null character, for which mbrtowc returns 0
    // rather than 1.
    for (int b = 1; b < 256; ++b) {
        const std::string text = cp1251::ToUtf8(Byte(b));
        wchar_t wide = 0;
        mbstate_t state{};
        // Each ToUtf8 result is exactly one character, so mbrtowc must consume the whole string.
        ASSERT_EQ(mbrtowc(&wide, text.data(), text.size(), &state), text.size());
        std::string upper(MB_LEN_MAX, '\0');
        state = mbstate_t{};
        // wcrtomb returns the number of bytes it wrote, which shrinks the MB_LEN_MAX buffer to the
        // capital's UTF-8.
        upper.resize(wcrtomb(upper.data(), static_cast<wchar_t>(towupper(wide)), &state));
        // When the capital has no byte in the code page, as with µ, the expected result is the
        // byte itself.
        const std::string expected = cp1251::CanEncode(upper) ? cp1251::FromUtf8(upper) : Byte(b);
        // The cast through uint8_t makes a negative char compare equal to the same byte from
        // Byte(b).
        EXPECT_EQ(Byte(static_cast<uint8_t>(cp1251::ToUpper(static_cast<char>(b)))), expected)
            << "byte " << b;
    }
    uselocale(previous);
    freelocale(utf8);
    // The string overload also upper-cases Cyrillic letters outside Russian and leaves № and
    // digits as they are.
    EXPECT_EQ(cp1251::ToUpper(cp1251::FromUtf8("ёжик in №5 ґ џ")),
              cp1251::FromUtf8("ЁЖИК IN №5 Ґ Џ"));
}

}  // namespace
}  // namespace kw
