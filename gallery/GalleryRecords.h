#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "card/CardAttributes.h"

namespace kw {

// The gallery file keeps its records as raw bytes, and so do we: every byte, reserved and
// meaningless ones included, survives a load and a save. Texts are Windows-1251 bytes in
// length-prefixed fields; integers are little-endian.

// Reads and writes one length-prefixed text field of `capacity` characters. A length byte
// above the capacity (a damaged file) reads as the whole field but is kept as it is; writing
// sets the length and the characters and leaves the bytes beyond them alone.
std::string ReadShortText(const uint8_t* field, size_t capacity);
void WriteShortText(uint8_t* field, size_t capacity, std::string_view text);

// One place of the gallery as the file stores it.
class GalleryCardData {
public:
    static constexpr size_t kSize = 2155;
    static constexpr size_t kTextCapacity = 32;

    bool Used() const { return bytes_[0] != 0; }
    void SetUsed(bool value) { bytes_[0] = value ? 1 : 0; }
    bool Locked() const { return bytes_[1] != 0; }
    void SetLocked(bool value) { bytes_[1] = value ? 1 : 0; }

    std::string GameName() const { return ReadShortText(&bytes_[2], kTextCapacity); }
    void SetGameName(std::string_view v) { WriteShortText(&bytes_[2], kTextCapacity, v); }
    std::string GameName2() const { return ReadShortText(&bytes_[35], kTextCapacity); }
    void SetGameName2(std::string_view v) { WriteShortText(&bytes_[35], kTextCapacity, v); }
    std::string GameNumber() const { return ReadShortText(&bytes_[68], kTextCapacity); }
    void SetGameNumber(std::string_view v) { WriteShortText(&bytes_[68], kTextCapacity, v); }

    bool CaptionLight() const { return bytes_[101] != 0; }
    void SetCaptionLight(bool value) { bytes_[101] = value ? 1 : 0; }
    bool FrameLight() const { return bytes_[102] != 0; }
    void SetFrameLight(bool value) { bytes_[102] = value ? 1 : 0; }
    bool SetLight() const { return bytes_[103] != 0; }
    void SetSetLight(bool value) { bytes_[103] = value ? 1 : 0; }
    bool CardNumberLight() const { return bytes_[104] != 0; }
    void SetCardNumberLight(bool value) { bytes_[104] = value ? 1 : 0; }
    bool CenterGameName() const { return bytes_[105] != 0; }
    void SetCenterGameName(bool value) { bytes_[105] = value ? 1 : 0; }
    // The stored type byte; a damaged file may hold a value outside 0..2.
    uint8_t CardTypeByte() const { return bytes_[106]; }
    void SetCardType(CardKind value) { bytes_[106] = static_cast<uint8_t>(value); }

    std::array<uint8_t, kSize>& Bytes() { return bytes_; }
    const std::array<uint8_t, kSize>& Bytes() const { return bytes_; }
    bool operator==(const GalleryCardData&) const = default;

private:
    std::array<uint8_t, kSize> bytes_{};
};

// What the export does with a file that already exists.
enum class FileReplaceMode : uint8_t { Ask = 0, Replace = 1, Skip = 2 };

// The gallery's parameters as the file stores them.
class GalleryParams {
public:
    static constexpr size_t kSize = 4385;
    static constexpr size_t kSetNameCapacity = 32;
    static constexpr size_t kCommentCapacity = 250;

    std::string SetName() const { return ReadShortText(&bytes_[0], kSetNameCapacity); }
    void SetSetName(std::string_view v) { WriteShortText(&bytes_[0], kSetNameCapacity, v); }
    std::string Comment() const { return ReadShortText(&bytes_[33], kCommentCapacity); }
    void SetComment(std::string_view v) { WriteShortText(&bytes_[33], kCommentCapacity, v); }

    int32_t JpegQuality() const { return static_cast<int32_t>(Get32(284)); }
    void SetJpegQuality(int32_t v) { Put32(284, static_cast<uint32_t>(v)); }
    uint8_t ReplaceMode() const { return bytes_[288]; }
    void SetReplaceMode(FileReplaceMode v) { bytes_[288] = static_cast<uint8_t>(v); }
    uint16_t TemplateIndex() const { return Get16(289); }
    void SetTemplateIndex(uint16_t v) { Put16(289, v); }
    // 1000 x (size limit on) + the limit in kilobytes.
    uint16_t JpegLimit() const { return Get16(291); }
    void SetJpegLimit(uint16_t v) { Put16(291, v); }
    uint16_t CRCSfv() const { return Get16(293); }
    void SetCRCSfv(uint16_t v) { Put16(293, v); }
    uint16_t CRCTxt() const { return Get16(295); }
    void SetCRCTxt(uint16_t v) { Put16(295, v); }
    int32_t GeneratorSeed() const { return static_cast<int32_t>(Get32(297)); }
    void SetGeneratorSeed(int32_t v) { Put32(297, static_cast<uint32_t>(v)); }
    uint8_t GeneratorLock() const { return bytes_[301]; }
    void SetGeneratorLock(uint8_t v) { bytes_[301] = v; }

    // The size limit of the export in kilobytes, 0 when none applies.
    int LimitKb() const { return JpegLimit() > 1000 ? JpegLimit() % 1000 : 0; }

    std::array<uint8_t, kSize>& Bytes() { return bytes_; }
    const std::array<uint8_t, kSize>& Bytes() const { return bytes_; }
    bool operator==(const GalleryParams&) const = default;

private:
    uint16_t Get16(size_t at) const {
        return static_cast<uint16_t>(bytes_[at] | (bytes_[at + 1] << 8));
    }
    uint32_t Get32(size_t at) const {
        return static_cast<uint32_t>(bytes_[at]) | (static_cast<uint32_t>(bytes_[at + 1]) << 8) |
               (static_cast<uint32_t>(bytes_[at + 2]) << 16) |
               (static_cast<uint32_t>(bytes_[at + 3]) << 24);
    }
    void Put16(size_t at, uint16_t v) {
        bytes_[at] = static_cast<uint8_t>(v);
        bytes_[at + 1] = static_cast<uint8_t>(v >> 8);
    }
    void Put32(size_t at, uint32_t v) {
        for (size_t i = 0; i < 4; ++i) {
            bytes_[at + i] = static_cast<uint8_t>(v >> (8 * i));
        }
    }

    std::array<uint8_t, kSize> bytes_{};
};

// The gallery's free-text description: a zero-terminated text in a fixed area.
class GalleryDescription {
public:
    static constexpr size_t kSize = 16389;
    static constexpr size_t kMaxLength = 16384;

    // The text up to its terminating zero (or the whole area when a damaged file has none).
    std::string Text() const;
    // Stores at most the first kMaxLength characters and a terminating zero; the bytes after
    // it stay as they were.
    void SetText(std::string_view text);

    std::array<uint8_t, kSize>& Bytes() { return bytes_; }
    const std::array<uint8_t, kSize>& Bytes() const { return bytes_; }
    bool operator==(const GalleryDescription&) const = default;

private:
    std::array<uint8_t, kSize> bytes_{};
};

}  // namespace kw
