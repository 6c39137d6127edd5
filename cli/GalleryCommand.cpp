/*
 * Builds the gallery subcommand and its children, which create, edit and export .pxk files. Most
 * edits go through AddEditCommand, which pairs an options struct with two lambdas: one registers
 * the options, the other changes a loaded Gallery. Its callback takes the file lock, loads,
 * changes, saves and then prints any report. ParamOptions and ApplyParamOptions serve both new and
 * set, and they apply only options that were actually given. Places are 1-99 on the command line
 * and become 0-based indexes before they reach the model.
 */
#include "cli/GalleryCommand.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "base/Cp1251.h"
#include "base/Error.h"
#include "base/FileIo.h"
#include "base/FileLock.h"
#include "card/CardComposer.h"
#include "cli/CliText.h"
#include "cli/GalleryCommandSupport.h"
#include "cli/ResizeCommand.h"
#include "codecs/PictureFile.h"
#include "fill/GalleryFill.h"
#include "gallery/GalleryCommands.h"
#include "gallery/GalleryDefaults.h"
#include "gallery/GalleryFile.h"

namespace kw::cli {
namespace {

namespace fs = std::filesystem;

// The parameter options of "new" and "set"; each counts only when given.
struct ParamOptions {
    std::string setName, comment, sfv, txt, replace, notesFile;
    // These defaults never reach the gallery on their own, because each field is applied only when
    // its option was given.
    int templateIndex = 0, quality = 85, limitKb = 16;
    // Held as int64_t so the range check can run against 2147483647 before the cast to int32_t.
    int64_t seed = 0;
    bool noLimit = false;
    // The options CLI11 returns are kept so ApplyParamOptions can tell a given option from a
    // defaulted one.
    CLI::Option *setNameOpt, *commentOpt, *sfvOpt, *txtOpt, *replaceOpt, *notesOpt, *templateOpt,
        *qualityOpt, *limitOpt, *noLimitOpt, *seedOpt;
};

void AddParamOptions(CLI::App* cmd, ParamOptions& o) {
    o.setNameOpt =
        cmd->add_option("--set", o.setName, "Set name (digits and Latin letters, at most 32)");
    o.templateOpt = cmd->add_option("--template", o.templateIndex,
                                    "Template: 1 the original, 0 the alternative one")
                        ->check(CLI::Range(0, 1));
    o.commentOpt = cmd->add_option("--comment", o.comment,
                                   "Comment of every exported JPEG (at most 250 characters)");
    o.qualityOpt = cmd->add_option("--quality", o.quality,
                                   "JPEG quality of the export, 1-100 (below 50 exports at 50)")
                       ->check(CLI::Range(1, 100));
    o.limitOpt = cmd->add_option("--limit-kb", o.limitKb,
                                 "Keep every exported card within N kilobytes (5-50)")
                     ->check(CLI::Range(5, 50));
    o.noLimitOpt =
        cmd->add_flag("--no-limit", o.noLimit, "Export without a size limit")->excludes(o.limitOpt);
    o.sfvOpt = cmd->add_option("--sfv", o.sfv, "Write the SFV list on export: on or off")
                   ->check(CLI::IsMember({"on", "off"}));
    o.txtOpt = cmd->add_option("--txt", o.txt, "Write the TXT list on export: on or off")
                   ->check(CLI::IsMember({"on", "off"}));
    o.replaceOpt =
        cmd->add_option("--replace", o.replace, "Existing files on export: ask, replace or skip")
            ->check(CLI::IsMember({"ask", "replace", "skip"}));
    o.seedOpt = cmd->add_option("--seed", o.seed,
                                "Seed of the shuffled file numbers, 0-2147483647 (0: none)")
                    ->check(CLI::Range(int64_t{0}, int64_t{2147483647}));
    o.notesOpt = cmd->add_option("--notes-file", o.notesFile,
                                 "Text file (UTF-8) whose text becomes the description");
}

// The description from a UTF-8 text file, lines separated by CR LF as the dialog stores them.
std::string ReadNotes(const fs::path& file) {
    // Reads at most 4 << 20 bytes (4 MiB); CardText below allows the same number of characters.
    const std::vector<uint8_t> bytes = ReadFileBytes(file, 4 << 20);
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = static_cast<char>(bytes[i]);
        // An LF without a CR before it gets one, so "a\nb\r\nc" becomes "a\r\nb\r\nc"; a lone CR
        // is kept as it is.
        if (c == '\n' && (i == 0 || bytes[i - 1] != '\r')) {
            text += '\r';
        }
        text += c;
    }
    return CardText(text, "Описание", 4 << 20);
}

void ApplyParamOptions(const ParamOptions& o, Gallery& gallery) {
    GalleryParams& p = gallery.Params();
    if (o.setNameOpt->count() > 0) {
        p.SetSetName(CodeText(o.setName, "Название сета", 32));
    }
    if (o.templateOpt->count() > 0) {
        p.SetTemplateIndex(static_cast<uint16_t>(o.templateIndex));
    }
    if (o.commentOpt->count() > 0) {
        p.SetComment(CardText(o.comment, "Комментарий", 250));
    }
    if (o.qualityOpt->count() > 0) {
        p.SetJpegQuality(o.quality);
    }
    if (o.limitOpt->count() > 0) {
        // The limit is stored as 1000 plus the kilobytes, so --limit-kb 16 stores 1016.
        p.SetJpegLimit(static_cast<uint16_t>(1000 + o.limitKb));
    }
    if (o.noLimitOpt->count() > 0) {
        // % 1000 drops the thousand and keeps the kilobytes: 1016 becomes 16. --no-limit excludes
        // --limit-kb, so only one of the two applies.
        p.SetJpegLimit(p.JpegLimit() % 1000);
    }
    if (o.sfvOpt->count() > 0) {
        p.SetCRCSfv(o.sfv == "on" ? 1 : 0);
    }
    if (o.txtOpt->count() > 0) {
        p.SetCRCTxt(o.txt == "on" ? 1 : 0);
    }
    if (o.replaceOpt->count() > 0) {
        // IsMember allows only the three words, so anything other than ask or skip here is
        // replace.
        p.SetReplaceMode(o.replace == "ask"    ? FileReplaceMode::Ask
                         : o.replace == "skip" ? FileReplaceMode::Skip
                                               : FileReplaceMode::Replace);
    }
    if (o.seedOpt->count() > 0) {
        // The range check keeps the value within int32_t, so the cast cannot wrap.
        p.SetGeneratorSeed(static_cast<int32_t>(o.seed));
    }
    if (o.notesOpt->count() > 0) {
        gallery.SetDescription(ReadNotes(o.notesFile));
    }
}

// Registers a subcommand that loads FILE, changes it and saves it back, all under the file's
// lock, so that edits running at the same time follow one another instead of undoing each other.
template <typename Options, typename AddOptions, typename Change>
void AddEditCommand(CLI::App* gallery, const char* name, const char* description,
                    AddOptions addOptions, Change change) {
    // Shared between registration and the callback, which CLI11 fills and runs later.
    struct State {
        std::string file;
        Options options;
    };
    auto state = std::make_shared<State>();
    CLI::App* cmd = gallery->add_subcommand(name, description);
    cmd->add_option("FILE", state->file, "Gallery file (.pxk)")->required();
    addOptions(cmd, state->options);
    cmd->callback([state, change] {
        // The lock spans load, change and save, so a concurrent edit waits instead of saving over
        // this one.
        const FileLock lock(state->file);
        Gallery model = LoadGallery(state->file);
        // A change that returns nothing prints nothing. A change that returns a string prints it
        // only after the save succeeds, and a throwing change leaves the file unsaved.
        if constexpr (std::is_void_v<decltype(change(model, state->options))>) {
            change(model, state->options);
            model.SaveToFile(state->file, lock);
        } else {
            // What the change reports is only true once the file holds it.
            const std::string report = change(model, state->options);
            model.SaveToFile(state->file, lock);
            std::printf("%s\n", report.c_str());
        }
    });
}

// For subcommands that take only FILE.
struct NoOptions {};
void NoMoreOptions(CLI::App*, NoOptions&) {}

// Takes a 1-based place and throws for a free one, naming it through PlaceNumber of the 0-based
// index.
GalleryPlace& UsedPlace(Gallery& gallery, int place) {
    GalleryPlace& card = gallery.Place(place - 1);
    if (!card.Used()) {
        throw Error("Место " + PlaceNumber(place - 1) + " свободно");
    }
    return card;
}

void RegisterNew(CLI::App* gallery) {
    struct State {
        std::string file;
        bool force = false;
        ParamOptions params;
    };
    auto state = std::make_shared<State>();
    CLI::App* cmd = gallery->add_subcommand(
        "new", "Create an empty gallery with the user's defaults and the options given");
    cmd->add_option("FILE", state->file, "Gallery file to create (.pxk)")->required();
    cmd->add_flag("--force", state->force, "Replace a file of that name");
    AddParamOptions(cmd, state->params);
    cmd->callback([state] {
        Gallery model;
        // User defaults first, then the given options override them.
        ApplyGalleryDefaults(model.Params(), UserSettings());
        ApplyParamOptions(state->params, model);
        if (state->force) {
            // With --force the file is written through SaveToFile, whatever already has the name.
            model.SaveToFile(state->file);
            return;
        }
        // Created only under a free name, so that of several at once exactly one succeeds.
        try {
            // ExistingFile::Keep raises FileExistsError when the name is taken; the message gets
            // the --force hint appended.
            WriteGalleryFile(state->file, model, ExistingFile::Keep);
        } catch (const FileExistsError& e) {
            throw Error(std::string(e.what()) + "; --force заменяет его");
        }
    });
}

struct AddOptions {
    std::string picture;
    int x = 0, y = 0;
    CardOptions card;
};

void RegisterAdd(CLI::App* gallery) {
    AddEditCommand<AddOptions>(
        gallery, "add", "Add a card from a picture to the first free place",
        [](CLI::App* cmd, AddOptions& o) {
            cmd->add_option("PICTURE", o.picture,
                            "Picture to take the card from (BMP, JPEG, PNG, WebP, GIF or TIFF)")
                ->required();
            cmd->add_option("--x", o.x, "Left edge of the 126 x 168 crop (default 0)");
            cmd->add_option("--y", o.y, "Top edge of the crop (default 0)");
            AddCardOptions(cmd, o.card);
        },
        [](Gallery& model, const AddOptions& o) -> std::string {
            CardAttributes base;
            // The base that ApplyCardOptions starts from has game number NA, the same default
            // compose uses.
            base.GameNumber = "NA";
            const CardAttributes attributes = ApplyCardOptions(o.card, base);
            const Bitmap24 picture = ReadPictureFile(o.picture);
            if (picture.Width() < CardComposer::kCardWidth ||
                picture.Height() < CardComposer::kCardHeight) {
                throw Error("Изображение " + std::to_string(picture.Width()) + " x " +
                            std::to_string(picture.Height()) + " меньше карточки 126 x 168");
            }
            Bitmap24 crop(CardComposer::kCardWidth, CardComposer::kCardHeight);
            // The corner is clamped into the picture instead of rejected. On a 200-wide picture,
            // --x 150 becomes 200 - 126 = 74. The size check above keeps the upper bounds from
            // going negative.
            crop.CopyRect(picture, std::clamp(o.x, 0, picture.Width() - CardComposer::kCardWidth),
                          std::clamp(o.y, 0, picture.Height() - CardComposer::kCardHeight),
                          crop.Width(), crop.Height(), 0, 0);
            const int place = AddCard(model, crop, attributes);
            // A negative result means no place is free; otherwise it is the 0-based place that
            // PlaceNumber formats.
            if (place < 0) {
                throw Error("Нет места: в галерее уже 99 карточек");
            }
            return PlaceNumber(place);
        });
}

void RegisterImport(CLI::App* gallery) {
    struct Options {
        std::vector<std::string> files;
    };
    AddEditCommand<Options>(
        gallery, "import", "Put 126 x 168 pictures into the free places",
        [](CLI::App* cmd, Options& o) {
            cmd->add_option("PICTURES", o.files,
                            "Pictures of 126 x 168 (BMP, JPEG, PNG, WebP, GIF or TIFF)")
                ->required();
        },
        [](Gallery& model, const Options& o) -> std::string {
            const ImportSummary summary =
                ImportPictures(model, std::vector<fs::path>(o.files.begin(), o.files.end()));
            std::string text = ImportSummaryText(summary);
            // The summary's CR separators become LF for the terminal.
            std::replace(text.begin(), text.end(), '\r', '\n');
            if (summary.Added == 0) {
                // Throwing before the return means the callback never saves, so the file stays
                // unchanged and the summary travels in the error.
                throw Error("Ни один рисунок не добавлен, галерея не изменена:\n" + text);
            }
            return text;
        });
}

void RegisterFill(CLI::App* gallery) {
    struct Options {
        std::string folder;
        bool namesFromFiles = false;
        std::string method = "lanczos3";
    };
    AddEditCommand<Options>(
        gallery, "fill",
        "Put every picture of a folder, in name order, into the free places: a 126 x 168 "
        "picture as it is, any other with the card placed by itself",
        [](CLI::App* cmd, Options& o) {
            cmd->add_option("FOLDER", o.folder, "Folder of pictures")->required();
            cmd->add_flag("--names-from-files", o.namesFromFiles,
                          "Each card's game name from its file's name");
            cmd->add_option("--method", o.method,
                            std::string("The resize method of the placed cards, by number or "
                                        "name: ") +
                                kResizeMethodList);
        },
        [](Gallery& model, const Options& o) -> std::string {
            FillOptions options;
            options.NamesFromFiles = o.namesFromFiles;
            // An unknown method fails here, after the load and before anything is saved.
            options.Method = ResizeMethodNamed(o.method);
            const FillSummary summary = FillGallery(model, o.folder, options);
            const std::string text = FillSummaryText(summary);
            if (summary.Cards.empty()) {
                throw Error("Ни один рисунок не добавлен, галерея не изменена:\n" + text);
            }
            return text;
        });
}

void RegisterCard(CLI::App* gallery) {
    struct Options {
        int place = 0;
        CardOptions card;
    };
    AddEditCommand<Options>(
        gallery, "card", "Change the attributes of one card",
        [](CLI::App* cmd, Options& o) {
            AddPlaceArgument(cmd, "PLACE", o.place, "Place of the card, 1-99");
            AddCardOptions(cmd, o.card);
        },
        [](Gallery& model, const Options& o) {
            GalleryPlace& card = UsedPlace(model, o.place);
            // The card options are applied over the card's current attributes, so options left out
            // keep their values.
            card.SetAttributes(ApplyCardOptions(o.card, card.Attributes()));
        });
}

void RegisterRearrangements(CLI::App* gallery) {
    struct Move {
        int from = 0, to = 0;
    };
    AddEditCommand<Move>(
        gallery, "move", "Move a card; the cards between shift, locked cards stay",
        [](CLI::App* cmd, Move& o) {
            AddPlaceArgument(cmd, "FROM", o.from, "Place of the card, 1-99");
            AddPlaceArgument(cmd, "TO", o.to, "Its new place, 1-99");
        },
        [](Gallery& model, const Move& o) { model.MoveCard(o.from - 1, o.to - 1); });
    struct Place {
        int place = 0;
    };
    AddEditCommand<Place>(
        gallery, "delete", "Delete a card, leaving its place free",
        [](CLI::App* cmd, Place& o) { AddPlaceArgument(cmd, "PLACE", o.place, "Place, 1-99"); },
        [](Gallery& model, const Place& o) { model.Place(o.place - 1).Clear(); });
    AddEditCommand<NoOptions>(
        gallery, "compress", "Move the unlocked cards into the free places in front of them",
        NoMoreOptions, [](Gallery& model, const NoOptions&) { model.CompressCards(); });
    AddEditCommand<NoOptions>(gallery, "shuffle", "Shuffle the unlocked cards among their places",
                              NoMoreOptions,
                              [](Gallery& model, const NoOptions&) { model.ShuffleCards(); });
}

void RegisterLock(CLI::App* gallery, const char* name, bool value) {
    struct Options {
        int place = 0;
        bool all = false;
    };
    AddEditCommand<Options>(
        gallery, name, value ? "Lock a card, or all cards" : "Unlock a card, or all cards",
        [](CLI::App* cmd, Options& o) {
            CLI::Option* place =
                cmd->add_option("PLACE", o.place, "Place, 1-99")->check(CLI::Range(1, 99));
            cmd->add_flag("--all", o.all, "Every card")->excludes(place);
        },
        [value](Gallery& model, const Options& o) {
            if (o.all) {
                model.SetAllLocked(value);
            } else if (o.place > 0) {
                // UsedPlace throws for a free place before any lock state changes.
                UsedPlace(model, o.place).Data().SetLocked(value);
            } else {
                throw CLI::RequiredError("PLACE или --all");
            }
        });
}

}  // namespace

void RegisterGalleryCommand(CLI::App& app) {
    CLI::App* gallery =
        app.add_subcommand("gallery", "Create, inspect, edit and export gallery files (.pxk)");
    // Exactly one child subcommand must follow "gallery".
    gallery->require_subcommand(1);
    RegisterNew(gallery);
    // "set" passes AddParamOptions directly as its option adder, so it shares every parameter
    // option with "new".
    AddEditCommand<ParamOptions>(
        gallery, "set", "Change the gallery's parameters", AddParamOptions,
        [](Gallery& model, const ParamOptions& o) { ApplyParamOptions(o, model); });
    RegisterGalleryInfoCommand(gallery);
    RegisterAdd(gallery);
    RegisterImport(gallery);
    RegisterFill(gallery);
    RegisterCard(gallery);
    RegisterRearrangements(gallery);
    RegisterLock(gallery, "lock", true);
    RegisterLock(gallery, "unlock", false);
    RegisterGalleryExportCommands(gallery);
}

}  // namespace kw::cli
