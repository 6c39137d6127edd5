#include "gallery/GalleryExport.h"

#include <algorithm>

#include "card/BmpCodec.h"
#include "card/CardNaming.h"
#include "gallery/GalleryView.h"
#include "jpeg/TIJLCompressor.h"

namespace kw {
namespace {

bool Exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

void Report(const TExportControl& control, size_t done, size_t total) {
    const int percent = total == 0 ? 100 : static_cast<int>(done * 100 / total);
    if (control.OnProgress && !control.OnProgress(percent)) {
        throw Cancelled();
    }
}

bool ShouldWrite(const TMakerGallery& gallery, const TExportEntry& entry,
                 const TExportControl& control) {
    if (!entry.Exists) {
        return true;
    }
    switch (gallery.Params().ReplaceMode()) {
        case static_cast<uint8_t>(TReplaceMode::Replace):
            return true;
        case static_cast<uint8_t>(TReplaceMode::Ask):
            return control.AskReplace && control.AskReplace(entry.FileName);
        default:
            return false;
    }
}

// Runs write(entry) for every entry the existing-file mode lets through, reporting progress.
template <typename Write>
TExportResult RunExport(const TMakerGallery& gallery, const std::filesystem::path& folder,
                        std::string_view extension, const TExportControl& control, Write write) {
    TExportResult result;
    result.Plan = PlanExport(gallery, folder, extension);
    const auto& entries = result.Plan.Entries;
    for (size_t i = 0; i < entries.size(); ++i) {
        Report(control, i, entries.size());
        if (ShouldWrite(gallery, entries[i], control)) {
            write(entries[i], result);
        } else {
            result.Skipped.push_back(entries[i].FileName);
        }
    }
    return result;
}

}  // namespace

TExportPlan PlanExport(const TMakerGallery& gallery, const std::filesystem::path& folder,
                       std::string_view extension) {
    TExportPlan plan;
    const TGalleryParams& params = gallery.Params();
    plan.SetName = SanitizeCode(params.SetName());
    plan.SetNameChanged = plan.SetName != params.SetName();
    const int lastUsed = gallery.LastUsedIndex();
    for (int index = 0; index <= lastUsed; ++index) {
        const TOneGalleryCard& card = gallery.Place(index);
        if (!card.Used()) {
            continue;
        }
        const std::string rawNumber = card.Data().GameNumber();
        const std::string gameNumber = SanitizeCode(rawNumber);
        if (gameNumber != rawNumber) {
            plan.GameNumbersChanged.push_back(index);
        }
        const uint8_t type = card.Data().CardTypeByte();
        TExportEntry entry;
        entry.Index = index;
        entry.FileName =
            MakeCardFileName(plan.SetName, index + 1,
                             type <= 2 ? static_cast<TCardType>(type) : TCardType::ctUnique,
                             gameNumber, params.GeneratorSeed(), lastUsed) +
            std::string(extension);
        entry.Exists = Exists(folder / entry.FileName);
        plan.Entries.push_back(std::move(entry));
    }
    return plan;
}

int ExportQuality(const TMakerGallery& gallery) {
    return std::clamp(gallery.Params().JpegQuality(), 50, 100);
}

TExportResult ExportCards(const TMakerGallery& gallery, TPXCardCompiler& compiler,
                          const std::filesystem::path& folder, const TExportControl& control) {
    const TGalleryParams& params = gallery.Params();
    const int limitKb = params.LimitKb();
    TIJLCompressor writer;
    std::vector<TCrcLine> lines;
    TExportResult result = RunExport(
        gallery, folder, ".jpg", control, [&](const TExportEntry& entry, TExportResult& out) {
            ComposePlace(compiler, gallery, entry.Index);
            writer.ClearCache();  // the composed card is a new picture in the same bitmap
            TExportedFile file{entry.Index, entry.FileName, 0, 0, false};
            file.Crc = SaveJpegFile(writer, compiler.BitmapCompiledAllways(), params.Comment(),
                                    ExportQuality(gallery), folder / entry.FileName, limitKb);
            file.Bytes = writer.GetJpegStream().size();
            file.OverLimit = limitKb > 0 && file.Bytes > static_cast<size_t>(limitKb) * 1024;
            lines.push_back({file.FileName, file.Crc});
            out.Written.push_back(std::move(file));
        });
    const std::string& setName = result.Plan.SetName;
    if (!setName.empty()) {
        if (params.CRCSfv() == 1) {
            result.Lists.push_back(folder / (setName + ".sfv"));
            UpdateCrcList(result.Lists.back(), lines, TCrcListKind::Sfv, gallery.FreePlaces());
        }
        if (params.CRCTxt() == 1) {
            result.Lists.push_back(folder / (setName + ".txt"));
            UpdateCrcList(result.Lists.back(), lines, TCrcListKind::Txt, gallery.FreePlaces());
        }
    }
    Report(control, 1, 1);
    return result;
}

TExportResult ExportSources(const TMakerGallery& gallery, const std::filesystem::path& folder,
                            const TExportControl& control) {
    TExportResult result = RunExport(
        gallery, folder, ".bmp", control, [&](const TExportEntry& entry, TExportResult& out) {
            WriteBmpFile(folder / entry.FileName, gallery.Place(entry.Index).Picture());
            out.Written.push_back({entry.Index, entry.FileName, 0, 0, false});
        });
    Report(control, 1, 1);
    return result;
}

}  // namespace kw
