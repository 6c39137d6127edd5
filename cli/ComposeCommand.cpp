/*
 * Implements the compose subcommand: it turns the option texts into card attributes, takes a 126 x
 * 168 crop at --x/--y or by automatic framing, composes the card and writes it as BMP or JPEG. The
 * options live in a shared_ptr that the callback captures, because CLI11 fills them while parsing
 * and runs the callback afterwards. All text conversion, the resize-method lookup and the
 * --json/standard-output check happen before the picture is read, so bad arguments fail without
 * touching any file. The file name and CRC report goes to standard output unless that stream
 * already carries the card or the JSON.
 */
#include "cli/ComposeCommand.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include "base/Cp1251.h"
#include "base/Error.h"
#include "base/SaveTarget.h"
#include "card/CardComposer.h"
#include "card/CardPlacement.h"
#include "cli/CliText.h"
#include "cli/PictureOutput.h"
#include "cli/ResizeCommand.h"
#include "codecs/BmpCodec.h"
#include "codecs/JpegEncoder.h"
#include "codecs/PictureFile.h"
#include "editing/AutoFrame.h"

namespace kw::cli {
namespace {

// Options of "kardwerk-cli compose", as given on the command line (UTF-8 text).
struct ComposeOptions {
    std::string picture;
    std::string output;
    int x = 0;
    int y = 0;
    int templateIndex = 0;
    std::string gameName;
    std::string gameName2;
    bool center = false;
    // Default "NA" matches the --game-number help; it still passes through CodeText.
    std::string gameNumber = "NA";
    std::string setName;
    int number = 1;
    // Kept as text and mapped through kCardTypes when the attributes are built.
    std::string type = "common";
    bool lightCaption = false;
    bool lightFrame = false;
    bool lightSet = false;
    bool lightNumber = false;
    int quality = 85;
    std::string comment;
    // Handed unchanged to SaveJpegFile.
    int limitKb = 0;
    bool bare = false;
    bool autoFrame = false;
    bool json = false;
    std::string method = "lanczos3";
};

// Its keys are the same three words the --type IsMember check allows, so the .at lookup below
// cannot throw for parsed input.
const std::map<std::string, CardKind> kCardTypes = {
    {"common", CardKind::Common}, {"rare", CardKind::Rare}, {"unique", CardKind::Unique}};

// The fields convert in this order (game name, second line, game number, set), so the first bad
// field is the one reported. The length limits 32, 32, 16 and 32 match the help texts.
CardAttributes AttributesFrom(const ComposeOptions& o) {
    CardAttributes a;
    a.TemplateIndex = o.templateIndex;
    a.GameName = CardText(o.gameName, "Название игры", 32);
    a.GameName2 = CardText(o.gameName2, "Вторая строка названия", 32);
    a.CenterGameName = o.center;
    a.GameNumber = CodeText(o.gameNumber, "Номер игры", 16);
    a.SetName = CodeText(o.setName, "Название сета", 32);
    a.CardNumber = o.number;
    a.CardType = kCardTypes.at(o.type);
    a.CaptionLight = o.lightCaption;
    a.FrameLight = o.lightFrame;
    a.SetLight = o.lightSet;
    a.CardNumberLight = o.lightNumber;
    return a;
}

void AddComposeOptions(CLI::App* cmd, ComposeOptions& o) {
    cmd->add_option("PICTURE", o.picture,
                    "Picture to take the card from (BMP, JPEG, PNG, WebP, GIF or TIFF)")
        ->required();
    cmd->add_option("-o,--output", o.output,
                    "Output file: a name ending in .bmp writes a 24-bit BMP, anything else JPEG")
        ->required();
    CLI::Option* x = cmd->add_option(
        "--x", o.x, "Left edge of the 126 x 168 crop in picture pixels (default 0)");
    CLI::Option* y =
        cmd->add_option("--y", o.y, "Top edge of the crop in picture pixels (default 0)");
    CLI::Option* autoFrame = cmd->add_flag(
        "--auto", o.autoFrame,
        "Place the card by itself: resize the picture so that its most interesting region "
        "fills the card, and crop there (instead of --x and --y)");
    // --auto excludes --x and --y, and --method and --json below declare needs(autoFrame), so
    // CLI11 rejects them without --auto.
    autoFrame->excludes(x)->excludes(y);
    cmd->add_option(
           "--method", o.method,
           std::string("With --auto, the resize method, by number or name: ") + kResizeMethodList)
        ->needs(autoFrame);
    cmd->add_flag("--json", o.json,
                  "With --auto, print {\"width\": W, \"height\": H, \"x\": X, \"y\": Y}: the "
                  "picture's size after the resize and the crop's top-left corner in it; the "
                  "card's file name and CRC go to standard error then")
        ->needs(autoFrame);
    cmd->add_option("--template", o.templateIndex, "Card template: 0 or 1 (default 0)")
        ->check(CLI::Range(0, 1));
    cmd->add_option("--game-name", o.gameName, "Game name, first line (at most 32 characters)");
    cmd->add_option("--game-name2", o.gameName2,
                    "Game name, second line; puts the name on two lines");
    cmd->add_flag("--center", o.center, "Centre the game-name lines");
    cmd->add_option("--game-number", o.gameNumber,
                    "Game ID for the file name (digits and Latin letters, at most 16; default NA)");
    cmd->add_option("--set", o.setName, "Set name (digits and Latin letters, at most 32)");
    cmd->add_option("--number", o.number, "Card number 0-99 (default 1)")->check(CLI::Range(0, 99));
    cmd->add_option("--type", o.type, "Card type: common, rare or unique (default common)")
        ->check(CLI::IsMember({"common", "rare", "unique"}));
    cmd->add_flag("--light-caption", o.lightCaption, "Draw the caption line light");
    cmd->add_flag("--light-frame", o.lightFrame, "Draw the frame of a common card white");
    cmd->add_flag("--light-set", o.lightSet, "Draw the set name light");
    cmd->add_flag("--light-number", o.lightNumber, "Draw the card number light");
    cmd->add_option("--quality", o.quality, "JPEG quality 1-100 (default 85)")
        ->check(CLI::Range(1, 100));
    cmd->add_option("--comment", o.comment, "JPEG comment (at most 255 characters)");
    // The upper bound 1 << 20 is 1048576 kilobytes.
    cmd->add_option("--limit-kb", o.limitKb,
                    "Choose the highest JPEG quality from 50 to 99 that keeps the file within "
                    "N kilobytes (--quality is then ignored)")
        ->check(CLI::Range(0, 1 << 20));
    cmd->add_flag("--bare", o.bare, "Write the bare crop instead of the finished card");
}

// The crop at --x and --y, held within the picture as the program holds the card.
Bitmap24 PlacedCrop(const ComposeOptions& o, const Bitmap24& picture) {
    // Reject a picture smaller than the card in either dimension, since no 126 x 168 crop fits
    // inside it.
    if (picture.Width() < CardComposer::kCardWidth ||
        picture.Height() < CardComposer::kCardHeight) {
        throw Error("Изображение " + std::to_string(picture.Width()) + " x " +
                    std::to_string(picture.Height()) +
                    " меньше карточки 126 x 168: карточку из него не сделать");
    }
    CardPlacement placement;
    // The placement keeps only the address of this local source, which is safe because both live
    // until the crop is captured within this function.
    const PictureSource source{&picture, 0, 0};
    placement.SetPicture(&source);
    placement.SetPictureBounds({0, 0, picture.Width(), picture.Height()});
    // ClampX and ClampY pull the requested corner back so that the crop stays inside the bounds
    // set above.
    placement.MoveTo(placement.ClampX(o.x), placement.ClampY(o.y));
    Bitmap24 crop;
    placement.Capture(crop);
    return crop;
}

void RunCompose(const ComposeOptions& o) {
    const CardAttributes attributes = AttributesFrom(o);
    const std::string comment = CardText(o.comment, "Комментарий", 255);
    const std::filesystem::path output = o.output;
    // Checked before the picture is read: with --json the JSON goes to standard output, so an -o
    // that names standard output would mix the two.
    if (o.json && SaveTarget::IsStandardOutput(output)) {
        throw CLI::ValidationError("--json",
                                   "standard output carries the JSON: name a file with -o");
    }
    const Bitmap24 picture = ReadPictureFile(o.picture);
    // Stays default-constructed on the manual path; that is harmless because --json needs --auto.
    AutoFrame frame;
    Bitmap24 crop;
    if (o.autoFrame) {
        frame = FindAutoFrame(picture);
        crop = AutoFramedCrop(picture, frame, ResizeMethodNamed(o.method));
    } else {
        crop = PlacedCrop(o, picture);
    }
    CardComposer composer;
    composer.SetAttributes(attributes);
    composer.Compose(crop);

    // --bare writes the composer's source bitmap instead of the finished card, but the reported
    // name still comes from FileName.
    const Bitmap24& card = o.bare ? composer.BitmapSource() : composer.ComposedCard();
    const std::string name = cp1251::ToUtf8(composer.FileName());
    // The report must not mix with a card written to standard output, nor with the JSON.
    FILE* const report = SaveTarget::IsStandardOutput(output) || o.json ? stderr : stdout;
    // The default kind Jpeg means that any name not ending in .bmp is written as JPEG.
    if (OutputKind(output, PictureKind::Jpeg) == PictureKind::Bmp) {
        WriteBmpFile(output, card);
        std::fprintf(report, "%s\n", name.c_str());
    } else {
        JpegEncoder writer;
        const uint32_t crc = SaveJpegFile(writer, card, comment, o.quality, output, o.limitKb);
        // The CRC prints as eight upper-case hex digits on the line after the file name.
        std::fprintf(report, "%s\n%08X\n", name.c_str(), crc);
    }
    if (o.json) {
        std::printf("{\"width\": %d, \"height\": %d, \"x\": %d, \"y\": %d}\n", frame.Width,
                    frame.Height, frame.X, frame.Y);
    }
}

}  // namespace

void RegisterComposeCommand(CLI::App& app) {
    // Shared ownership keeps the options alive for the callback after this function returns.
    auto options = std::make_shared<ComposeOptions>();
    CLI::App* cmd =
        app.add_subcommand("compose", "Compose a card from a picture and write it as JPEG or BMP");
    AddComposeOptions(cmd, *options);
    cmd->callback([options] {
        // Called only for its exception; the result is discarded, and the default "lanczos3" makes
        // this a no-op without --auto.
        ResizeMethodNamed(options->method);  // a usage error before any file is read
        RunCompose(*options);
    });
}

}  // namespace kw::cli
