/*
 * Runs the catalogue read on one worker thread. Start spawns the thread at most once. Execute
 * reads, sorts and indexes the file into result_, then publishes done_ with release ordering.
 * WaitFor and TakeResult join before the result is moved out. The destructor also joins, so the
 * thread never outlives the object.
 */
#include "catalogue/CatalogueLoader.h"

#include <exception>
#include <system_error>

#include "catalogue/CatalogueFile.h"
#include "catalogue/CatalogueLines.h"

namespace kw {

CatalogueLoader::CatalogueLoader(std::filesystem::path fileName) : fileName_(std::move(fileName)) {}

CatalogueLoader::~CatalogueLoader() {
    WaitFor();
}

void CatalogueLoader::Start() {
    if (!thread_.joinable() && !Done()) {
        thread_ = std::thread([this] { Execute(); });
    }
}

void CatalogueLoader::WaitFor() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

CatalogueLoadResult CatalogueLoader::TakeResult() {
    WaitFor();
    return std::move(result_);
}

void CatalogueLoader::Execute() {
    // Done is set whatever happens, so the owner never waits for good.
    try {
        std::error_code ec;
        // An empty name or a missing file leaves Loaded false with no Error. A failure inside
        // exists goes to ec and is not thrown.
        if (!fileName_.empty() && std::filesystem::exists(fileName_, ec)) {
            std::vector<std::string> lines = ReadCatalogueFile(fileName_, &linesRead_);
            SortLines(lines);
            BuildIndex(lines, result_.UpperLines, result_.Ids);
            result_.Lines = std::move(lines);
            result_.Loaded = true;
        }
    } catch (const std::exception& e) {
        result_ = CatalogueLoadResult{};
        result_.Error = e.what();
    }
    done_.store(true, std::memory_order_release);
}

}  // namespace kw
