/*
 * Implements the "info" subcommand, which loads a gallery and prints either JSON or a Russian text
 * listing. GalleryJson builds one ordered JSON object from the parameters, the description, the
 * card counts and every used place. The text output reads its strings back from that object, so
 * both views share the Windows-1251 to UTF-8 conversion, and it escapes each string through
 * PrintableLine. Numeric settings, and the card type for the text view, are read from the gallery
 * directly.
 */
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/Cp1251.h"
#include "cli/CliText.h"
#include "cli/GalleryCommand.h"
#include "cli/GalleryCommandSupport.h"

namespace kw::cli {
namespace {

using nlohmann::ordered_json;

// Maps the stored type byte to its JSON name; a byte above 2 gives "unknown" rather than failing.
const char* TypeName(uint8_t type) {
    switch (type) {
        case 0:
            return "common";
        case 1:
            return "rare";
        case 2:
            return "unique";
        default:
            return "unknown";
    }
}

// 0 maps to ask, 1 to replace, and every other byte to skip, the same split PrintText uses for its
// Russian labels.
const char* ReplaceName(uint8_t mode) {
    switch (mode) {
        case 0:
            return "ask";
        case 1:
            return "replace";
        default:
            return "skip";
    }
}

// Counts unused places over all Gallery::kPlaces, independently of CountCards.
int FreeCount(const Gallery& gallery) {
    int free = 0;
    for (int i = 0; i < Gallery::kPlaces; ++i) {
        free += gallery.Place(i).Used() ? 0 : 1;
    }
    return free;
}

ordered_json CardJson(const GalleryPlace& card, int index) {
    const GalleryCardData& d = card.Data();
    const Bitmap24& picture = card.Picture();
    return {
        {"place", index + 1},
        {"type", TypeName(d.CardTypeByte())},
        {"locked", d.Locked()},
        {"gameName", cp1251::ToUtf8(d.GameName())},
        {"gameName2", cp1251::ToUtf8(d.GameName2())},
        {"gameNumber", cp1251::ToUtf8(d.GameNumber())},
        {"centerGameName", d.CenterGameName()},
        {"lights",
         {{"caption", d.CaptionLight()},
          {"frame", d.FrameLight()},
          {"setName", d.SetLight()},
          {"cardNumber", d.CardNumberLight()}}},
        {"picture",
         {{"width", picture.Width()},
          {"height", picture.Height()},
          {"bitsPerPixel", picture.Format().bitsPerPixel}}},
    };
}

ordered_json GalleryJson(const Gallery& gallery) {
    const GalleryParams& p = gallery.Params();
    const CardCounts counts = gallery.CountCards();
    ordered_json cards = ordered_json::array();
    // Only used places are listed, in place order. Empty places are left out, and the gaps show
    // only through the place numbers.
    for (int i = 0; i < Gallery::kPlaces; ++i) {
        if (gallery.Place(i).Used()) {
            cards.push_back(CardJson(gallery.Place(i), i));
        }
    }
    return {
        {"setName", cp1251::ToUtf8(p.SetName())},
        {"template", p.TemplateIndex()},
        {"comment", cp1251::ToUtf8(p.Comment())},
        {"jpegQuality", p.JpegQuality()},
        {"jpegLimit", p.JpegLimit()},
        {"sizeLimitKb", p.LimitKb()},
        {"replaceMode", ReplaceName(p.ReplaceMode())},
        {"crcSfv", p.CRCSfv() == 1},
        {"crcTxt", p.CRCTxt() == 1},
        {"generatorSeed", p.GeneratorSeed()},
        {"generatorLock", p.GeneratorLock() == 1},
        {"description", cp1251::ToUtf8(gallery.Description())},
        {"counts",
         {{"common", counts.Common},
          {"rare", counts.Rare},
          {"unique", counts.Unique},
          {"total", counts.Total},
          {"free", FreeCount(gallery)}}},
        {"cards", cards},
    };
}

const char* TypeText(uint8_t type) {
    switch (type) {
        case 0:
            return "обычная";
        case 1:
            return "редкая";
        case 2:
            return "уникальная";
        default:
            return "неизвестный тип";
    }
}

// A text field of the file, shown escaped: a hostile gallery must not reach the terminal raw.
std::string Shown(const ordered_json& field) {
    // get<std::string> throws if the field is not a string; every caller passes a field that
    // GalleryJson filled with a string.
    return PrintableLine(field.get<std::string>());
}

// The description's lines (CR LF apart, as the dialog stores them), each indented so that none
// passes for a line of the listing.
void PrintDescription(const std::string& text) {
    std::printf("Описание:\n");
    size_t from = 0;
    while (true) {
        const size_t end = text.find("\r\n", from);
        // When end is npos, end - from is still usable because substr clamps the count to what is
        // left. For example, "a\r\nb\r\n" prints "a", "b" and a final empty line, and an empty
        // description prints one empty indented line.
        std::printf("  %s\n",
                    PrintableLine(std::string_view(text).substr(from, end - from)).c_str());
        if (end == std::string::npos) {
            break;
        }
        from = end + 2;
    }
}

void PrintText(const Gallery& gallery) {
    const ordered_json j = GalleryJson(gallery);
    const GalleryParams& p = gallery.Params();
    const CardCounts n = gallery.CountCards();
    std::printf("Сет: %s\n", Shown(j["setName"]).c_str());
    // Only index 1 gets the first label; any other index is shown with the second.
    std::printf("Шаблон: %s\n", p.TemplateIndex() == 1 ? "оригинальный (1)" : "Vantrel (0)");
    std::printf("Комментарий: %s\n", Shown(j["comment"]).c_str());
    std::printf("Качество JPEG: %d\n", p.JpegQuality());
    if (p.LimitKb() > 0) {
        std::printf("Предел размера файла: %d КБ\n", p.LimitKb());
    } else {
        // With no positive KB limit, JpegLimit() is shown modulo 1000, so 1150 appears as 150.
        std::printf("Предел размера файла: нет (%d КБ)\n", p.JpegLimit() % 1000);
    }
    const char* modes[] = {"спрашивать", "заменять", "пропускать"};
    // Values above 1 are clamped to index 2, so any byte stays inside the three labels, matching
    // ReplaceName.
    std::printf("Существующие файлы: %s\n", modes[p.ReplaceMode() <= 1 ? p.ReplaceMode() : 2]);
    std::printf("Списки: SFV %s, TXT %s\n", p.CRCSfv() == 1 ? "да" : "нет",
                p.CRCTxt() == 1 ? "да" : "нет");
    std::printf("Генератор: %d%s\n", p.GeneratorSeed(),
                p.GeneratorLock() == 1 ? " (заблокирован)" : "");
    std::printf("Карточки: %d+%d+%d=%d, свободно мест: %d\n", n.Common, n.Rare, n.Unique, n.Total,
                FreeCount(gallery));
    PrintDescription(j["description"].get<std::string>());
    // Cards are taken from the JSON so that the text and --json list the same places. place - 1
    // converts back to the model index to fetch the Russian type name.
    for (const auto& card : j["cards"]) {
        const int place = card["place"].get<int>();
        const std::string gameName2 = Shown(card["gameName2"]);
        // %02d pads the place, so place 7 prints as #07. The " / " separator appears only when the
        // second name line is non-empty.
        std::printf("#%02d %s%s [%s] \"%s\"%s%s %dx%d %d бит\n", place,
                    TypeText(gallery.Place(place - 1).Data().CardTypeByte()),
                    card["locked"].get<bool>() ? " заблокирована" : "",
                    Shown(card["gameNumber"]).c_str(), Shown(card["gameName"]).c_str(),
                    gameName2.empty() ? "" : " / ", gameName2.c_str(),
                    card["picture"]["width"].get<int>(), card["picture"]["height"].get<int>(),
                    card["picture"]["bitsPerPixel"].get<int>());
    }
}

}  // namespace

void RegisterGalleryInfoCommand(CLI::App* gallery) {
    // Held through a shared_ptr because CLI11 writes into these fields during parsing, long after
    // this function returns.
    struct State {
        std::string file;
        bool json = false;
    };
    auto state = std::make_shared<State>();
    CLI::App* cmd = gallery->add_subcommand(
        "info", "Show the parameters, the description and every card of a gallery");
    cmd->add_option("FILE", state->file, "Gallery file (.pxk)")->required();
    cmd->add_flag("--json", state->json, "Print JSON instead of text");
    cmd->callback([state] {
        const Gallery model = LoadGallery(state->file);
        if (state->json) {
            // dump(2) indents by two spaces, and ordered_json keeps the keys in the order
            // GalleryJson inserted them.
            std::printf("%s\n", GalleryJson(model).dump(2).c_str());
        } else {
            PrintText(model);
        }
    });
}

}  // namespace kw::cli
