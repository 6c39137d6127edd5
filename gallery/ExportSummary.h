#pragma once

#include <string>

#include "gallery/GalleryExport.h"

namespace kw {

// The summary shown when an export ends, lines separated by "\n": files written and skipped,
// cards still over the size limit at the lowest quality, names the export had to clean, the
// lists it updated. limitKb is the export's size limit (0: none).
std::string ExportSummaryText(const ExportResult& result, int limitKb);

}  // namespace kw
