#pragma once

#include <string>

#include "catalogue/CatalogueSite.h"
#include "editing/QuickScaling.h"
#include "gallery/GalleryView.h"

namespace kw {

// The options the properties dialog shows and sets, as the windows hold them.
struct ProgramOptions {
    int templateIndex = 0;          // of the main window's card
    bool galleryFilesOpen = false;  // *.pxk registered to open with the program
    QuickScaleSettings scale;
    bool snapMain = false;
    bool snapGallery = false;
    int snapZone = 16;  // one distance for both windows
    int spacingH = 4;
    int spacingV = 4;
    bool galleryModal = false;
    bool scrollByRow = false;
    HintOptions hints;
    std::string catalogueSite = kDefaultCatalogueBaseUrl;  // the game pages' base, UTF-8
};

}  // namespace kw
