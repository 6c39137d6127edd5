/*
 * Orders, filters and names the files of a folder for a gallery fill. NameBefore compares names in
 * natural order, and FolderFiles sorts its listing with it. HasPictureExtension checks a file's
 * extension against the patterns of the readable picture types. GameNameFromFile turns a file's
 * UTF-8 stem into a one-byte-per-character code-page name.
 */
#include "fill/FolderPictures.h"

#include <algorithm>
#include <system_error>

#include "base/Cp1251.h"
#include "base/Error.h"
#include "base/SystemErrorText.h"
#include "codecs/PictureFile.h"

namespace kw {
namespace {

// This counts output bytes. Each character is encoded as one code-page byte or '?', so the cap on
// name.size() is also a cap on characters.
constexpr size_t kGameNameLength = 32;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

char FoldCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Returns the longest run of digits that starts at `at`, which is empty when text[at] is not a
// digit.
std::string_view DigitRun(std::string_view text, size_t at) {
    size_t end = at;
    while (end < text.size() && IsDigit(text[end])) {
        ++end;
    }
    return text.substr(at, end - at);
}

// -1, 0 or 1 as the value of run a is less, equal or greater than that of run b.
int CompareNumbers(std::string_view a, std::string_view b) {
    // Leading zeros are dropped, so "007" equals "7" and an all-zero run becomes empty. The runs
    // are never turned into integers, so any length is compared without overflow. A longer
    // significant run is the larger one: "12" against "9" gives 1. Runs of equal length compare by
    // their bytes, which for digits is their value.
    const auto significant = [](std::string_view run) {
        const size_t first = run.find_first_not_of('0');
        return first == std::string_view::npos ? std::string_view() : run.substr(first);
    };
    const std::string_view x = significant(a);
    const std::string_view y = significant(b);
    if (x.size() != y.size()) {
        return x.size() < y.size() ? -1 : 1;
    }
    const int c = x.compare(y);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The length of the UTF-8 sequence that starts with byte c, or 0 for a byte that cannot start one.
size_t SequenceLength(unsigned char c) {
    if (c < 0x80) {
        return 1;
    }
    if ((c & 0xE0) == 0xC0) {
        return 2;
    }
    if ((c & 0xF0) == 0xE0) {
        return 3;
    }
    return (c & 0xF8) == 0xF0 ? 4 : 0;
}

}  // namespace

// For example, "img2" against "img10": the letters match, then 2 < 10, so the result is true.
// Equal numbers written with different zeros, such as "a07" and "a7", advance each side by its own
// run length.
bool NameBefore(std::string_view a, std::string_view b) {
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            const std::string_view x = DigitRun(a, i);
            const std::string_view y = DigitRun(b, j);
            if (const int c = CompareNumbers(x, y); c != 0) {
                return c < 0;
            }
            i += x.size();
            j += y.size();
            continue;
        }
        const char x = FoldCase(a[i]);
        const char y = FoldCase(b[j]);
        if (x != y) {
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        }
        ++i;
        ++j;
    }
    // One name has run out. A name that is a prefix of the other, in this folded sense, comes
    // first.
    if (i < a.size() || j < b.size()) {
        return j < b.size();
    }
    // Names that are equal ignoring case and leading zeros still get a fixed byte order, so
    // sorting does not depend on their input order.
    return a < b;
}

bool HasPictureExtension(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    if (extension.empty()) {
        return false;
    }
    // Only ASCII letters are lowered: "photo.JPG" gives "*.jpg", which is then matched against
    // each space-separated pattern of every readable type.
    std::transform(extension.begin(), extension.end(), extension.begin(), FoldCase);
    const std::string pattern = "*" + extension;
    for (const PictureFileType& type : ReadablePictureTypes()) {
        std::string_view patterns = type.Patterns;
        while (!patterns.empty()) {
            // When there is no space left, find gives npos and the min takes the whole remainder
            // as the last pattern.
            const size_t space = std::min(patterns.find(' '), patterns.size());
            if (patterns.substr(0, space) == pattern) {
                return true;
            }
            // The min stops the cut at the end of the text after the last pattern, which has no
            // trailing space.
            patterns.remove_prefix(std::min(space + 1, patterns.size()));
        }
    }
    return false;
}

// An error when opening the folder or moving to the next entry ends the loop and throws. An entry
// whose kind cannot be read only fails is_regular_file, because kindError is never checked, and it
// is left out.
std::vector<std::filesystem::path> FolderFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code kindError;
        if (!name.starts_with('.') && it->is_regular_file(kindError)) {
            files.push_back(it->path());
        }
    }
    if (error) {
        throw Error("Папка " + folder.string() + " не читается: " + SystemErrorText(error.value()));
    }
    std::sort(files.begin(), files.end(), [](const auto& x, const auto& y) {
        return NameBefore(x.filename().string(), y.filename().string());
    });
    return files;
}

// Each UTF-8 sequence of the stem becomes one code-page byte, or '?' when it is invalid, a control
// character or not encodable. A stem such as "Игра1" gives five bytes.
std::string GameNameFromFile(const std::filesystem::path& file) {
    const std::string stem = file.stem().string();
    std::string name;
    for (size_t i = 0; i < stem.size() && name.size() < kGameNameLength;) {
        const size_t length =
            std::min(SequenceLength(static_cast<unsigned char>(stem[i])), stem.size() - i);
        // A byte that cannot start a sequence (length 0) still makes a one-byte view. It becomes
        // '?' and i always advances.
        const std::string_view character(stem.data() + i, std::max<size_t>(length, 1));
        const bool printable = static_cast<unsigned char>(character[0]) >= 0x20;
        if (length > 0 && printable && cp1251::IsValidUtf8(character) &&
            cp1251::CanEncode(character)) {
            name += cp1251::FromUtf8(character);
        } else {
            name += '?';
        }
        i += character.size();
    }
    return name;
}

}  // namespace kw
